#pragma once
#include "consult/caserecord.h"
#include "consult/startlists.h"
#include "widgets/context.h"

#include <QDialog>
#include <array>
#include <vector>

class QButtonGroup;
class QProgressBar;
class QRadioButton;
class QTableView;
class GridModel;

// The consultation start: for the diagnosis the tutor chose, the patient kind,
// the course and two first arguments, each limited to what fits the disease and the choices
// before it. START presents the case and opens the consultation.
class ConsultStartWindow : public QDialog {
    Q_OBJECT
public:
    // The owner is the case-selection window; it is hidden while the consultation runs.
    ConsultStartWindow(Context &context, zembro::consult::CaseRecord &record, int nrz, QWidget *owner);

    // Presents the case with the two picked arguments and opens the consultation; both must be
    // picked first.
    void onStart();
    void onStop();

private:
    // Any change of patient or course: the first list anew, both picks cleared.
    void buildFirstList();
    void onFirstRowClicked(const QModelIndex &index);
    void onSecondRowClicked(const QModelIndex &index);
    int checkedPatient() const;
    int checkedCourse() const;
    static void fill(GridModel *model, const std::vector<zembro::kb::Argument> &rows);

    Context &m_context;
    zembro::consult::CaseRecord &m_record;
    zembro::consult::StartLists m_lists;
    std::vector<zembro::kb::Argument> m_firstRows;
    std::vector<zembro::kb::Argument> m_secondRows;
    zembro::kb::Argument m_first;
    zembro::kb::Argument m_second;

    std::array<QRadioButton *, 4> m_patients{};
    std::array<QRadioButton *, 4> m_courses{};
    QTableView *m_firstGrid;
    QTableView *m_secondGrid;
    GridModel *m_firstModel;
    GridModel *m_secondModel;
    QProgressBar *m_progress;
};
