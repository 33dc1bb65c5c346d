#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zembro::test {

// One data row of a tab-separated test table, with its line number for failure messages.
struct TsvRow {
    int line = 0;
    QStringList cells;
};

// The data rows of a table under the test data folder: blank lines and '#' comments are skipped
// and the first remaining line is its header. A missing file or a row with fewer than minCells
// cells is a test failure.
std::vector<TsvRow> readTsvRows(const QString &relativePath, int minCells);

} // namespace zembro::test
