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

// The lecture browser (lecture2_f): every diagnosis with its arguments, every argument with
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
    void detailCellClick(QTableView *grid, int row);
    // mytoast: shows the text for the interval unless a pop-up is already showing.
    void mytoast(int milliseconds, const QString &text);
    void Timer4Timer();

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
    QLabel *m_zoek1;
    QLabel *m_zoek2;
    QLabel *m_toast = nullptr;
    QTimer *m_toastTimer;
};
