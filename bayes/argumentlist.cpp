#include "bayes/argumentlist.h"

#include "kb/datamodule.h"
#include "kb/statement.h"
#include "shell/settings.h"

namespace zembro::bayes {

namespace {
// TTYPE filters of the category buttons; general data also takes the codes above 5.
const char *const firstFilter[ArgumentList::categoryCount] = {"TTYPE<2", "TTYPE=5", "TTYPE=2", "TTYPE=4", "TTYPE=3",
                                                               "TTYPE>=0"};
const char *const secondFilter[ArgumentList::categoryCount] = {"TTYPE>5", "TTYPE=5", "TTYPE=2", "TTYPE=4", "TTYPE=3",
                                                                "TTYPE>=0"};
} // namespace

ArgumentList::ArgumentList(kb::DataModule &dm, const shell::Settings &settings)
    : m_dm(dm), m_synonyms(settings.syno_str), m_quickSearch(dm, settings.syno_str)
{
}

void ArgumentList::setCategory(int button)
{
    m_button = std::clamp(button, 0, categoryCount - 1);
    const QString &s = m_synonyms;
    m_listQuery = QStringLiteral("SELECT ") + s + QStringLiteral(".NRS, ") + s + QStringLiteral(".SYMPE FROM ") + s +
                  QStringLiteral(" INNER JOIN SYM ON ") + s + QStringLiteral(".NRS = SYM.NRS WHERE (((SYM.EXPAND)=0) AND ((SYM.") +
                  QString::fromLatin1(firstFilter[m_button]) + QStringLiteral(") OR (SYM.") +
                  QString::fromLatin1(secondFilter[m_button]) + QStringLiteral("))) ORDER BY SORTNR");
    m_listQueryBase = engine::cutBeforeOrder(m_listQuery);
    m_shownQuery = m_listQuery;
    m_dm.recreate_view(QStringLiteral("WORK_VIEW2"), QString(), m_listQueryBase);
    m_searchText.clear();
}

bool ArgumentList::search()
{
    if (m_searchText.isEmpty()) {
        m_shownQuery = QStringLiteral("select nrs,sympe from ") + m_synonyms + QStringLiteral(" order by sortnr");
        return true;
    }
    if (!m_quickSearch.mark(m_searchText))
        return false;
    m_shownQuery = m_listQueryBase + m_quickSearch.markedClause();
    return true;
}

bool ArgumentList::type(const QString &letters)
{
    m_searchText += letters;
    if (search())
        return true;
    m_searchText.chop(letters.size());
    return false;
}

void ArgumentList::backspace()
{
    m_searchText.chop(1);
    if (m_searchText.isEmpty())
        reset();
    else
        search();
}

void ArgumentList::reset()
{
    m_searchText.clear();
    m_shownQuery = m_listQuery;
}

void ArgumentList::searchAgain() { search(); }

std::vector<ArgumentRow> ArgumentList::rows()
{
    std::vector<ArgumentRow> out;
    m_dm.forEachRow(m_shownQuery, [&](const kb::Statement &r) {
        out.push_back({r.columnInt(0), QString::fromStdString(r.columnText(1))});
    });
    return out;
}

} // namespace zembro::bayes
