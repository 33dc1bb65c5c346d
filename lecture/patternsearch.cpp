/*
 * Runs the pattern search: the user selects arguments one at a time, and the search keeps the
 * diagnoses associated with all of them. Its state lives partly in memory (m_selected, m_side,
 * m_full) and partly in tables. syno_org and syno_work hold the argument names, syno_id their
 * distinct NRS, syno_id2 the arguments still offered, DIAGNOSID the matching diagnoses, and
 * assocdata.selection the selected arguments' associations. select, remove and toggle write inside
 * one transaction and undo their in-memory change when it fails. select and remove call
 * afterChange only on success, toggle always. The constructor runs resetLists, which leaves the
 * tables consistent before any other call.
 */
#include "lecture/patternsearch.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <QStringList>
#include <algorithm>

namespace zembro::lecture {

using kb::S;

namespace {

QString text(const kb::Statement &row, int column) {
    return row.columnString(column);
}

// One "?" for each value of a list the statement binds in order: the values stay out of its text.
QString placeholders(size_t count) {
    // Example: a count of 3 gives "?,?,?".
    QStringList out;
    for (size_t i = 0; i < count; ++i)
        out << S("?");
    return out.join(QLatin1Char(','));
}

// Binds the values in order, after any already bound. The caller may bind more afterwards, as
// diagnosesHavingAll does with the count.
kb::Query &bindAll(kb::Query &query, const std::vector<int> &values) {
    for (int value : values)
        query.bind(value);
    return query;
}

// Used for the existence check and the creation. SQLite matches table names without regard to
// case, so the lowercase "diagnosid" in the statements names the same table.
const char *const diagnosidTable = "DIAGNOSID";

} // namespace

std::vector<kb::Diagnosis> diagnosidRows(kb::DataModule &dm) {
    std::vector<kb::Diagnosis> out;
    // Without the table this returns an empty list rather than running a failing query.
    if (!dm.tableExists(S(diagnosidTable)))
        return out;
    // By the language's alphabet (DIAG_SORTNR), not by the bytes of the names.
    dm.forEachRow(S("select d.nrz, d.zieke from diagnosid i join diag d on d.nrz=i.nrz order by "
                    "d.diag_sortnr, d.zieke"),
                  [&](const kb::Statement &r) {
                      out.push_back({r.columnInt(0), text(r, 1)});
                  });
    return out;
}

// The argument list reads syno_work limited to the NRS in syno_id2, so only offered arguments show
// and can be found. resetLists then empties every work table and the previous selection marks.
PatternSearch::PatternSearch(kb::DataModule &dm, const kb::Settings &settings)
    : m_dm(dm), m_synonyms(settings.syno_str),
      m_arguments(dm, S("syno_work"), S("sympe"), S("syno_work.sortnr")) {
    m_arguments.setStatement({S("select syno_work.nrs, syno_work.sympe from syno_work join syno_id2 on "
                                "syno_id2.nrs=syno_work.nrs"),
                              false, S("syno_work.sortnr")});
    m_arguments.restrictTo(S("nrs in (select nrs from syno_id2)"));
    resetLists();
}

// Rebuilds the name tables from the synonym table. When m_full is false, syno_org leaves out every
// NRS that has a linguesym row with ttype above 3. syno_work is a copy of syno_org. There is no
// transaction here; both callers wrap this in one.
void PatternSearch::fillWorkTables() {
    m_dm.execute(S("delete from syno_org"));
    m_dm.execute(S("delete from syno_work"));
    const QString columns = S("(nrs, sympe, sortnr, teller)");
    const QString copy =
        S("insert into syno_org ") + columns + S(" select nrs, sympe, sortnr, teller from ") + m_synonyms;
    m_dm.execute(m_full ? copy : copy + S(" where nrs not in (select nrs from linguesym where ttype >3)"));
    m_dm.execute(S("insert into syno_work ") + columns +
                 S(" select nrs, sympe, sortnr, teller from syno_org"));
    // syno_id follows syno_work at once: the side list joins it.
    m_dm.execute(S("delete from syno_id"));
    m_dm.execute(S("insert into syno_id (nrs) select distinct nrs from syno_work"));
}

// With m_selected empty, as at construction and restart, refreshOffered here offers every argument
// in syno_work. The list is reset only after the transaction.
void PatternSearch::resetLists() {
    m_dm.inTransaction([&] {
        fillWorkTables();
        if (m_dm.tableExists(S(diagnosidTable)))
            m_dm.execute(S("delete from diagnosid"));
        else
            m_dm.execute(S("create table DIAGNOSID (nrz INTEGER)"));
        // Also a consultation's -1 marks, which would hide arguments from the side list.
        m_dm.execute(S("update assocdata set selection=0 where selection<>0"));
        refreshOffered();
    });
    m_arguments.reset();
}

// With no selection, every argument in syno_work is offered. Otherwise an argument is offered only
// if it is not yet selected and is associated with a diagnosis in DIAGNOSID. Example: selected {5,
// 9} and DIAGNOSID {12}: NRS 7, associated with 12, stays offered; NRS 5 does not.
void PatternSearch::refreshOffered() {
    m_dm.execute(S("delete from syno_id2"));
    if (m_selected.empty()) {
        m_dm.execute(S("insert into syno_id2 (nrs) select distinct nrs from syno_work"));
        return;
    }
    std::vector<int> chosen;
    for (const kb::Argument &r : m_selected)
        chosen.push_back(r.nrs);
    kb::Query insert =
        m_dm.query(S("insert into syno_id2 (nrs) select distinct nrs from syno_work where nrs not in (") +
                   placeholders(chosen.size()) +
                   S(") and nrs in (select a.nrs from assocdata a join diagnosid d on d.nrz=a.nrz)"));
    bindAll(insert, chosen).run();
}

// Counts the DIAG diagnoses whose associations cover every given NRS. Each nrz's matching
// associations are grouped, and the group counts only if its distinct NRS equal the list's size.
// Example [5, 9]: a diagnosis with both counts; one with only 5 reaches 1 and does not. The list's
// values are bound first, then the size for the last "?".
int PatternSearch::diagnosesHavingAll(const std::vector<int> &arguments) {
    kb::Query count =
        m_dm.query(S("select count(*) from (select nrz from assocdata where nrz in (select nrz from diag) "
                     "and nrs in (") +
                   placeholders(arguments.size()) + S(") group by nrz having count(distinct nrs)=?)"));
    return bindAll(count, arguments).bind(static_cast<long long>(arguments.size())).scalar<int>();
}

// Keeps the diagnoses whose selection=1 associations cover as many distinct arguments as are
// selected. The marks in assocdata decide which arguments those are; the vector supplies only its
// size. select marks the new argument and remove clears the removed one before this runs.
void PatternSearch::rebuildDiagnosid(const std::vector<int> &arguments) {
    m_dm.execute(S("delete from diagnosid "));
    m_dm
        .query(S(
            "insert into diagnosid (nrz) SELECT assocdata.nrz FROM assocdata  WHERE selection=1 GROUP BY NRZ "
            "HAVING count(distinct nrs)=?1"))
        .bind(static_cast<long long>(arguments.size()))
        .run();
}

std::vector<kb::Argument> PatternSearch::argumentRows() {
    return readArgumentRows(m_dm, m_arguments.shown());
}

// select relies on this: an argument the list does not return for its NRS cannot be selected.
std::optional<kb::Argument> PatternSearch::firstOfferedRow(int nrs) {
    const std::vector<kb::Argument> rows =
        readArgumentRows(m_dm.query(m_arguments.firstRowWhere(S("syno_work.nrs"))).bind(nrs));
    return rows.empty() ? std::nullopt : std::optional<kb::Argument>(rows.front());
}

// Resets the list after every change. It also closes the side list when its diagnosis is no longer
// among the listed diagnoses.
void PatternSearch::afterChange() {
    m_arguments.reset();
    if (m_side) {
        const std::vector<kb::Diagnosis> listed = diagnoses();
        if (std::none_of(listed.begin(), listed.end(),
                         [&](const kb::Diagnosis &d) { return d.nrz == *m_side; }))
            m_side.reset();
    }
}

// Refuses an argument that is not offered, then one that would leave no diagnosis. The row joins
// m_selected before the transaction because refreshOffered reads m_selected to leave out chosen
// arguments. If the transaction fails, the row is taken out again.
bool PatternSearch::select(const kb::Argument &row) {
    if (!firstOfferedRow(row.nrs))
        return false;
    std::vector<int> arguments;
    for (const kb::Argument &r : m_selected)
        arguments.push_back(r.nrs);
    arguments.push_back(row.nrs);
    // Checked before anything is written: a selection that leaves no diagnosis changes nothing.
    if (diagnosesHavingAll(arguments) == 0)
        return false;
    m_selected.push_back(row);
    const bool done = m_dm.inTransaction([&] {
        m_dm.query(S("update assocdata set selection=1 where (nrz in (select nrz from diag)) and "
                     "assocdata.nrs=?1"))
            .bind(row.nrs)
            .run();
        rebuildDiagnosid(arguments);
        refreshOffered();
    });
    if (!done) {
        m_selected.pop_back();
        return false;
    }
    afterChange();
    return true;
}

// An NRS not selected returns false. Removing the last selected argument runs restart instead.
// Otherwise the argument is erased before the transaction, because refreshOffered reads
// m_selected. On failure it is reinserted at its old position, so the selection order is kept.
bool PatternSearch::remove(int nrs) {
    const auto at = std::find_if(m_selected.begin(), m_selected.end(),
                                 [&](const kb::Argument &r) { return r.nrs == nrs; });
    if (at == m_selected.end())
        return false;
    if (m_selected.size() < 2) {
        restart();
        return true;
    }
    const kb::Argument removed = *at;
    const auto position = m_selected.erase(at);
    std::vector<int> arguments;
    for (const kb::Argument &r : m_selected)
        arguments.push_back(r.nrs);
    const bool done = m_dm.inTransaction([&] {
        m_dm.query(S("update assocdata set selection=0 where assocdata.nrs=?1")).bind(nrs).run();
        rebuildDiagnosid(arguments);
        refreshOffered();
    });
    if (!done) {
        m_selected.insert(position, removed);
        return false;
    }
    afterChange();
    return true;
}

void PatternSearch::restart() {
    // The memory state is cleared before resetLists, so its refreshOffered offers every argument
    // again.
    m_side.reset();
    m_selected.clear();
    resetLists();
}

void PatternSearch::toggle() {
    // Flipped before the transaction because fillWorkTables reads it, and flipped back if the
    // transaction fails. DIAGNOSID and the selection marks are left alone: the diagnoses stay, and
    // only the offered names change.
    m_full = !m_full;
    const bool done = m_dm.inTransaction([&] {
        fillWorkTables();
        refreshOffered();
    });
    if (!done)
        m_full = !m_full;
    afterChange();
}

std::vector<kb::Diagnosis> PatternSearch::diagnoses() {
    // With no selection the list is empty, whatever DIAGNOSID holds.
    if (m_selected.empty())
        return {};
    return diagnosidRows(m_dm);
}

// Only a listed diagnosis can be opened. Otherwise m_side keeps its value.
bool PatternSearch::openSide(int nrz) {
    const std::vector<kb::Diagnosis> listed = diagnoses();
    if (std::none_of(listed.begin(), listed.end(), [&](const kb::Diagnosis &d) { return d.nrz == nrz; }))
        return false;
    m_side = nrz;
    return true;
}

// Lists the side diagnosis's arguments that are not selected (selection=0), have a nonzero
// confirmation power and are in syno_id, strongest power first. The join with syno_id applies the
// same name filter that toggle controls.
std::vector<SideRow> PatternSearch::sideRows() {
    std::vector<SideRow> out;
    if (!m_side)
        return out;
    // Ties in power keep the language's order of the names.
    m_dm
        .query(S(
            "select distinct a.nrs, s.sympe, a.pce_ref, p.pce_bmp, a.cont_pc, s.sym_sortnr from assocdata a "
            "join diag d on a.nrz=d.nrz join sym s on a.nrs=s.nrs left join pc_pe_bmp p on "
            "a.pce_ref=p.pce_ref "
            "join syno_id y on y.nrs=a.nrs where a.nrz=?1 and a.selection=0 and a.cont_pc<>0 "
            "order by a.cont_pc desc, s.sym_sortnr, s.sympe"))
        .bind(*m_side)
        .run([&](const kb::Statement &r) {
            // Columns: NRS, name, pce_ref, picture bytes, cont_pc; the sort number is read only
            // for the ordering.
            out.push_back({r.columnInt(0), text(r, 1), text(r, 2), QByteArray::fromStdString(r.columnText(3)),
                           r.columnDouble(4)});
        });
    return out;
}

} // namespace zembro::lecture
