#pragma once
#include "consult/caserecord.h"

#include <QString>
#include <random>

namespace zembro::kb {
class DataModule;
}

namespace zembro::consult {

// A number in 0 .. n-1, each equally likely (n > 0).
int drawIndex(std::mt19937_64 &random, int n);

// drawRandomDiagnosis: a row of the case list, each equally likely; 0 (after a message) when
// the list is empty.
int drawRandomDiagnosis(kb::DataModule &dm, const QString &listQuery, std::mt19937_64 &random);

// drawRandomCase: patient kind, course and the two first arguments of the disease, each
// uniformly among what the start window would offer; presents the case in the start window's
// two messages and writes the record. False (after a message, the record untouched) when the
// disease leaves nothing to draw.
bool drawRandomCase(kb::DataModule &dm, int nrz, std::mt19937_64 &random, CaseRecord &record);

} // namespace zembro::consult
