#pragma once
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

class QByteArray;
class QIODevice;

namespace zembro::consult {

// One row of SINTOMIS as a saved consultation keeps it.
struct SavedRow {
    int numero = 0;
    int nrs = 0;
    int presente = 0; // -1 present, 0 absent
    int mayuni = 0;
    QString nrs_nm;
    bool operator==(const SavedRow &) const = default;
};

// The largest file the loader reads: 59 rows take a few kilobytes.
inline constexpr qint64 savedFileLimit = 1024 * 1024;
inline constexpr int savedRowLimit = 59;

// "DIAG" + the hidden diagnosis in three digits + "_" + hour and minute without leading zeros
// + ".xml": DIAG007_95.xml at 9:05.
QString savedFileName(int nrz, QTime time);

// The diagnosis a file name announces: every digit after the first "DIAG" (in any case) of the
// name without its folder, at least three of them. nullopt when the name holds none.
std::optional<int> diagnosisOfFileName(const QString &path);

// Writes the rows as a saved consultation: the XML declaration, <consultation version="1">
// and one <row .../> per row.
bool writeSavedRows(QIODevice &device, const std::vector<SavedRow> &rows);

// Reads a saved consultation completely and checks everything the file alone can tell: well
// formed, no DTD, the one root and row elements with exactly their attributes, 32-bit
// integers, NUMERO 1, 2, ... in order, PRESENTE -1 or 0, no NRS twice, a first row that is a
// patient kind entered present, at most 59 rows. nullopt for a sound file, else why it is refused.
std::optional<QString> readSavedRows(const QByteArray &bytes, std::vector<SavedRow> &rows);

} // namespace zembro::consult
