#pragma once
#include "engine/quicksearch.h"

#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
}
namespace zembro::shell {
struct Settings;
}

namespace zembro::bayes {

struct ArgumentRow {
    int nrs = 0;
    QString name;
};

// The argument list of the Bayesian window: the arguments of a category under every name of
// the language's synonym table, narrowed by the quick search.
class ArgumentList {
public:
    // The six category buttons, top to bottom: general data, imaging, history, laboratory,
    // physical examination, all.
    static constexpr int categoryCount = 6;

    ArgumentList(kb::DataModule &dm, const shell::Settings &settings);

    void setCategory(int button);
    int category() const { return m_button; }

    const QString &searchText() const { return m_searchText; }
    // Appends a letter and searches; false (letter refused) when nothing would match.
    bool type(const QString &letters);
    // Drops the last letter and searches again, or resets when none are left.
    void backspace();
    // Clears the letters and lists the category again.
    void reset();
    // Up on the first row or Down at the end: searches again, or with no letters lists every
    // synonym of every category.
    void searchAgain();

    std::vector<ArgumentRow> rows();
    const QString &listQuery() const { return m_listQuery; }

private:
    bool search();

    kb::DataModule &m_dm;
    QString m_synonyms;
    engine::QuickSearch m_quickSearch;
    int m_button = 0;
    QString m_listQuery;
    QString m_listQueryBase;
    QString m_shownQuery;
    QString m_searchText;
};

} // namespace zembro::bayes
