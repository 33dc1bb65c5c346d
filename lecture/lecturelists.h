#pragma once
#include "engine/searchablelist.h"
#include "kb/domain.h"
#include "kb/query.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace zembro::kb {
class DataModule;
struct Settings;
} // namespace zembro::kb

namespace zembro::lecture {

// The rows (NRS, name) of an argument list's statement: the list as shown, or a statement with
// its values bound; both read their rows alike.
std::vector<kb::Argument> readArgumentRows(kb::DataModule &dm, const QString &sql);
std::vector<kb::Argument> readArgumentRows(kb::Query query);

// One association as a detail list shows it; name is the row's text (the argument's name in
// a diagnosis's list, the diagnosis's in an argument's).
struct AssociationRow {
    int nrz = 0;
    int nrs = 0;
    QString name;
    QString pceRef;
    QByteArray picture;
    double contPc = 0;
    double contPe = 0;
    double contSens = 0;
};

// The labels of the association pop-up; the defaults are the English ones the command line prints.
struct PopupLabels {
    QString diagnosis = QStringLiteral("Diagnose");
    QString argument = QStringLiteral("Symptom");
    QString sensitivity = QStringLiteral("Sensitivity");
    QString confirmation = QStringLiteral("Conf.Power");
    QString exclusion = QStringLiteral("Excl.Power");
};
// The labels in the chosen language (texts 594 to 598).
PopupLabels popupLabels(kb::DataModule &dm);

// The pop-up of an association: seven lines, "." as decimal separator.
QString associationPopup(const QString &diagnosis, const QString &argument, const AssociationRow &row,
                         const PopupLabels &labels = {});

// The lecture browser's four lists: every diagnosis with its arguments, every
// argument name with its diagnoses. Both master lists take the quick search.
class LectureLists {
public:
    LectureLists(kb::DataModule &dm, const kb::Settings &settings);

    engine::SearchableList &diagnosisSearch() { return m_diagnoses; }
    engine::SearchableList &argumentSearch() { return m_arguments; }

    std::vector<kb::Diagnosis> diagnosisRows();
    // Every name and synonym of every argument but the group arguments.
    std::vector<kb::Argument> argumentRows();
    // The unsearched argument list's first row of an argument; nullopt when it is not listed.
    std::optional<kb::Argument> firstArgumentRow(int nrs);
    std::optional<kb::Diagnosis> diagnosis(int nrz);

    // A diagnosis's arguments without the patient kinds (TTYPE 0), by the language's order.
    std::vector<AssociationRow> argumentsOf(int nrz);
    // An argument's diagnoses, by the language's order.
    std::vector<AssociationRow> diagnosesOf(int nrs);

private:
    std::vector<AssociationRow> associations(kb::Query query);

    kb::DataModule &m_dm;
    QString m_synonyms;
    engine::SearchableList m_diagnoses;
    engine::SearchableList m_arguments;
};

} // namespace zembro::lecture
