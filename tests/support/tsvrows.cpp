/*
 * Reads a tab-separated table from the test data folder as rows of cells. Each row keeps its file
 * line number, because line is counted for every piece, including skipped ones. A missing file or
 * a short row is reported as a test failure, and the reading goes on.
 */
#include "support/tsvrows.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zembro::test {

std::vector<TsvRow> readTsvRows(const QString &relativePath, int minCells) {
    QFile file(QStringLiteral(ZEMBRO_TEST_DATA "/") + relativePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString() << " missing";
    std::vector<TsvRow> out;
    int line = 0;
    bool header = true;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++line;
        const QString text = QString::fromUtf8(raw);
        if (text.trimmed().isEmpty() || text.trimmed().startsWith(QLatin1Char('#')))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList cells = text.split(QLatin1Char('\t'));
        // Short rows are dropped, so callers may index up to minCells - 1 without checking.
        if (cells.size() < minCells) {
            ADD_FAILURE() << relativePath.toStdString() << ":" << line << ": too few cells";
            continue;
        }
        out.push_back({line, cells});
    }
    return out;
}

} // namespace zembro::test
