#pragma once
#include <QString>

namespace zembro::kb {

// An argument: anything that can be asked about a patient (a patient kind, a course, history,
// an examination, a test), by its number NRS and the name shown in the chosen language (or a
// synonym, where a list shows one).
struct Argument {
    int nrs = 0;
    QString name;
    friend bool operator==(const Argument &, const Argument &) = default;
};

// A diagnosis by its number NRZ and its name in the chosen language.
struct Diagnosis {
    int nrz = 0;
    QString name;
    friend bool operator==(const Diagnosis &, const Diagnosis &) = default;
};

} // namespace zembro::kb
