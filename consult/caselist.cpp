/*
 * Builds the SQL list of diagnoses a tutor may hide, depending on level and region, and hands it
 * to a SearchableList over DIAG that narrows it by typed letters. The constructor recreates
 * work_view2 from the same base query before the search takes over the statement. rows runs the
 * narrowed query; offers and listQuery use the whole base list.
 */
#include "consult/caselist.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

namespace zembro::consult {

using kb::S;

engine::ListStatement caseListStatement(const kb::Settings &settings) {
    engine::ListStatement statement;
    // A nurse proposes only from the diagnoses common in the region (the consultation's list and
    // the chooser): a case outside them could never be won.
    const QString nurseCommon = settings.user_level == S("Nurse")
                                    ? S(" And ") + kb::commonInRegion(settings.region_field)
                                    : QString();
    // General practice filters on Startup_GP. A nurse elsewhere gets Startup 1 only, plus the
    // common-in-region test. Other levels get Startup 1 or 2.
    if (settings.p_str == S("P_GP"))
        statement.base = S("SELECT nrz, zieke FROM diag WHERE (Startup_GP=1") + nurseCommon + S(")");
    else if (!nurseCommon.isEmpty())
        statement.base =
            S("SELECT nrz, zieke FROM diag WHERE ((Startup<2) And (Startup>0)") + nurseCommon + S(")");
    else
        statement.base = S("SELECT nrz, zieke FROM diag WHERE ((Startup<3) And (Startup>0) )");
    // Marks the base as already holding a WHERE clause, with its condition closed by the final
    // parenthesis.
    statement.baseHasWhere = true;
    statement.order = S("diag_sortnr");
    return statement;
}

CaseList::CaseList(kb::DataModule &dm, const kb::Settings &settings)
    : m_dm(dm), m_search(dm, S("DIAG"), S("zieke"), S("diag_sortnr")) {
    engine::ListStatement statement = caseListStatement(settings);
    m_dm.recreateView(S("work_view2"), QString(), statement.base);
    m_search.setStatement(std::move(statement));
}

QString CaseList::listQuery() const {
    return m_search.statement().base + S(" ORDER BY ") + m_search.statement().order;
}

// After the search accepts the letters, the narrowed query is counted. When it is empty, the
// letters just typed are chopped off the search text, and the search is reset and retyped with the
// rest. For example, "ma" plus "x" giving no row restores "ma".
bool CaseList::type(const QString &letters) {
    if (!m_search.type(letters))
        return false;
    // A name outside the list may hold the letters: they narrow nothing the list shows.
    if (m_dm.readInt(S("select count(*) from (") + m_search.shown() + S(")")) > 0)
        return true;
    const QString kept = m_search.searchText().chopped(letters.size());
    m_search.reset();
    if (!kept.isEmpty())
        m_search.type(kept);
    return false;
}

std::vector<kb::Diagnosis> CaseList::read(const QString &sql) {
    std::vector<kb::Diagnosis> out;
    m_dm.forEachRow(
        sql,
        [&](const kb::Statement &r) {
            // Column 0 is nrz and column 1 is zieke, as every query built above selects them.
            out.push_back({r.columnInt(0), r.columnString(1)});
        },
        " open error, with message : ");
    return out;
}

std::vector<kb::Diagnosis> CaseList::rows() {
    return read(m_search.shown());
}

bool CaseList::offers(int nrz) {
    // Tested against the base query rather than the shown one, so a narrowing search never makes a
    // listed diagnosis look absent.
    return m_dm.query(S("select count(*) from (") + m_search.statement().base + S(") where nrz=?1"))
               .bind(nrz)
               .scalar<int>() > 0;
}

} // namespace zembro::consult
