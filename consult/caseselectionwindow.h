#pragma once
#include "consult/caserecord.h"
#include "consult/caseselection.h"
#include "widgets/context.h"

#include <QDialog>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QPropertyAnimation;
class GridModel;
class MatchDelegate;

// The case selection, first window of the consultation mode: the diagnoses the
// tutor may hide, and three ways to start: choose one, draw a random case, or load a saved
// consultation. It stays open so that consultations follow one another until STOP.
class CaseSelectionWindow : public QDialog {
    Q_OBJECT
public:
    CaseSelectionWindow(Context &context, QWidget *owner);
    ~CaseSelectionWindow() override;

    // Starts the checked way: the chosen diagnosis, a random case or a saved consultation.
    void onStart();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void refreshList();
    void onWayChanged();
    void onRowClicked(const QModelIndex &index);
    // Opens the consultation window for a random or loaded case, this window's bar moving.
    void openConsultation();
    // Back to the initial state: the whole list, Choose checked, nothing picked.
    void resetAfterAction();

    Context &m_context;
    zembro::consult::CaseRecord m_record;
    zembro::consult::CaseSelection m_selection;
    std::vector<zembro::kb::Diagnosis> m_rows;

    QTableView *m_grid;
    GridModel *m_model;
    MatchDelegate *m_match;
    QLabel *m_count;
    QLabel *m_searchLabel;
    QLabel *m_hint;
    QLabel *m_picked;
    QPropertyAnimation *m_blink;
    QRadioButton *m_choose;
    QRadioButton *m_random;
    QRadioButton *m_load;
    QPushButton *m_start;
    QProgressBar *m_progress;
};
