/*
 * Builds the SQL a list shows from its three-part statement. With no letters it is the statement
 * in its own order; with letters it is the base filtered to the rows QuickSearch marked, ordered
 * by their TELLER rank and then the sort column. Letters that match nothing are taken back, so
 * shown() keeps the last list that had rows.
 */
#include "engine/searchablelist.h"

namespace zembro::engine {

// m_quickSearch is declared before m_table, so it gets its copy of table before table is moved
// into m_table.
SearchableList::SearchableList(kb::DataModule &dm, QString table, QString nameColumn, QString sortColumn)
    : m_quickSearch(dm, table, std::move(nameColumn)), m_table(std::move(table)),
      m_sortColumn(std::move(sortColumn)) {}

QString SearchableList::unsearched() const {
    return m_statement.order.isEmpty() ? m_statement.base
                                       : m_statement.base + QStringLiteral(" ORDER BY ") + m_statement.order;
}

QString SearchableList::firstRowWhere(const QString &column) const {
    return m_statement.base +
           (m_statement.baseHasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + column +
           QStringLiteral("=?1") + QStringLiteral(" order by ") + m_statement.order +
           QStringLiteral(" limit 1");
}

void SearchableList::setStatement(ListStatement statement) {
    m_statement = std::move(statement);
    reset();
}

bool SearchableList::search() {
    if (m_searchText.isEmpty()) {
        m_shown = m_everything.isEmpty() ? unsearched() : m_everything;
        return true;
    }
    if (!m_quickSearch.mark(m_searchText))
        return false;
    // For table "sym" and sort column "sympe" the tail reads " where sym.teller>0 order by
    // sym.teller,sympe".
    m_shown = m_statement.base +
              (m_statement.baseHasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + m_table +
              QStringLiteral(".teller>0 order by ") + m_table + QStringLiteral(".teller,") + m_sortColumn;
    return true;
}

bool SearchableList::type(const QString &letters) {
    m_searchText += letters;
    if (search())
        return true;
    m_searchText.chop(letters.size());
    return false;
}

void SearchableList::backspace() {
    // chop(1) on empty text does nothing, so a backspace with no letters also resets.
    m_searchText.chop(1);
    if (m_searchText.isEmpty())
        reset();
    else
        search();
}

void SearchableList::reset() {
    m_searchText.clear();
    m_shown = unsearched();
}

void SearchableList::searchAgain() {
    search();
}

} // namespace zembro::engine
