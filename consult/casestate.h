#pragma once
#include <QString>
#include <utility>
#include <vector>

namespace zembro::kb {
class DataModule;
}

namespace zembro::consult {

// A row of SINTOMIS as stored: PRESENTE is -1 for present, 0 for absent.
struct StoredEntry {
    int numero = 0;
    int nrs = 0;
    int presente = 0;
    QString name;
};

// The level's row of IMPUTDATABV: budget and spent money in cost units, then the counters.
struct LevelStatistics {
    double buget = 0, bef = 0;
    // numcon, dintel, dnotintel, sg, intimcor, intimnotcor, diagcor, sb, in that order.
    std::vector<std::pair<const char *, int>> counters;
    bool found = false;
};

// The entered arguments of the case in their order.
std::vector<StoredEntry> storedEntries(kb::DataModule &dm);
// The statistics row of a level (its category, case-insensitive).
LevelStatistics levelStatistics(kb::DataModule &dm, const QString &level);

} // namespace zembro::consult
