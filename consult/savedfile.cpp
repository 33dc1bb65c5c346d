/*
 * Names, recognises, writes and strictly reads saved consultations kept as XML: a consultation
 * root of version 1 holding one empty row element per SINTOMIS row, whose five attributes are the
 * fields of SavedRow. The writer and the reader share the element names and the columns table, so
 * what writeSavedRows produces is what readSavedRows accepts. The reader collects rows into a
 * local vector while it checks them and hands them over only when the whole file has passed.
 */
#include "consult/savedfile.h"

#include "consult/caserecord.h"

#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <set>

namespace zembro::consult {

namespace {

const QString rootName = QStringLiteral("consultation");
const QString rowName = QStringLiteral("row");
const QString versionName = QStringLiteral("version");
// The order is used by position: the reader maps the first four names to the integer fields and
// the fifth to the text NRS_NM.
const char *const columns[] = {"NUMERO", "NRS", "PRESENTE", "MAYUNI", "NRS_NM"};

// Only "-" and digits: no blanks, no "+", no other notation.
std::optional<int> int32(QStringView text) {
    // Example: "-" alone leaves nothing after the sign and is refused, as are "+5" and " 5".
    const QStringView digits = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    // Ten digits is the most a 32-bit value can need; a ten-digit value beyond the range, such as
    // 9999999999, passes the loop and is refused by toInt.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString savedFileName(int nrz, QTime time) {
    // The width 3 pads but never cuts: 1234 at 14:30 gives DIAG1234_1430.xml.
    return QStringLiteral("DIAG") + QStringLiteral("%1").arg(nrz, 3, 10, QLatin1Char('0')) +
           QLatin1Char('_') + QString::number(time.hour()) + QString::number(time.minute()) +
           QStringLiteral(".xml");
}

std::optional<int> diagnosisOfFileName(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    // Example: c:/cases/diag012_95.xml gives 12, while DIAG12_95.xml, with only two digits, gives
    // nullopt.
    const qsizetype at = name.indexOf(QStringLiteral("DIAG"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    qsizetype end = at + 4;
    while (end < name.size() && name[end] >= QLatin1Char('0') && name[end] <= QLatin1Char('9'))
        ++end;
    const qsizetype count = end - at - 4;
    if (count < 3)
        return std::nullopt;
    // Numbers beyond nine digits name no diagnosis; -1 stays refused by the lookup.
    if (count > 9)
        return -1;
    // At most nine digits reach this point, so toInt cannot overflow here.
    return name.mid(at + 4, count).toInt();
}

bool writeSavedRows(QIODevice &device, const std::vector<SavedRow> &rows) {
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(rootName);
    xml.writeAttribute(versionName, QStringLiteral("1"));
    // writeEmptyElement keeps the element open for attributes, so each row is one self-closing tag
    // with its five columns in table order.
    for (const SavedRow &row : rows) {
        xml.writeEmptyElement(rowName);
        xml.writeAttribute(QLatin1String(columns[0]), QString::number(row.numero));
        xml.writeAttribute(QLatin1String(columns[1]), QString::number(row.nrs));
        xml.writeAttribute(QLatin1String(columns[2]), QString::number(row.presente));
        xml.writeAttribute(QLatin1String(columns[3]), QString::number(row.mayuni));
        xml.writeAttribute(QLatin1String(columns[4]), row.nrs_nm);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError();
}

std::optional<QString> readSavedRows(const QByteArray &bytes, std::vector<SavedRow> &rowsOut) {
    // The size check comes before any parsing, so a larger file is refused without being read as
    // XML.
    if (bytes.size() > savedFileLimit)
        return QStringLiteral("the file is larger than 1 MiB");
    QXmlStreamReader xml(bytes);
    std::vector<SavedRow> rows;
    std::set<int> seen;
    // depth follows element nesting, 1 for the root and 2 for a row, and seen holds every NRS met
    // so far so that a duplicate can be refused.
    int depth = 0;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // A DTD, a processing instruction or an entity reference ends the read at once, so nothing
        // from such declarations reaches a row.
        case QXmlStreamReader::DTD:
            return QStringLiteral("the file carries a document type declaration");
        case QXmlStreamReader::ProcessingInstruction:
            return QStringLiteral("the file carries a processing instruction");
        case QXmlStreamReader::EntityReference:
            return QStringLiteral("the file refers to an undeclared entity");
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                return QStringLiteral("the file holds text outside the rows");
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (depth == 1) {
                // A second element at depth 1, or a root in a namespace, is refused here, before
                // the reader itself reports anything.
                if (rootSeen || xml.name() != rootName || !xml.namespaceUri().isEmpty())
                    return QStringLiteral("the root element is not <consultation>");
                rootSeen = true;
                // The version attribute must be the only one, and its text must be exactly 1.
                if (attributes.size() != 1 || attributes.value(versionName) != QLatin1String("1"))
                    return QStringLiteral("the file is not of version 1");
                break;
            }
            // Only rows directly inside the root pass; anything nested in a row, or any other
            // element name, is refused.
            if (depth > 2 || xml.name() != rowName || !xml.namespaceUri().isEmpty())
                return QStringLiteral("the element <") + xml.qualifiedName().toString() +
                       QStringLiteral("> has no place in a saved consultation");
            // The limit is checked before the row is read, so the 60th row is the one that fails.
            if (rows.size() == static_cast<size_t>(savedRowLimit))
                return QStringLiteral("the file holds more than 59 rows");
            if (attributes.size() != 5)
                return QStringLiteral("row ") + QString::number(rows.size() + 1) +
                       QStringLiteral(" does not have exactly NUMERO, NRS, PRESENTE, MAYUNI and NRS_NM");
            SavedRow row;
            int *const numbers[] = {&row.numero, &row.nrs, &row.presente, &row.mayuni};
            // The five columns are checked in table order, and the first missing or malformed one
            // is named in the message.
            for (int i = 0; i < 5; ++i) {
                const QString column = QLatin1String(columns[i]);
                if (!attributes.hasAttribute(column))
                    return QStringLiteral("row ") + QString::number(rows.size() + 1) +
                           QStringLiteral(" lacks ") + column;
                if (i == 4) {
                    row.nrs_nm = attributes.value(column).toString();
                    continue;
                }
                const std::optional<int> value = int32(attributes.value(column));
                if (!value)
                    return QStringLiteral("row ") + QString::number(rows.size() + 1) + QStringLiteral(": ") +
                           column + QStringLiteral(" is not a 32-bit integer");
                *numbers[i] = *value;
            }
            const QString where = QStringLiteral("row ") + QString::number(rows.size() + 1);
            // Rows must be numbered from 1 without gaps: the third row must say NUMERO 3, and a 4
            // there is refused.
            if (row.numero != static_cast<int>(rows.size()) + 1)
                return where + QStringLiteral(": NUMERO is not ") + QString::number(rows.size() + 1);
            if (row.presente != -1 && row.presente != 0)
                return where + QStringLiteral(": PRESENTE is neither -1 nor 0");
            if (!seen.insert(row.nrs).second)
                return where + QStringLiteral(": argument ") + QString::number(row.nrs) +
                       QStringLiteral(" comes twice");
            // The patient-kind checks apply only to the first row, while rows is still empty.
            if (rows.empty() && !isPatientKind(row.nrs))
                return QStringLiteral("the first row is not a patient kind");
            if (rows.empty() && row.presente != -1)
                return QStringLiteral("the first row's patient kind is not present");
            rows.push_back(std::move(row));
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // Reading stops at the first malformed spot, and the message gives its line and the reader's
    // own error text.
    if (xml.hasError())
        return QStringLiteral("the file is not well-formed XML (line ") + QString::number(xml.lineNumber()) +
               QStringLiteral(": ") + xml.errorString() + QLatin1Char(')');
    if (!rootSeen)
        return QStringLiteral("the file holds no consultation");
    if (rows.empty())
        return QStringLiteral("the file holds no row");
    // rowsOut is assigned only here, so any refusal leaves the caller's vector unchanged.
    rowsOut = std::move(rows);
    return std::nullopt;
}

} // namespace zembro::consult
