#include "kbc/tsvtable.h"

#include <QDir>
#include <QFile>

namespace zembro::kbc {

QString SourceError::toString() const
{
    return line > 0 ? file + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ") + fault
                    : file + QStringLiteral(": ") + fault;
}

QString unescapeCell(const QString &cell)
{
    if (!cell.contains(QLatin1Char('\\')))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c == QLatin1Char('\\') && i + 1 < cell.size()) {
            const QChar next = cell[++i];
            out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : next;
        } else {
            out += c;
        }
    }
    return out;
}

TsvTable TsvTable::read(const QString &dir, const QString &fileName, bool required, std::vector<SourceError> &errors)
{
    TsvTable table;
    table.m_fileName = fileName;
    QFile file(QDir(dir).filePath(fileName));
    if (!file.exists()) {
        if (required)
            errors.push_back({fileName, 0, QStringLiteral("file missing")});
        return table;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        errors.push_back({fileName, 0, QStringLiteral("cannot be read: ") + file.errorString()});
        return table;
    }
    table.m_present = true;
    const QString content = QString::fromUtf8(file.readAll());
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int lineNumber = static_cast<int>(i) + 1;
        QStringList cells = line.split(QLatin1Char('\t'));
        if (table.m_header.isEmpty()) {
            for (QString &name : cells)
                name = name.trimmed().toUpper();
            table.m_header = cells;
            continue;
        }
        // Trailing empty cells may be left off; extra cells are a fault.
        if (cells.size() > table.m_header.size()) {
            errors.push_back({fileName, lineNumber,
                              QStringLiteral("%1 cells, but the header names %2 columns")
                                  .arg(cells.size())
                                  .arg(table.m_header.size())});
            continue;
        }
        for (QString &c : cells)
            c = unescapeCell(c.trimmed());
        while (cells.size() < table.m_header.size())
            cells << QString();
        table.m_rows.push_back({lineNumber, cells});
    }
    if (table.m_header.isEmpty() && required)
        errors.push_back({fileName, 0, QStringLiteral("no header line")});
    return table;
}

int TsvTable::column(const QString &name) const { return static_cast<int>(m_header.indexOf(name.toUpper())); }

QString TsvTable::cell(const Row &row, const QString &name) const
{
    const int index = column(name);
    return index >= 0 ? row.cells[index] : QString();
}

} // namespace zembro::kbc
