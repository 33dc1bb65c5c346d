#pragma once
#include "engine/searchablelist.h"

#include <QString>
#include <vector>

namespace zembro::kb {
class DataModule;
struct Settings;
} // namespace zembro::kb

namespace zembro::consult {

struct ChosenDiagnosis {
    int nrz = 0;
    QString name;
};

// The diagnosis chooser: when a question fitted no sensible hypothesis the
// student names the diagnosis they had in mind. First an explanation, then, after "ok", the
// diagnoses of the level to choose from with the quick search.
class DiagnosisChooser {
public:
    DiagnosisChooser(kb::DataModule &dm, const kb::Settings &settings);

    // Message 215 split after its first full stop: that sentence, an empty line, the rest.
    QString explanation() const { return m_explanation; }
    // The second stage, reached by the first ok(): the list is open.
    bool choosing() const { return m_choosing; }
    // First stage to second: the list of the level opens.
    void ok();
    engine::SearchableList &search() { return m_search; }
    // The list as shown; empty before the first ok(). A nurse sees only the diagnoses whose
    // prior in the region reaches nurse_lim.
    std::vector<ChosenDiagnosis> rows();
    // Whether the unsearched list of this level holds the diagnosis.
    bool offers(int nrz);

private:
    kb::DataModule &m_dm;
    engine::SearchableList m_search;
    engine::ListStatement m_statement;
    QString m_explanation;
    bool m_choosing = false;
};

// The explanation text of the chooser from message 215; without a full stop the first
// paragraph is empty.
QString splitAfterFirstSentence(const QString &message);

} // namespace zembro::consult
