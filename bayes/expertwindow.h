#pragma once
#include "bayes/argumentlist.h"
#include "bayes/diagnosislist.h"
#include "engine/bayesengine.h"
#include "widgets/context.h"

#include <QDialog>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QPropertyAnimation;
class GridModel;
class MatchDelegate;
class ArrowButton;

// The Bayesian calculator window: arguments entered present or absent move the
// probabilities of every diagnosis; the power table tells what to ask next.
class ExpertWindow : public QDialog {
    Q_OBJECT
public:
    ExpertWindow(Context &context, QWidget *owner);
    ~ExpertWindow() override;

    // Enters the argument list's chosen row, present or absent.
    void onEnterChosen(bool plus);
    // Switches between the power table and the entered arguments with the diagnoses.
    void onPowerTable();
    void onRemoveLast();
    bool isBuildingPowerTable() const { return m_building; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // Which row of the rebound argument list is chosen: the first after a search or a new
    // category, none after an entry.
    enum class Choice { FirstRow, None };

    void onCategoryChanged(int button);
    void enterArgument(int nrs, bool plus);
    void refreshArgumentList(Choice choice);
    void refreshEntered();
    void refreshDiagnoses();
    void refreshPowerTable();
    // Builds the power table again when an entry made it stale, the bar moving meanwhile.
    void rebuildPowerTable();
    void startHint(bool on);
    void openGraph();
    void onPowerTableClicked(const QModelIndex &index);

    Context &m_context;
    zembro::engine::BayesEngine m_engine;
    zembro::bayes::DiagnosisList m_diagnoses;
    zembro::bayes::ArgumentList m_arguments;
    std::vector<zembro::kb::Argument> m_argumentRows;
    std::vector<zembro::engine::PowerRow> m_powerRows;
    bool m_powerView = false;
    bool m_building = false;

    std::array<QRadioButton *, 6> m_categories{};
    std::array<QString, 2> m_powerCaptions; // open and close, marked
    QTableView *m_argumentGrid;
    QTableView *m_enteredGrid;
    QTableView *m_diagnosisGrid;
    QTableView *m_powerGrid;
    GridModel *m_argumentModel;
    GridModel *m_enteredModel;
    GridModel *m_diagnosisModel;
    GridModel *m_powerModel;
    MatchDelegate *m_match;
    QLabel *m_searchLabel;
    QLabel *m_hint;
    QPropertyAnimation *m_blink;
    QPushButton *m_powerButton;
    QPushButton *m_removeButton;
    QProgressBar *m_progress;
};
