/*
 * Draws practice cases at random. One function draws a diagnosis uniformly from the rows of a list
 * query. The other draws, for a disease, a patient kind, a course and a first and second argument
 * from StartLists, the lists the start window offers. At each level a draw that leads nowhere is
 * removed and the draw is made again among what remains. The record is written only after the case
 * is presented.
 */
#include "consult/randomcase.h"

#include "consult/startlists.h"
#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <optional>
#include <vector>

namespace zembro::consult {

using kb::S;

int drawIndex(std::mt19937_64 &random, int n) {
    // Callers pass the size of a non-empty list, so the result is always a valid index into it.
    return std::uniform_int_distribution<int>(0, n - 1)(random);
}

int drawRandomDiagnosis(kb::DataModule &dm, const QString &listQuery, std::mt19937_64 &random) {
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

bool drawRandomCase(kb::DataModule &dm, int nrz, std::mt19937_64 &random, CaseRecord &record) {
    const auto nothing = [&](const char *what) {
        dm.messages().ok(S("Nothing to draw: ") +
                         dm.query(S("select zieke from diag where nrz=?1")).bind(nrz).scalar<QString>() +
                         S(" (") + QString::number(nrz) + S(") has ") + S(what) + S("."));
        return false;
    };
    StartLists lists(dm, nrz);
    // A draw that leaves nothing to go on (a complaint only one sex has, say) is put aside and
    // drawn again among the rest, so a case is found whenever the start window could offer one;
    // a draw that succeeds at once takes the same numbers as always.
    const auto drawOne = [&](auto &candidates) {
        const size_t i = static_cast<size_t>(drawIndex(random, static_cast<int>(candidates.size())));
        auto chosen = candidates[i];
        // Erasing the drawn candidate means a retry never draws it again, and each loop ends once
        // its list is empty.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        return chosen;
    };
    std::vector<int> kinds = lists.patientKinds();
    if (kinds.empty())
        return nothing("no patient kind");
    const char *missing = "no first argument for any patient and course";
    int patient = 0, course = 0;
    std::optional<kb::Argument> first, second;
    // Example: if the drawn patient kind has no first argument under any course, it is removed and
    // another kind is drawn; the draw fails only when every kind is used up.
    while (!second && !kinds.empty()) {
        patient = drawOne(kinds);
        // Courses are read again for every patient kind, since the previous kind's draws used up
        // the list.
        std::vector<int> courses = lists.courses();
        while (!second && !courses.empty()) {
            course = drawOne(courses);
            std::vector<kb::Argument> firsts = lists.firstList(patient, course);
            while (!second && !firsts.empty()) {
                first = drawOne(firsts);
                std::vector<kb::Argument> seconds = lists.secondList(patient, course, first->nrs);
                // The reason given when every draw fails is the last dead end met: it changes once
                // any first argument had no second.
                if (seconds.empty())
                    missing = "no second argument to go with any first";
                else
                    second = drawOne(seconds);
            }
        }
    }
    if (!second)
        return nothing(missing);

    // The copy is written back only after presentCase, so a failing draw leaves the caller's
    // record as it was.
    CaseRecord drawn = record;
    drawn.case_nrz = nrz;
    drawn.case_patient = patient;
    drawn.case_course = course;
    drawn.case_arg1 = first->nrs;
    drawn.case_arg2 = second->nrs;
    presentCase(dm, drawn, first->name, second->name);
    record = drawn;
    return true;
}

} // namespace zembro::consult
