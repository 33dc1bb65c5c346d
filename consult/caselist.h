#pragma once
#include "engine/searchablelist.h"
#include "kb/domain.h"

#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
struct Settings;
} // namespace zembro::kb

namespace zembro::consult {

// The diagnoses a tutor may hide for the level and region: in general practice those seen
// there, for nurses the common ones with at least the nurse limit as regional prior, for
// doctors the common and the rarer ones.
engine::ListStatement caseListStatement(const kb::Settings &settings);

// The case-selection list, narrowed by the quick search.
class CaseList {
public:
    CaseList(kb::DataModule &dm, const kb::Settings &settings);

    // The whole list in catalogue order.
    QString listQuery() const;
    const engine::SearchableList &search() const { return m_search; }
    engine::SearchableList &search() { return m_search; }
    // Appends typed letters; false, with the letters dropped again, when no listed name holds
    // them.
    bool type(const QString &letters);
    void backspace() { m_search.backspace(); }
    void reset() { m_search.reset(); }
    void searchAgain() { m_search.searchAgain(); }

    std::vector<kb::Diagnosis> rows();
    // Whether the whole list holds the diagnosis.
    bool offers(int nrz);

private:
    std::vector<kb::Diagnosis> read(const QString &sql);

    kb::DataModule &m_dm;
    engine::SearchableList m_search;
};

} // namespace zembro::consult
