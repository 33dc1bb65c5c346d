#pragma once
#include "engine/searchablelist.h"

#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
struct Settings;
} // namespace zembro::kb

namespace zembro::consult {

struct ListItem {
    int number = 0; // NRS of an argument, NRZ of a diagnosis
    QString name;
};

// The consultation window's right list: the arguments that may be asked by category, or the
// diagnoses that may be proposed, narrowed by the quick search.
class ConsultList {
public:
    enum Category {
        History = 1,
        Imaging = 2,
        Examination = 3,
        AllInDetail = 4,
        Laboratory = 5,
        Diagnoses = 6
    };

    ConsultList(kb::DataModule &dm, const kb::Settings &settings);

    // Lists a category; the typed letters are cleared.
    void setCategory(Category category);
    Category category() const { return m_category; }

    engine::SearchableList &search() { return *m_search; }
    // Appends typed letters; false, with the letters dropped again, when no name holds them.
    // Letters that match only names outside the list show the whole list again.
    bool type(const QString &letters);
    std::vector<ListItem> rows();

private:
    kb::DataModule &m_dm;
    const kb::Settings &m_settings;
    // The quick search marks the table the list reads: SYM, the synonyms or DIAG.
    engine::SearchableList m_sym;
    engine::SearchableList m_synonyms;
    engine::SearchableList m_diagnoses;
    engine::SearchableList *m_search = &m_synonyms;
    Category m_category = AllInDetail;
};

} // namespace zembro::consult
