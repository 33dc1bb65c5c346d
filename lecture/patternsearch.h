#pragma once
#include "engine/searchablelist.h"
#include "lecture/lecturelists.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace zembro::kb {
class DataModule;
struct Settings;
} // namespace zembro::kb

namespace zembro::lecture {

// An argument of a diagnosis's side list.
struct SideRow {
    int nrs = 0;
    QString name;
    QString pceRef;
    QByteArray picture;
    double contPc = 0;
};

// The diagnoses in DIAGNOSID, whoever wrote it last, by the language's order; empty when the
// table does not exist yet.
std::vector<kb::Diagnosis> diagnosidRows(kb::DataModule &dm);

// The pattern search: the diagnoses having every selected argument, the arguments still worth
// adding, and a diagnosis's side list. Its state lives in the working tables syno_org,
// syno_work, syno_id, syno_id2, DIAGNOSID and ASSOCDATA.selection, which it takes over when
// made.
class PatternSearch {
public:
    PatternSearch(kb::DataModule &dm, const kb::Settings &settings);

    // The argument list: the offered rows of syno_work, searchable among themselves.
    engine::SearchableList &argumentSearch() { return m_arguments; }
    std::vector<kb::Argument> argumentRows();
    // The first offered row of an argument in the unsearched list, as a double click there
    // would pick it; nullopt when the argument is not offered.
    std::optional<kb::Argument> firstOfferedRow(int nrs);

    // Adds an offered argument under the name of its row. False, with nothing changed, when
    // the argument is not offered or no diagnosis has it with the arguments already selected.
    bool select(const kb::Argument &row);
    // Drops a selected argument; with only one selected, the search restarts. False when the
    // argument is not selected.
    bool remove(int nrs);
    // Back to no selection, the side list closed, the data mode kept.
    void restart();
    // Switches between full data and compact data (no category above 3); the selection and
    // its diagnoses stay.
    void toggle();

    bool fullData() const { return m_full; }
    const std::vector<kb::Argument> &selected() const { return m_selected; }
    std::vector<kb::Diagnosis> diagnoses();

    // Opens the side list of a listed diagnosis: its unselected offered-data arguments that
    // confirm, strongest first. False, with nothing changed, for a diagnosis not listed.
    bool openSide(int nrz);
    void closeSide() { m_side.reset(); }
    std::optional<int> sideDiagnosis() const { return m_side; }
    std::vector<SideRow> sideRows();

private:
    void resetLists();
    void fillWorkTables();
    // syno_id2 := the arguments still worth adding, all of syno_work while nothing is selected.
    void refreshOffered();
    // DIAGNOSID := the diagnoses associated with every argument of the list.
    void rebuildDiagnosid(const std::vector<int> &arguments);
    int diagnosesHavingAll(const std::vector<int> &arguments);
    void afterChange();

    kb::DataModule &m_dm;
    QString m_synonyms;
    engine::SearchableList m_arguments;
    std::vector<kb::Argument> m_selected;
    std::optional<int> m_side;
    bool m_full = true;
};

} // namespace zembro::lecture
