#pragma once
#include "kb/domain.h"
#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
}

namespace zembro::consult {

// Why a diagnosis stands where it stands: its rank and probability at this point
// of the case, and the asked arguments sorted by how they bear on it.
struct Explanation {
    int nrz = 0;
    QString name;
    int rank = 0;                          // 1 + count of distinct current log-odds above the diagnosis's own
    QString probability;                   // 100*10^L/(10^L+1), width 7, 2 decimals
    std::vector<kb::Argument> fitPresent;  // present, and the diagnosis has them
    std::vector<kb::Argument> fitAbsent;   // absent, and the diagnosis has them
    std::vector<kb::Argument> unexplained; // present, and the diagnosis lacks them
};

// The explanation of a diagnosis at this point of the case (current column Pro(n+1), n = rows
// of SINTOMIS).
Explanation explainDiagnosis(kb::DataModule &dm, int nrz, const QString &name);

// One line of the cutoff window; green only when the probability is strictly above the
// diagnosis's cutoff.
struct CutoffLine {
    int nrz = 0;
    QString name;
    bool green = false;
};

// The (at most) six most probable diagnoses, highest first; fewer lines when fewer diagnoses.
std::vector<CutoffLine> cutoffLines(kb::DataModule &dm);

} // namespace zembro::consult
