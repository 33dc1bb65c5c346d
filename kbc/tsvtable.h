#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zembro::kbc {

// A fault in the sources, located by file and physical line (0 when it concerns the whole file).
struct SourceError {
    QString file;
    int line = 0;
    QString fault;
    QString toString() const;
};

// One tab-separated source file: a header line, then rows; comments and blank lines skipped.
class TsvTable {
public:
    struct Row {
        int line = 0;
        QStringList cells;   // trimmed, escapes resolved
        QStringList written; // as in the file, so that a number can be held to its exact spelling
    };

    // Reads the file; a missing file is an empty table, and a fault when required.
    static TsvTable read(const QString &dir, const QString &fileName, bool required,
                         std::vector<SourceError> &errors);

    const QString &fileName() const { return m_fileName; }
    bool present() const { return m_present; }
    int headerLine() const { return m_headerLine; }
    int column(const QString &name) const; // -1 when the header lacks it
    const QStringList &header() const { return m_header; }
    const std::vector<Row> &rows() const { return m_rows; }
    // The cell of a row in a named column, empty when the column is missing.
    QString cell(const Row &row, const QString &name) const;
    // The same cell as written in the file.
    QString written(const Row &row, const QString &name) const;

private:
    QString m_fileName;
    bool m_present = false;
    int m_headerLine = 0;
    QStringList m_header;
    std::vector<Row> m_rows;
};

// Resolves the escapes \n, \t and \\; any other backslash is a fault, told in fault.
QString unescapeCell(const QString &cell, QString *fault = nullptr);

// Why a line of a source file breaks the encoding: not strict UTF-8, or a control character
// other than tab. Empty when it is clean.
QString encodingFault(QByteArrayView line);

} // namespace zembro::kbc
