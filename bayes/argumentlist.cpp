/*
 * Builds the statements behind the argument list and reads its rows. The constructor gives the
 * quick search a statement over the whole synonym table in sortnr order. setCategory replaces it
 * with a join of that table to SYM, keeping rows with EXPAND 0 that pass the button's pair of
 * TTYPE filters. rows reads back whatever the search currently shows.
 */
#include "bayes/argumentlist.h"

#include "kb/datamodule.h"
#include "kb/statement.h"

#include "kb/settings.h"
#include <algorithm>

namespace zembro::bayes {

namespace {
// TTYPE filters of the category buttons; general data also takes the codes above 5.
const char *const firstFilter[ArgumentList::categoryCount] = {"TTYPE<2", "TTYPE=5", "TTYPE=2",
                                                              "TTYPE=4", "TTYPE=3", "TTYPE>=0"};
// Only the first pair differs, so general data lists TTYPE below 2 or above 5; every other button
// repeats its one filter in both places.
const char *const secondFilter[ArgumentList::categoryCount] = {"TTYPE>5", "TTYPE=5", "TTYPE=2",
                                                               "TTYPE=4", "TTYPE=3", "TTYPE>=0"};
} // namespace

ArgumentList::ArgumentList(kb::DataModule &dm, const kb::Settings &settings)
    : m_dm(dm), m_synonyms(settings.syno_str),
      m_search(dm, settings.syno_str, QStringLiteral("sympe"), QStringLiteral("sortnr")) {
    m_search.setEverything(QStringLiteral("select nrs,sympe from ") + m_synonyms +
                           QStringLiteral(" order by sortnr"));
}

void ArgumentList::setCategory(int button) {
    // An out-of-range button goes to the nearest end: -1 lists general data and 9 lists all.
    m_button = std::clamp(button, 0, categoryCount - 1);
    const QString &s = m_synonyms;
    engine::ListStatement statement;
    statement.base = QStringLiteral("SELECT ") + s + QStringLiteral(".NRS, ") + s +
                     QStringLiteral(".SYMPE FROM ") + s + QStringLiteral(" INNER JOIN SYM ON ") + s +
                     QStringLiteral(".NRS = SYM.NRS WHERE (((SYM.EXPAND)=0) AND ((SYM.") +
                     QString::fromLatin1(firstFilter[m_button]) + QStringLiteral(") OR (SYM.") +
                     QString::fromLatin1(secondFilter[m_button]) + QStringLiteral(")))");
    statement.baseHasWhere = true;
    statement.order = QStringLiteral("SORTNR");
    m_dm.recreateView(QStringLiteral("WORK_VIEW2"), QString(), statement.base);
    m_search.setStatement(std::move(statement));
}

std::vector<kb::Argument> ArgumentList::rows() {
    std::vector<kb::Argument> out;
    // Column 0 becomes the argument's number and column 1 its name, in the order of the shown
    // statement.
    m_dm.forEachRow(m_search.shown(), [&](const kb::Statement &r) {
        out.push_back({r.columnInt(0), r.columnString(1)});
    });
    return out;
}

} // namespace zembro::bayes
