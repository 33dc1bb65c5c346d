#pragma once
#include "lecture/patternsearch.h"
#include "widgets/context.h"

#include <QDialog>
#include <QRect>
#include <vector>

class QLabel;
class QListWidget;
class QPropertyAnimation;
class QPushButton;
class QTableView;
class QVariantAnimation;
class QWidget;
class ArrowButton;
class GridModel;
class MatchDelegate;

namespace zembro::lecture {
class SectorButton;
}

// The pattern search: the diagnoses having every selected argument, and the side
// list of one of them flying in over the argument list.
class ClusterWindow : public QDialog {
    Q_OBJECT
public:
    ClusterWindow(Context &context, QWidget *owner);

    zembro::lecture::PatternSearch &search() { return m_search; }
    // True while the side list flies in.
    bool sideListFlying() const;

    void onSelectArgument();
    void onRestart();
    void onRemoveSelected();
    void onToggleData();
    void onCloseSide();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshArguments(bool firstRow);
    void refreshSelected();
    void refreshDiagnoses();
    void refreshSide();
    // After any change of the search: the lists, and the side list if it is still open.
    void refreshAll();
    void onOpenSide(const QModelIndex &index);
    void animateLists();
    void placeSideList(double t);
    void blink(QLabel *label, bool on);

    Context &m_context;
    zembro::lecture::PatternSearch m_search;
    std::vector<zembro::kb::Argument> m_argumentRows;
    std::vector<zembro::kb::Diagnosis> m_diagnosisRows;
    bool m_sideShown = false;
    QString m_availableText;

    QTableView *m_argumentGrid;
    QTableView *m_diagnosisGrid;
    GridModel *m_argumentModel;
    GridModel *m_diagnosisModel;
    MatchDelegate *m_match;
    QListWidget *m_selected;
    QListWidget *m_side;
    QLabel *m_searchLabel;
    QLabel *m_searchHint;
    QLabel *m_nextHint;
    QLabel *m_available;
    QLabel *m_dataLabel;
    QPushButton *m_selectButton;
    QPushButton *m_removeButton;
    QPushButton *m_okButton;
    QWidget *m_dataToggle;
    zembro::lecture::SectorButton *m_sector;
    ArrowButton *m_selectedArrow;
    ArrowButton *m_diagnosesArrow;
    QVariantAnimation *m_flight;
};
