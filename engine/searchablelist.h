#pragma once
#include "engine/quicksearch.h"

#include <QString>

namespace zembro::kb {
class DataModule;
}

namespace zembro::engine {

// A list's statement in its three parts, kept apart so that a search can put its own filter
// and order in between: base (SELECT ... FROM ... [WHERE ...]), whether the base already has
// a WHERE clause, and the order of the unsearched list (without "ORDER BY").
struct ListStatement {
    QString base;
    bool baseHasWhere = false;
    QString order;
};

// Every list a student types into: typed letters narrow the list to the rows whose name
// contains them, ranked by where the match starts, then by the list's sort column.
class SearchableList {
public:
    // table and nameColumn name the rows the quick search marks; sortColumn breaks ties.
    SearchableList(kb::DataModule &dm, QString table, QString nameColumn, QString sortColumn);

    // A new statement; the letters are cleared.
    void setStatement(ListStatement statement);
    // What a search again with no letters lists (the Bayesian list's every synonym); empty:
    // the statement itself.
    void setEverything(QString statement) { m_everything = std::move(statement); }
    // Only rows meeting the condition are searched: those the statement can show.
    void restrictTo(QString condition) { m_quickSearch.restrictTo(std::move(condition)); }

    const QString &searchText() const { return m_searchText; }
    // Appends letters and searches; false (letters refused, nothing changed) when no row
    // would match.
    bool type(const QString &letters);
    // Drops the last letter and searches again, or resets when none are left.
    void backspace();
    // Clears the letters and lists the statement again.
    void reset();
    // Up on the first row or Down at the end: searches again, or with no letters lists
    // everything.
    void searchAgain();

    // The statement to show now.
    const QString &shown() const { return m_shown; }
    // The unsearched statement's first row whose column equals the value bound as ?1.
    QString firstRowWhere(const QString &column) const;
    const ListStatement &statement() const { return m_statement; }

private:
    bool search();
    QString unsearched() const;

    QuickSearch m_quickSearch;
    QString m_table;
    QString m_sortColumn;
    ListStatement m_statement;
    QString m_everything;
    QString m_shown;
    QString m_searchText;
};

} // namespace zembro::engine
