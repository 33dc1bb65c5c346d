#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
}

namespace zembro::consult {

// Power class of a whole-number likelihood ratio: 5 from 58, 4 from 17, 3 from 6, 2 from 1.6,
// else 1.
int historyClass(long long lr);

struct HistoryRow {
    int numero = 0;
    int nrs = 0;
    QString name;
    bool present = false;
    long long lr = 0;   // what the argument multiplied the hidden disease's odds by, whole
    QString klas;       // the class name
    int ref = 0;        // the class, negated for an argument not present
    QString plusmin;    // "+" present, "-" not
    QByteArray picture; // the class picture; empty when there is none
};

struct History {
    QString disease;     // name of the hidden disease
    double percent = 0;  // its probability now, in percent
    QString percentText; // as the history window shows it: 2 decimals in a field of 5, then " %"
    std::vector<HistoryRow> rows;
};

// The history of a consultation: every asked argument, in the order asked,
// with the likelihood ratio it contributed to the hidden disease and a class from it. The
// rows are kept in poterireplex2.
class ConsultationHistory {
public:
    explicit ConsultationHistory(kb::DataModule &dm) : m_dm(dm) {}

    // BMP_REF when it is missing: pc_k.bmp as class k + 1 and pe_k.bmp as -(k + 1), k = 0 to 4,
    // read from folder; an unreadable picture stays empty.
    void ensurePictures(const QString &folder);

    // Rebuilds poterireplex2 for the hidden disease from SINTOMIS and PROBABILITA, in one
    // transaction, and reads it back.
    History build(int nrz);

private:
    kb::DataModule &m_dm;
};

} // namespace zembro::consult
