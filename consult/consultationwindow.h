#pragma once
#include "consult/caserecord.h"
#include "consult/consultation.h"
#include "consult/consultlist.h"
#include "consult/tutor.h"
#include "consult/tutorwindows.h"
#include "widgets/context.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <array>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QPropertyAnimation;
class GridModel;
class MatchDelegate;

// The consultation window: the student works on the hidden case, sees what
// is known so far and what may still be asked, by category, and may look at the power table,
// remove the last argument, save the consultation and end it with its history.
class ConsultationWindow : public QDialog {
    Q_OBJECT
public:
    ConsultationWindow(Context &context, zembro::consult::CaseRecord &record, QWidget *owner);
    ~ConsultationWindow() override;

    // Enters the case while progress gets 10 to 70 (the caller's bar). False, after the data
    // layer's report, when the case could not be entered: nothing is shown.
    bool startConsultation(const std::function<void(int)> &progress);
    // The same with the caller's bar moving (repainted as it goes) and the callers taking no
    // clicks, keys or close requests until it is done; the bar is hidden again.
    bool startConsultation(QProgressBar *callerBar, const QList<QWidget *> &callers);

    // Removes the last asked argument; the start arguments stay.
    void onRemoveLast();
    // Double click or Enter in the right list: asks the argument of the current row, or
    // proposes the diagnosis of the current row.
    void askCurrentRow();
    // Double click in the power table: asks the argument of that row.
    void askPowerRow(int row);
    // Shows the most probable diagnoses against their cutoffs.
    void onCutoff();
    // Saves the consultation in the program's folder, to be loaded again later.
    void onSave();
    // Switches between the power table and the entered arguments.
    void onPowerTable();
    // Ends the consultation, with its history when the student wants it.
    void onStop();
    bool isBuildingPowerTable() const { return m_building; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // The right list for the checked category, from its first row with its letters cleared.
    void onCategoryChanged();
    void refreshList();
    void refreshEntered();
    void refreshPowerTable();
    void openGraph();
    void setPowerView(bool on);
    // After a question: the power table put away, the list anew.
    void questionAsked();

    Context &m_context;
    zembro::consult::CaseRecord &m_record;
    zembro::consult::Consultation m_consultation;
    zembro::consult::ConsultList m_list;
    TutorWindows m_tutorWindows;
    zembro::consult::Tutor m_tutor;
    std::vector<zembro::consult::ListItem> m_rows;
    std::vector<zembro::engine::PowerRow> m_powerRows;
    bool m_powerView = false;
    bool m_building = false;
    bool m_ended = false;

    std::array<QRadioButton *, 6> m_categories{};
    QTableView *m_enteredGrid;
    QTableView *m_listGrid;
    QTableView *m_powerGrid;
    GridModel *m_enteredModel;
    GridModel *m_listModel;
    GridModel *m_powerModel;
    MatchDelegate *m_match;
    QLabel *m_argumentsLabel;
    QLabel *m_diagnosesLabel;
    QLabel *m_budgetLabel;
    QLabel *m_searchLabel;
    QLabel *m_hint;
    QPropertyAnimation *m_blink;
    QPushButton *m_powerButton;
    QPushButton *m_removeButton;
    QPushButton *m_saveButton;
    QPushButton *m_stopButton;
    QProgressBar *m_progress;
    QSet<QChar> m_mnemonics;
    std::array<QString, 2> m_powerCaptions; // open and close, marked
    QString m_presentText;
    QString m_absentText;
};
