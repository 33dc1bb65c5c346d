#pragma once
#include "engine/searchablelist.h"
#include "kb/domain.h"

#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
struct Settings;
} // namespace zembro::kb

namespace zembro::bayes {

// The argument list of the Bayesian window: the arguments of a category under every name of
// the language's synonym table, narrowed by the quick search.
class ArgumentList {
public:
    // The six category buttons, top to bottom: general data, imaging, history, laboratory,
    // physical examination, all.
    static constexpr int categoryCount = 6;

    ArgumentList(kb::DataModule &dm, const kb::Settings &settings);

    // Lists a category; the typed letters are cleared.
    void setCategory(int button);
    int category() const { return m_button; }

    engine::SearchableList &search() { return m_search; }
    const engine::SearchableList &search() const { return m_search; }
    std::vector<kb::Argument> rows();

private:
    kb::DataModule &m_dm;
    QString m_synonyms;
    engine::SearchableList m_search;
    int m_button = 0;
};

} // namespace zembro::bayes
