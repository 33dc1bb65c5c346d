#pragma once
#include <QString>
#include <array>

namespace zembro::consult {

// The fixed arguments that describe how a case presents: the kind of patient and the course.
inline constexpr int adultMan = 136, adultWoman = 81, child = 98, baby = 110;
inline constexpr int acute = 0, subacute = 112, recurrent = 104, chronic = 8;
inline constexpr std::array<int, 4> patientKinds{adultMan, adultWoman, child, baby};
inline constexpr std::array<int, 3> courseArguments{subacute, recurrent, chronic};

inline bool isPatientKind(int nrs) {
    for (int p : patientKinds)
        if (p == nrs)
            return true;
    return false;
}

inline bool isCourse(int nrs) {
    for (int c : courseArguments)
        if (c == nrs)
            return true;
    return false;
}

// The case handed from window to window until the consultation window enters it. One record
// per run; each consultation overwrites it.
struct CaseRecord {
    int case_nrz = 0;     // the hidden diagnosis
    int case_patient = 0; // a patient kind
    int case_course = 0;  // a course argument, or 0 for acute
    int case_arg1 = 0;    // the two presenting arguments
    int case_arg2 = 0;
    // "choose", "random" or "loaded" while the case is set up; the first question empties it.
    QString case_mode;
    // The case replays a saved consultation.
    bool case_loaded = false;
};

} // namespace zembro::consult
