#pragma once
#include "consult/caserecord.h"
#include "kb/domain.h"
#include "kb/query.h"

#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
}

namespace zembro::consult {

// What a hidden disease may present with: its patient kinds, its courses and the
// arguments that may open the case, each consistent with the choices made before it.
class StartLists {
public:
    StartLists(kb::DataModule &dm, int nrz);
    int disease() const { return m_nrz; }

    // The disease's patient kinds among adult man, adult woman, baby and child, in that order.
    std::vector<int> patientKinds();
    // Acute (0) always, then those of subacute, recurrent and chronic the disease has.
    std::vector<int> courses();
    // The patient checked at first: adult man, adult woman or child when offered, else baby.
    static int defaultPatient(const std::vector<int> &kinds);

    // Arguments of the disease with sensitivity above 0.30, startable, neither a patient kind
    // nor a course, and in no exclusion with the patient or the course; by name.
    std::vector<kb::Argument> firstList(int patient, int course);
    // The same rules, also in no exclusion with the first argument, different from it, and
    // neither implied by, implying, caused by nor causing it.
    std::vector<kb::Argument> secondList(int patient, int course, int first);

private:
    std::vector<int> kindsAmong(int ttype, const std::vector<int> &order);
    // The start views read the disease, patient and first argument from a table of the
    // connection, since a view cannot hold bound values.
    void rememberChoice(int patient, int first);
    std::vector<kb::Argument> arguments(kb::Query query);

    kb::DataModule &m_dm;
    int m_nrz;
};

// The two messages that present a case to the student: patient and course (218, 410, 433),
// then the two first arguments (411, 412).
void presentCase(kb::DataModule &dm, const CaseRecord &record, const QString &firstName,
                 const QString &secondName);

} // namespace zembro::consult
