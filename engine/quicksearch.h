#pragma once
#include <QString>

namespace zembro::kb {
class DataModule;
}

namespace zembro::engine {

// The quick search of a list: typed letters narrow a table's rows to the names that contain
// them, ranked through the scratch column TELLER by where the match starts, a whole name first.
class QuickSearch {
public:
    QuickSearch(kb::DataModule &dm, QString table, QString nameColumn = QStringLiteral("sympe"));

    // Marks the matching rows with their rank, case and accents aside ("cephalee" finds
    // "Céphalée"): twice the 1-based position of the text in their name, one less when the text
    // is the whole name; clears TELLER elsewhere. False, with nothing changed, when no row
    // matches.
    bool mark(const QString &text);

    // A condition on the table's rows that the list shows (empty: all rows); letters found
    // only in hidden rows must be refused, not accepted with an empty list.
    void restrictTo(QString condition) { m_restriction = std::move(condition); }

private:
    kb::DataModule &m_dm;
    QString m_table;
    QString m_nameColumn;
    QString m_restriction;
};

} // namespace zembro::engine
