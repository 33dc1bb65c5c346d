#pragma once
#include "lecture/lecturelists.h"
#include "widgets/context.h"

#include <QDialog>
#include <vector>

class QLabel;
class QTableView;
class QTimer;
class GridModel;
class MatchDelegate;

// The lecture browser: every diagnosis with its arguments, every argument with
// its diagnoses; a click on an association shows its numbers for a moment.
class LectureWindow : public QDialog {
    Q_OBJECT
public:
    LectureWindow(Context &context, QWidget *owner);

    // The pop-up showing now, or nullptr.
    QLabel *popup() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshDiagnoses();
    void refreshArguments();
    void refreshArgumentsOfDiagnosis();
    void refreshDiagnosesOfArgument();
    void onDetailClicked(QTableView *grid, int row);
    // Shows the text for the interval; while a pop-up shows, no other is started.
    void showPopup(int milliseconds, const QString &text);
    void hidePopup();

    Context &m_context;
    zembro::lecture::LectureLists m_lists;
    std::vector<zembro::kb::Diagnosis> m_diagnosisRows;
    std::vector<zembro::kb::Argument> m_argumentRows;
    std::vector<zembro::lecture::AssociationRow> m_argumentsOfDiagnosis;
    std::vector<zembro::lecture::AssociationRow> m_diagnosesOfArgument;

    QTableView *m_diagnosisGrid;
    QTableView *m_argumentsGrid;
    QTableView *m_diagnosesGrid;
    QTableView *m_argumentGrid;
    GridModel *m_diagnosisModel;
    GridModel *m_argumentsModel;
    GridModel *m_diagnosesModel;
    GridModel *m_argumentModel;
    MatchDelegate *m_diagnosisMatch;
    MatchDelegate *m_argumentMatch;
    QLabel *m_diagnosisSearchLabel;
    QLabel *m_argumentSearchLabel;
    QLabel *m_popup = nullptr;
    QTimer *m_popupTimer;
};
