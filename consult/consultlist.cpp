/*
 * Builds the SQL behind the consultation window's right list for each category, points the quick
 * search at the SearchableList over the matching table, and reads the shown rows back as number
 * and name pairs. setCategory recreates the connection-lifetime view args_view from the
 * statement's base and then hands the statement to the chosen search. type and rows then work on
 * whatever that search currently shows.
 */
#include "consult/consultlist.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

namespace zembro::consult {

using kb::S;

namespace {

// The condition of a category's arguments; literal, since the quick search extends the text.
const char *categoryCondition(ConsultList::Category category) {
    // The returned text closes the parenthesis opened by "where (" in setCategory; Imaging falls
    // to the default branch, as does any other value.
    switch (category) {
    case ConsultList::History:
        return "sym.TTYPE=2 )";
    case ConsultList::Examination:
        return "sym.TTYPE=3 )";
    default:
        return "sym.TTYPE=5 )";
    }
}

} // namespace

ConsultList::ConsultList(kb::DataModule &dm, const kb::Settings &settings)
    : m_dm(dm), m_settings(settings), m_sym(dm, S("sym"), S("sympe"), S("sym_sortnr")),
      m_synonyms(dm, settings.syno_str, S("sympe"), S("sortnr")),
      m_diagnoses(dm, S("DIAG"), S("zieke"), S("diag_sortnr")) {}

void ConsultList::setCategory(Category category) {
    m_category = category;
    engine::ListStatement statement;
    const QString &s = m_settings.syno_str;
    switch (category) {
    case History:
    case Examination:
    case Imaging:
        statement = {
            S("select nrs,SYMPE,TELLER from  sym   where (not nrs in (select nrsarg from expands)  and ") +
                S(categoryCondition(category)),
            true, S("sym.sym_sortnr")};
        // The first three categories read SYM, so the SYM search narrows them.
        m_search = &m_sym;
        break;
    // Laboratory keeps TTYPE 4 arguments numbered below 3000, again leaving out those listed as
    // nrsarg in expands.
    case Laboratory:
        statement = {
            S("select nrs,SYMPE,TELLER from  sym   where (not nrs in (select nrsarg from expands)  and "
              "sym.TTYPE=4   AND (sym.nrs<3000))"),
            true, S("sym.sym_sortnr")};
        m_search = &m_sym;
        break;
    case AllInDetail:
        // Every argument under each of its names; group arguments are left out, so that their
        // detailed children are asked one by one.
        statement = {S("SELECT ") + s + S(".NRS, ") + s + S(".SYMPE, ") + s + S(".TELLER, SYM.TTYPE FROM (") +
                         s + S(" INNER JOIN SYM ON ") + s + S(".NRS = SYM.NRS) where not ") + s +
                         S(".NRS in (select nrsexp from Expands)"),
                     true, s + S(".SORTNR")};
        // The columns come from the synonym table named by settings.syno_str, so the synonym
        // search narrows this list.
        m_search = &m_synonyms;
        break;
    case Diagnoses:
        // Nurses see only the diagnoses that kb::commonInRegion allows for their region field;
        // other levels see all of DIAG.
        if (m_settings.user_level == S("Nurse"))
            statement = {S("SELECT nrz, zieke,TELLER FROM DIAG WHERE ") +
                             kb::commonInRegion(m_settings.region_field),
                         true, S("DIAG_SORTNR")};
        else
            statement = {S("SELECT DIAG.NRZ, DIAG.ZIEKE,TELLER FROM DIAG"), false, S("DIAG_SORTNR")};
        m_search = &m_diagnoses;
        break;
    }
    // The view is built from statement.base here, before the statement is moved into the search on
    // the next line.
    m_dm.recreateView(S("args_view"), QString(), statement.base, kb::DataModule::Lifetime::Connection);
    m_search->setStatement(std::move(statement));
}

// Example: letters found only in diagnoses outside the region condition pass the search's own
// check, but the shown query counts zero rows, so reset brings back the whole list.
bool ConsultList::type(const QString &letters) {
    if (!m_search->type(letters))
        return false;
    if (m_dm.readInt(S("select count(*) from (") + m_search->shown() + S(")")) == 0)
        m_search->reset();
    return true;
}

// Only column 0 as the number and column 1 as the name are kept; TELLER and TTYPE are ignored.
std::vector<ListItem> ConsultList::rows() {
    std::vector<ListItem> out;
    m_dm.forEachRow(
        m_search->shown(),
        [&](const kb::Statement &r) {
            out.push_back({r.columnInt(0), r.columnString(1)});
        },
        " open error, with message : ");
    return out;
}

} // namespace zembro::consult
