#include "consult/randomcase.h"

#include "consult/startlists.h"
#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <vector>

namespace zembro::consult {

using kb::N;
using kb::S;

int drawIndex(std::mt19937_64 &random, int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
}

int draw_random_disease(kb::DataModule &dm, const QString &listQuery, std::mt19937_64 &random) {
    std::vector<int> rows;
    dm.forEachRow(
        listQuery, [&](const kb::Statement &r) { rows.push_back(r.columnInt(0)); },
        " open error, with message : ");
    if (rows.empty()) {
        dm.messages().ok(S("Nothing to draw: the list of diagnoses is empty."));
        return 0;
    }
    return rows[static_cast<size_t>(drawIndex(random, static_cast<int>(rows.size())))];
}

bool draw_random_case(kb::DataModule &dm, int nrz, std::mt19937_64 &random, CaseRecord &record) {
    const auto nothing = [&](const char *what) {
        dm.messages().ok(S("Nothing to draw: ") +
                         dm.get_string(S("select zieke from diag where nrz=") + N(nrz)) + S(" (") + N(nrz) +
                         S(") has ") + S(what) + S("."));
        return false;
    };
    StartLists lists(dm, nrz);
    const std::vector<int> kinds = lists.patientKinds();
    if (kinds.empty())
        return nothing("no patient kind");
    const int patient = kinds[static_cast<size_t>(drawIndex(random, static_cast<int>(kinds.size())))];
    const std::vector<int> courses = lists.courses();
    const int course = courses[static_cast<size_t>(drawIndex(random, static_cast<int>(courses.size())))];

    const std::vector<StartArgument> firsts = lists.firstList(patient, course);
    if (firsts.empty())
        return nothing("no first argument for this patient and course");
    const StartArgument first =
        firsts[static_cast<size_t>(drawIndex(random, static_cast<int>(firsts.size())))];
    const std::vector<StartArgument> seconds = lists.secondList(patient, course, first.nrs);
    if (seconds.empty())
        return nothing("no second argument to go with the first");
    const StartArgument second =
        seconds[static_cast<size_t>(drawIndex(random, static_cast<int>(seconds.size())))];

    CaseRecord drawn = record;
    drawn.case_nrz = nrz;
    drawn.case_patient = patient;
    drawn.case_course = course;
    drawn.case_arg1 = first.nrs;
    drawn.case_arg2 = second.nrs;
    presentCase(dm, drawn, first.name, second.name);
    record = drawn;
    return true;
}

} // namespace zembro::consult
