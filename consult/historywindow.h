#pragma once
#include "widgets/context.h"

#include <QDialog>

class QLabel;
class QTableView;
class GridModel;

// The history of a consultation: the hidden disease, how probable it is now, and the
// asked arguments in their order, green when present, with the power class each contributed.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    HistoryWindow(Context &context, int nrz, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Rebuilt on every show, from the case as it stands then.
    void refreshHistory();

    Context &m_context;
    int m_nrz;
    QLabel *m_disease;
    QLabel *m_percent;
    GridModel *m_model;
    QTableView *m_grid;
};
