/*
 * Reads tab-separated source files into TsvTable rows and reports each fault as a SourceError with
 * file and line. read rejects missing (when required) and non-regular files, then reads all bytes.
 * It splits them into lines, drops a trailing carriage return, and checks each line as bytes with
 * encodingFault. Blank and '#' lines are skipped. The first other line becomes the upper-cased
 * header, and later lines become rows whose cells are trimmed and unescaped by unescapeCell, with
 * the raw text kept beside them. Faults are appended rather than thrown, so one call lists every
 * fault of a file.
 */
#include "kbc/tsvtable.h"

#include "kb/durablefile.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>

namespace zembro::kbc {

QString SourceError::toString() const {
    return line > 0 ? file + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ") + fault
                    : file + QStringLiteral(": ") + fault;
}

QString unescapeCell(const QString &cell, QString *fault) {
    // A cell without a backslash is returned as is, without copying character by character.
    if (!cell.contains(QLatin1Char('\\')))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash at the very end of the cell leaves next null and is kept as written.
        const QChar next = i + 1 < cell.size() ? cell[++i] : QChar();
        if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('\\'))
            out += next;
        else {
            // A path written with "\" as separator would otherwise lose characters unseen.
            if (fault && fault->isEmpty())
                *fault = next.isNull() ? QStringLiteral("a backslash ends the cell; write \\\\ for one")
                                       : QStringLiteral("unknown escape \\") + next +
                                             QStringLiteral("; write \\\\ for a backslash");
            // The backslash and the character after it both stay in the output, so "a\qb" keeps
            // all four characters. Only the first fault of a cell is reported.
            out += c;
            if (!next.isNull())
                out += next;
        }
    }
    return out;
}

QString encodingFault(QByteArrayView line) {
    // Positions are 1-based bytes: 0x07 at index 3 reads "control character U+0007 at byte 4".
    const auto control = [](char32_t c, qsizetype at) {
        return QStringLiteral("control character U+%1 at byte %2")
            .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0')))
            .arg(at + 1);
    };
    for (qsizetype i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead < 0x80) {
            // C0 controls other than tab, and DEL, are refused. Carriage returns never get here,
            // because read removes a trailing one first.
            if ((lead < 0x20 && lead != '\t') || lead == 0x7f)
                return control(lead, i);
            ++i;
            continue;
        }
        // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
        qsizetype length = 0;
        char32_t code = 0, least = 0;
        // Lead bytes 0x80..0xC1 and 0xF5..0xFF match no branch and keep length 0, which fails
        // below.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2, code = lead & 0x1f, least = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            length = 3, code = lead & 0x0f, least = 0x800;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4, code = lead & 0x07, least = 0x10000;
        // The length is checked first, so a sequence cut off by the end of the line is refused
        // without reading past it.
        bool valid = length > 0 && i + length <= line.size();
        for (qsizetype k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3f);
        }
        // E0 80 80 decodes to 0, below the 0x800 floor for three bytes, and is refused as
        // overlong. ED A0 80 decodes to U+D800 and is refused as a surrogate.
        if (!valid || code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return QStringLiteral("not valid UTF-8 at byte %1 (0x%2)")
                .arg(i + 1)
                .arg(lead, 2, 16, QLatin1Char('0'));
        // Only multi-byte forms reach this check, so it catches U+0080..U+009F, the C1 controls,
        // such as C2 85.
        if (code <= 0x9f)
            return control(code, i);
        i += length;
    }
    return {};
}

TsvTable TsvTable::read(const QString &dir, const QString &fileName, bool required,
                        std::vector<SourceError> &errors) {
    TsvTable table;
    table.m_fileName = fileName;
    QFile file(QDir(dir).filePath(fileName));
    // A missing optional file gives an empty table whose present() is false, with no fault.
    if (!file.exists()) {
        // A missing file would compile into a base that silently lacks its rows.
        if (required)
            errors.push_back(
                {fileName, 0, QStringLiteral("file missing (a header line alone stands for no rows)")});
        return table;
    }
    // A FIFO or a device would block the read: only a regular file is opened.
    if (const std::optional<QString> why = kb::notARegularFile(file.fileName())) {
        // A non-regular file is refused even when the file is optional.
        errors.push_back({fileName, 0, QStringLiteral("cannot be read: ") + *why});
        return table;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        errors.push_back({fileName, 0, QStringLiteral("cannot be read: ") + file.errorString()});
        return table;
    }
    table.m_present = true;
    // Checked as bytes: decoding first would turn a bad byte into U+FFFD unseen.
    const QByteArrayList lines = file.readAll().split('\n');
    // Line numbers count every physical line, blank and comment lines included, so they match the
    // file as an editor shows it.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines[i];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const int lineNumber = static_cast<int>(i) + 1;
        // The line is still parsed after an encoding fault; fromUtf8 replaces the bad bytes.
        if (const QString fault = encodingFault(bytes); !fault.isEmpty())
            errors.push_back({fileName, lineNumber, fault});
        const QString line = QString::fromUtf8(bytes);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList cells = line.split(QLatin1Char('\t'));
        // The first line that is neither blank nor a comment is the header. Its names are trimmed
        // and upper-cased, which column() relies on.
        if (table.m_header.isEmpty()) {
            for (QString &name : cells)
                name = name.trimmed().toUpper();
            table.m_header = cells;
            table.m_headerLine = lineNumber;
            // A second column of the same name would be read as the first, its cells lost.
            for (qsizetype c = 0; c < cells.size(); ++c)
                if (const qsizetype first = cells.indexOf(cells[c]); first < c)
                    errors.push_back({fileName, lineNumber,
                                      QStringLiteral("column %1 appears twice (columns %2 and %3)")
                                          .arg(cells[c])
                                          .arg(first + 1)
                                          .arg(c + 1)});
            continue;
        }
        // Trailing empty cells may be left off; extra cells are a fault.
        if (cells.size() > table.m_header.size()) {
            // An over-long row is reported and dropped, not stored.
            errors.push_back({fileName, lineNumber,
                              QStringLiteral("%1 cells, but the header names %2 columns")
                                  .arg(cells.size())
                                  .arg(table.m_header.size())});
            continue;
        }
        // written keeps the untrimmed, unescaped text. cells is trimmed before unescaping, so an
        // escaped tab at either edge survives.
        QStringList written = cells;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            QString fault;
            cells[c] = unescapeCell(cells[c].trimmed(), &fault);
            if (!fault.isEmpty())
                errors.push_back(
                    {fileName, lineNumber,
                     fault + QStringLiteral(" (column ") + table.m_header[c] + QLatin1Char(')')});
        }
        // Both lists are padded to the header width, so cell() and written() can index any header
        // column of any stored row.
        while (cells.size() < table.m_header.size())
            cells << QString();
        while (written.size() < table.m_header.size())
            written << QString();
        table.m_rows.push_back({lineNumber, cells, written});
    }
    // A required file holding only blank or comment lines is a fault; an optional one is just an
    // empty table.
    if (table.m_header.isEmpty() && required)
        errors.push_back({fileName, 0, QStringLiteral("no header line")});
    return table;
}

// Lookup ignores case because the header was upper-cased: column("nrs") finds NRS.
int TsvTable::column(const QString &name) const {
    return static_cast<int>(m_header.indexOf(name.toUpper()));
}

QString TsvTable::cell(const Row &row, const QString &name) const {
    const int index = column(name);
    return index >= 0 ? row.cells[index] : QString();
}

QString TsvTable::written(const Row &row, const QString &name) const {
    const int index = column(name);
    return index >= 0 ? row.written[index] : QString();
}

} // namespace zembro::kbc
