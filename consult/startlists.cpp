/*
 * Builds the start lists for a hidden disease: which patient kinds and courses it carries, and
 * which arguments may open its case. patientKinds and courses filter fixed orders by the arguments
 * ASSOCDATA links to the disease, and defaultPatient picks the patient checked first. firstList
 * and secondList each store the current choice in a one-row temp table through rememberChoice,
 * rebuild connection views that read that table, then return their list from a separate query with
 * bound values. secondList builds on a view firstList creates, so firstList must run first on the
 * connection. presentCase turns a case record into two numbered messages.
 */
#include "consult/startlists.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <algorithm>

namespace zembro::consult {

using kb::S;

// Only the disease number is kept; the DataModule is held by reference and must outlive this
// object.
StartLists::StartLists(kb::DataModule &dm, int nrz) : m_dm(dm), m_nrz(nrz) {}

// Collects every NRS of the given TTYPE linked to the disease, then walks order and keeps those
// found, in order's sequence. Values found but not in order are dropped. Example: found {child,
// adultMan} with order {adultMan, adultWoman, baby, child} gives {adultMan, child}.
std::vector<int> StartLists::kindsAmong(int ttype, const std::vector<int> &order) {
    std::vector<int> found;
    m_dm.query(S("SELECT SYM.NRS, SYM.SYMPE FROM ASSOCDATA INNER JOIN SYM ON ASSOCDATA.NRS = SYM.NRS  WHERE "
                 "((ASSOCDATA.NRZ=?1) AND (SYM.TTYPE=?2));"))
        .bind(m_nrz)
        .bind(ttype)
        .run([&](const kb::Statement &row) { found.push_back(row.columnInt(0)); });
    std::vector<int> out;
    for (int nrs : order)
        if (std::find(found.begin(), found.end(), nrs) != found.end())
            out.push_back(nrs);
    return out;
}

std::vector<int> StartLists::patientKinds() {
    // TTYPE 0 marks the patient kinds.
    return kindsAmong(0, {adultMan, adultWoman, baby, child});
}

std::vector<int> StartLists::courses() {
    // Acute leads even when the disease has no TTYPE 1 row for it; the others follow only if
    // present.
    std::vector<int> out{acute};
    for (int c : kindsAmong(1, {subacute, recurrent, chronic}))
        out.push_back(c);
    return out;
}

// With kinds {baby, child} this returns child. When none of the three is present, empty kinds
// included, it returns baby.
int StartLists::defaultPatient(const std::vector<int> &kinds) {
    for (int p : {adultMan, adultWoman, child})
        if (std::find(kinds.begin(), kinds.end(), p) != kinds.end())
            return p;
    return baby;
}

// Create, delete, then insert leaves exactly one row, so the views' scalar subqueries on
// start_choice read a single value.
void StartLists::rememberChoice(int patient, int first) {
    m_dm.execute(
        S("create temp table if not exists start_choice (nrz integer, patient integer, first integer)"));
    m_dm.execute(S("delete from start_choice"));
    m_dm.query(S("insert into start_choice (nrz, patient, first) values (?1, ?2, ?3)"))
        .bind(m_nrz)
        .bind(patient)
        .bind(first)
        .run();
}

// Column 0 must be the NRS and column 1 the name; rows keep the query's order.
std::vector<kb::Argument> StartLists::arguments(kb::Query query) {
    std::vector<kb::Argument> out;
    query.run([&](const kb::Statement &row) { out.push_back({row.columnInt(0), row.columnString(1)}); });
    return out;
}

std::vector<kb::Argument> StartLists::firstList(int patient, int course) {
    // The start candidates of the disease, and those the patient kind leaves, as views of the
    // connection: nothing reads them but a curious tutor, and the file's schema stays put. The
    // list itself is read with its values bound.
    const auto view = kb::DataModule::Lifetime::Connection;
    // Dependent views go before the views they read: myview2 reads myview, myview reads
    // ElencoMalCGUi, which reads Quidata1 and quidata2.
    for (const char *name : {"myview3", "myview2", "myview", "ElencoMalCGUi", "Quidata2", "Quidata1"})
        m_dm.dropView(S(name));
    // No first argument is chosen yet, so 0 is stored.
    rememberChoice(patient, 0);
    // Startable arguments of the disease above 0.30 sensitivity that are neither patient kinds
    // (TTYPE 0) nor courses (TTYPE 1).
    m_dm.recreateView(
        S("quidata1"), QString(),
        S("SELECT ASSOCDATA.NRS, SYM.SYMPE, SYM.TTYPE, SYM.STARTUP FROM ASSOCDATA INNER JOIN SYM ON "
          "ASSOCDATA.NRS = SYM.NRS WHERE (SYM.TTYPE<>1 And SYM.TTYPE<>0 AND SYM.STARTUP=-1 AND "
          "ASSOCDATA.CONT_SENS > 0.30 AND ASSOCDATA.NRZ=(select nrz from start_choice))"),
        view);
    // The arguments the chosen patient kind excludes.
    m_dm.recreateView(
        S("quidata2"), QString(),
        S("SELECT Excludes.NRSEXCLUDE, SYM.SYMPE, SYM.TTYPE, SYM.STARTUP FROM Excludes INNER JOIN SYM ON "
          "Excludes.NRSEXCLUDE = SYM.NRS WHERE (((Excludes.NRS)=(select patient from start_choice)))"),
        view);
    // The left join with the null test keeps quidata1 rows that have no match in quidata2.
    m_dm.recreateView(
        S("ElencoMalCGUi"), QString(),
        S("SELECT Quidata1.NRS, Quidata1.SYMPE, Quidata1.TTYPE, Quidata1.STARTUP FROM Quidata1 LEFT JOIN "
          "quidata2 ON Quidata1.NRS = quidata2.NRSEXCLUDE WHERE (((quidata2.NRSEXCLUDE) Is Null)) "),
        view);
    // The returned list reads the tables directly. ?2 and ?3 exclude in both directions of
    // EXCLUDES, for the patient and for the course alike.
    return arguments(
        m_dm
            .query(S(
                "SELECT sym.NRS,sym.SYMPE  FROM assocdata INNER JOIN sym ON assocdata.NRS = sym.NRS WHERE  "
                "sym.TTYPE<>1 And sym.TTYPE<>0 AND sym.STARTUP=-1 AND sym.nrs not in (select nrsexclude "
                "from excludes where nrs in (?2,?3)) AND sym.nrs not in (select nrs from excludes where "
                "nrsexclude in (?2,?3)) AND ASSOCDATA.CONT_SENS > 0.30 AND assocdata.NRZ=?1  order by SYMPE"))
            .bind(m_nrz)
            .bind(patient)
            .bind(course));
}

std::vector<kb::Argument> StartLists::secondList(int patient, int course, int first) {
    const auto view = kb::DataModule::Lifetime::Connection;
    // Stores first so that myview can compare against it.
    rememberChoice(patient, first);
    // myview2 reads myview, so it is dropped first.
    m_dm.dropView(S("myview2"));
    m_dm.dropView(S("myview"));
    // Reads elencomalcgui, which only firstList creates.
    m_dm.recreateView(S("myview"), QString(),
                      S("select NRS, SYMPE, TTYPE, STARTUP from elencomalcgui where NRS <> (select first "
                        "from start_choice)"),
                      view);
    m_dm.recreateView(
        S("myview2"), QString(),
        S("select NRS, SYMPE, TTYPE, STARTUP from myview where  nrs not in (select nrsexclude from "
          "excludes where nrs=(select first from start_choice))"),
        view);
    // ?4 is the first argument. On top of the first list's rules, it removes the first argument
    // itself and anything tied to it by EXCLUDES, IMPLIES or MAYCAUSE, in either direction.
    return arguments(
        m_dm
            .query(S(
                "SELECT sym.NRS,sym.SYMPE  FROM assocdata INNER JOIN sym ON assocdata.NRS = sym.NRS WHERE  "
                "sym.TTYPE<>1 And sym.TTYPE<>0 AND sym.STARTUP=-1 AND sym.nrs not in (select nrsexclude "
                "from excludes where nrs in (?2,?3,?4)) AND sym.nrs not in (select nrs from excludes where "
                "nrsexclude in (?2,?3,?4)) AND sym.nrs <>?4 AND sym.nrs not in (select nrs from implies "
                "where nrsimplies in (?4)) AND sym.nrs not in (select nrsimplies from implies where nrs in "
                "(?4)) AND sym.nrs not in (select nrs from maycause where nrsmaycause in (?4)) AND sym.nrs "
                "not in (select nrsmaycause from maycause where nrs in (?4)) AND ASSOCDATA.CONT_SENS > 0.30 "
                "AND  assocdata.NRZ=?1  order by SYMPE"))
            .bind(m_nrz)
            .bind(patient)
            .bind(course)
            .bind(first));
}

void presentCase(kb::DataModule &dm, const CaseRecord &record, const QString &firstName,
                 const QString &secondName) {
    const auto name = [&](int nrs) {
        return dm.query(S("select sympe from sym where nrs=?1")).bind(nrs).scalar<QString>();
    };
    const QString patient = name(record.case_patient);
    // Acute is named by text 217; any other course is named by its SYM row.
    const QString course = record.case_course == acute ? dm.text(217) : name(record.case_course);
    dm.messages().okNumbered(218, dm.text(218) + S(" ") + patient + S(" ") + dm.text(410) + S(" ") + course +
                                      S(" ") + dm.text(433));
    dm.messages().okNumbered(411,
                             dm.text(411) + S(" ") + firstName + S(" ") + dm.text(412) + S(" ") + secondName);
}

} // namespace zembro::consult
