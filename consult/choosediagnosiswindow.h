#pragma once
#include "consult/diagnosischooser.h"
#include "widgets/context.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class GridModel;
class MatchDelegate;

// The diagnosis chooser: an explanation first, then after "ok" the diagnoses to
// choose from. Ends with a confirmed choice, with "close", or with the close box.
class ChooseDiagnosisWindow : public QDialog {
    Q_OBJECT
public:
    ChooseDiagnosisWindow(Context &context, QWidget *owner);

    // The confirmed diagnosis; nothing after "close" or the close box.
    std::optional<zembro::consult::ChosenDiagnosis> chosen() const { return m_chosen; }
    // "close" ended the window: the consultation rebuilds its own list then, not after the
    // close box.
    bool closedWithClose() const { return m_closedWithClose; }

    // "ok": the first opens the list, the second confirms the current row (the first row when
    // none was clicked).
    void onOk();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    // No choice; the consultation is told to rebuild its list.
    void onClose();
    void onRowClicked(const QModelIndex &index);
    void refreshList();

    zembro::consult::DiagnosisChooser m_chooser;
    std::vector<zembro::consult::ChosenDiagnosis> m_rows;
    std::optional<zembro::consult::ChosenDiagnosis> m_chosen;
    bool m_closedWithClose = false;

    QLabel *m_explanation;
    QLabel *m_picked;
    QLabel *m_searchLabel;
    GridModel *m_model;
    MatchDelegate *m_match;
    QTableView *m_grid;
};
