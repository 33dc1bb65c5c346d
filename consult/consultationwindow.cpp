/*
 * The consultation window. On the left it shows the entered arguments or, in their place, the
 * engine's power table. On the right are six category buttons over a searchable ConsultList, then
 * the budget panel and the action buttons. A Consultation holds the case and its engine, and its
 * changed signal redraws the entered list; questions and proposals go through m_tutor, after which
 * questionAsked refreshes the budget and the list. m_building is set while the power table is
 * built with events still running, and the buttons and lists refuse work while it is set. STOP and
 * the close box end the window through askToEnd, and m_ended keeps it from ending twice.
 */
#include "consult/consultationwindow.h"

#include "consult/cutoffwindow.h"
#include "consult/historywindow.h"
#include "consult/inputhold.h"
#include "graph/graphwindow.h"
#include "kb/datamodule.h"
#include "kb/runstate.h"
#include "kb/uiconventions.h"
#include "lecture/clusterinfowindow.h"
#include "lecture/lecturewindow.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/matchdelegate.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"
#include "widgets/searchkeyfilter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTime>
#include <algorithm>
#include <iterator>

using zembro::consult::ConsultList;

namespace {

// The category buttons top to bottom, their lists and their captions.
struct CategoryButton {
    ConsultList::Category category;
    // A text number passed to caption(), not a position.
    int caption;
};
// Index i here matches m_categories[i], so index 4 is AllInDetail and 5 Diagnoses, the two indices
// the handlers below check directly.
const CategoryButton buttonCategories[6] = {
    {ConsultList::History, 47}, {ConsultList::Laboratory, 49},  {ConsultList::Examination, 48},
    {ConsultList::Imaging, 50}, {ConsultList::AllInDetail, 51}, {ConsultList::Diagnoses, 52},
};

// A caption without its accelerator marks: the window gives its own.
QString caption(zembro::kb::DataModule &dm, int number) {
    // A text such as "&Lab" becomes "Lab"; giveMnemonics later picks letters over the whole
    // window, so no two controls clash.
    return dm.text(number).remove(QLatin1Char('&'));
}

} // namespace

// m_tutor is built from m_consultation and m_tutorWindows, so both must be constructed before it.
// The callback lets the tutor windows rebuild the list through onCategoryChanged.
ConsultationWindow::ConsultationWindow(Context &context, zembro::consult::CaseRecord &record, QWidget *owner)
    : QDialog(owner), m_context(context), m_record(record), m_consultation(context.run, record),
      m_list(context.dm, context.settings), m_tutorWindows(context, *this, [this] { onCategoryChanged(); }),
      m_tutor(context.run, m_consultation, m_tutorWindows) {
    // Every entry or removal in the engine redraws the entered list and re-evaluates the remove
    // button.
    connect(&m_consultation, &zembro::consult::Consultation::changed, this,
            &ConsultationWindow::refreshEntered);
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("consultation_f"));
    setWindowTitle(dm.text(337));
    auto *layout = new ScaledLayout(QSize(1111, 571), this);

    auto *known = new QLabel(dm.text(555), this);
    known->setObjectName(QStringLiteral("Label1"));
    setDesignFontSize(known, 15);
    layout->addWidget(known, QRect(16, 12, 484, 24));
    // Two columns, the name and a present or absent text; refreshEntered colours both green or red
    // by presence.
    m_enteredModel = new GridModel({QStringLiteral("NRS_NM"), QStringLiteral("PRESENTE")}, this);
    m_enteredGrid = listGrid(this, "MyNoHorScrollDBGrid1", m_enteredModel, false);
    m_enteredGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_enteredGrid->setFocusPolicy(Qt::NoFocus);
    m_enteredGrid->horizontalHeader()->hide(); // Label1 names it
    m_enteredGrid->horizontalHeader()->setStretchLastSection(false);
    m_enteredGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_enteredGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_enteredGrid->horizontalHeader()->resizeSection(1, 110);
    m_presentText = dm.text(180);
    m_absentText = dm.text(439);
    layout->addWidget(m_enteredGrid, QRect(16, 40, 484, 420));

    // Five columns: the two text columns share the width, and the three number columns get fixed
    // widths of 44, 44 and 60.
    m_powerModel = new GridModel(
        {dm.text(59), dm.text(72), QStringLiteral("PC"), QStringLiteral("PE"), QStringLiteral("PC/PE")},
        this);
    m_powerGrid = listGrid(this, "TMSFMXGrid1", m_powerModel);
    QHeaderView *powerHeader = m_powerGrid->horizontalHeader();
    powerHeader->setStretchLastSection(false);
    powerHeader->setSectionResizeMode(0, QHeaderView::Stretch);
    powerHeader->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c = 2; c < 5; ++c)
        powerHeader->setSectionResizeMode(c, QHeaderView::Fixed);
    powerHeader->resizeSection(2, 44);
    powerHeader->resizeSection(3, 44);
    powerHeader->resizeSection(4, 60);
    // Hidden at first and placed over the entered grid's rectangle; setPowerView swaps the two.
    m_powerGrid->hide();
    connect(m_powerGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { askPowerRow(index.row()); });
    layout->addWidget(m_powerGrid, QRect(16, 40, 484, 420));

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    layout->addWidget(m_progress, QRect(16, 466, 484, 20));

    // The accelerators are given afresh below, over the whole window.
    QStringList captions;
    for (int i = 0; i < 6; ++i)
        captions << caption(dm, buttonCategories[i].caption);
    auto *categories = categoryButtons(this, captions, m_categories, [this](int) { onCategoryChanged(); });
    m_categories[5]->setStyleSheet(QStringLiteral("color: #4169E1;"));
    layout->addWidget(categories, QRect(516, 8, 344, 96));

    m_argumentsLabel = new QLabel(dm.text(556), this);
    m_argumentsLabel->setObjectName(QStringLiteral("Label2"));
    setDesignFontSize(m_argumentsLabel, 15);
    layout->addWidget(m_argumentsLabel, QRect(516, 108, 344, 24));
    m_diagnosesLabel = new QLabel(dm.text(73), this);
    m_diagnosesLabel->setObjectName(QStringLiteral("Label6"));
    setDesignFontSize(m_diagnosesLabel, 15);
    m_diagnosesLabel->setStyleSheet(QStringLiteral("color: #5FA8D3;"));
    m_diagnosesLabel->hide();
    // Shares its rectangle with m_argumentsLabel; onCategoryChanged shows exactly one of the two.
    layout->addWidget(m_diagnosesLabel, QRect(516, 108, 344, 24));

    m_listModel = new GridModel({QStringLiteral("SYMPE")}, this);
    m_listGrid = listGrid(this, "MyNoHorScrollDBGrid2", m_listModel, false);
    m_listGrid->horizontalHeader()->hide();
    m_match = new MatchDelegate(m_listGrid);
    m_listGrid->setItemDelegate(m_match);
    connect(m_listGrid, &QTableView::doubleClicked, this, &ConsultationWindow::askCurrentRow);
    // Both grids type into the list of the moment; Enter asks only from the list.
    for (QTableView *view : {m_listGrid, m_powerGrid}) {
        // Each key asks for m_list.search() anew, so the filter always works on the current
        // category's list. Letters go through m_list.type, and a refused letter also triggers a
        // refresh.
        auto *keys = new SearchKeyFilter(
            *view, [this]() -> zembro::engine::SearchableList & { return m_list.search(); },
            [this](const QString &letters) { return m_list.type(letters); });
        // While the power table is built, both filters treat the window as busy.
        keys->setBusy([this] { return m_building; });
        connect(keys, &SearchKeyFilter::listChanged, this, &ConsultationWindow::refreshList);
        connect(keys, &SearchKeyFilter::letterRefused, this, &ConsultationWindow::refreshList);
        if (view == m_listGrid)
            connect(keys, &SearchKeyFilter::enterPressed, this, &ConsultationWindow::askCurrentRow);
    }
    layout->addWidget(m_listGrid, QRect(516, 134, 344, 326));

    m_searchLabel = searchLabel(this);
    layout->addWidget(m_searchLabel, QRect(516, 466, 344, 26));

    m_hint = new QLabel(dm.text(533), this);
    m_hint->setObjectName(QStringLiteral("Label13"));
    m_hint->setWordWrap(true);
    setDesignFontSize(m_hint, 12);
    m_blink = blink(m_hint);
    layout->addWidget(m_hint, QRect(516, 494, 344, 44));

    auto *budget = new QLabel(dm.textOr(588, QStringLiteral("Budget (EURO)")), this);
    budget->setObjectName(QStringLiteral("Label3"));
    setDesignFontSize(budget, 14);
    layout->addWidget(budget, QRect(876, 12, 219, 24));
    m_budgetLabel = new QLabel(this);
    m_budgetLabel->setObjectName(QStringLiteral("Panel1"));
    m_budgetLabel->setAlignment(Qt::AlignCenter);
    m_budgetLabel->setFrameShape(QFrame::Panel);
    m_budgetLabel->setFrameShadow(QFrame::Sunken);
    setDesignFontSize(m_budgetLabel, 20); // 15 points
    layout->addWidget(m_budgetLabel, QRect(876, 40, 219, 48));

    QPushButton *cutoff = glowButton(this, "Button1", caption(dm, 472));
    QPushButton *cluster = glowButton(this, "Button2", caption(dm, 425));
    QPushButton *lecture = glowButton(this, "Button4", caption(dm, 413));
    connect(cutoff, &QPushButton::clicked, this, &ConsultationWindow::onCutoff);
    int y = 104;
    for (QPushButton *b : {cutoff, cluster, lecture}) {
        layout->addWidget(b, QRect(876, y, 219, 34));
        y += 40;
    }
    connect(cluster, &QPushButton::clicked, this, [this] {
        if (m_building)
            return;
        ClusterInfoWindow info(m_context, this);
        openModalHidingOpener(*this, info);
        m_listGrid->setFocus();
    });
    connect(lecture, &QPushButton::clicked, this, [this] {
        if (m_building)
            return;
        LectureWindow window(m_context, this);
        openModalHidingOpener(*this, window);
        m_listGrid->setFocus();
    });
    QPushButton *graph = glowButton(this, "BitBtn1", dm.textOr(589, QStringLiteral("Graph")));
    graph->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    layout->addWidget(graph, QRect(876, 224, 219, 34));
    connect(graph, &QPushButton::clicked, this, &ConsultationWindow::openGraph);

    m_powerButton = glowButton(this, "Button6", caption(dm, 535));
    layout->addWidget(m_powerButton, QRect(876, 284, 219, 38));
    connect(m_powerButton, &QPushButton::clicked, this, &ConsultationWindow::onPowerTable);
    m_removeButton = glowButton(this, "Knop38", dm.text(552));
    layout->addWidget(m_removeButton, QRect(876, 330, 219, 34));
    connect(m_removeButton, &QPushButton::clicked, this, &ConsultationWindow::onRemoveLast);
    m_saveButton = glowButton(this, "Button5", dm.text(553));
    layout->addWidget(m_saveButton, QRect(876, 370, 219, 34));
    connect(m_saveButton, &QPushButton::clicked, this, &ConsultationWindow::onSave);
    m_stopButton = glowButton(this, "Comando17", dm.textOr(592, QStringLiteral("STOP")));
    layout->addWidget(m_stopButton, QRect(876, 500, 219, 40));
    connect(m_stopButton, &QPushButton::clicked, this, &ConsultationWindow::onStop);

    // Alt+letter for the categories and the buttons, each its own in this language, in reading
    // order but STOP, remove and save before the power table, whose two captions (open, close)
    // share one button and so may share a letter.
    giveMnemonics({m_categories[0], m_categories[1], m_categories[2], m_categories[3], m_categories[4],
                   m_categories[5], cutoff, cluster, lecture, graph, m_removeButton, m_saveButton,
                   m_stopButton},
                  m_mnemonics);
    // closing is copied before the open caption takes its letter. The close caption therefore
    // avoids every other control's letter but may reuse the open one, and both sets are merged
    // afterwards.
    QSet<QChar> closing = m_mnemonics;
    m_powerCaptions[0] = zembro::kb::withMnemonic(m_powerButton->text(), m_mnemonics);
    m_powerCaptions[1] = zembro::kb::withMnemonic(caption(dm, 557), closing);
    m_mnemonics.unite(closing);
    m_powerButton->setText(m_powerCaptions[0]);

    // Tab in reading order: the lists on the left, the categories and their list, the buttons.
    QWidget *order[] = {m_powerGrid,     m_categories[0], m_categories[1], m_categories[2],
                        m_categories[3], m_categories[4], m_categories[5], m_listGrid,
                        cutoff,          cluster,         lecture,         graph,
                        m_powerButton,   m_removeButton,  m_saveButton,    m_stopButton};
    // Each widget is chained to the next, so Tab follows the array order.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(1111, 571);
}

bool ConsultationWindow::startConsultation(const std::function<void(int)> &progress) {
    if (!m_consultation.start(progress))
        return false;
    // Read only after start succeeded, so the panel shows the budget after the credit.
    m_budgetLabel->setText(m_consultation.budget().panel());
    m_removeButton->setEnabled(m_consultation.canRemove());
    m_categories[4]->setChecked(true); // all arguments in detail
    m_listGrid->setFocus();
    showBlinking(m_hint, m_blink, true);
    return true;
}

// Drives a caller's bar instead of this window's own. Input on callers is held while the case is
// built, and processEvents inside the callback lets the bar repaint between steps.
bool ConsultationWindow::startConsultation(QProgressBar *callerBar, const QList<QWidget *> &callers) {
    bool built = false;
    {
        InputHold hold(callers);
        callerBar->setValue(10);
        callerBar->show();
        built = startConsultation([callerBar](int value) {
            callerBar->setValue(value);
            QCoreApplication::processEvents();
        });
    }
    // Hidden after the hold's block has ended, whether the start succeeded or not.
    callerBar->hide();
    return built;
}

void ConsultationWindow::onCategoryChanged() {
    // The checked button's category is set on the list; with none checked the list keeps its
    // category.
    for (int i = 0; i < 6; ++i)
        if (m_categories[i]->isChecked())
            m_list.setCategory(buttonCategories[i].category);
    const bool diagnoses = m_list.category() == ConsultList::Diagnoses;
    m_argumentsLabel->setVisible(!diagnoses);
    m_diagnosesLabel->setVisible(diagnoses);
    refreshList();
    m_listGrid->setFocus();
    // The hint blinks only while the power table is not shown.
    showBlinking(m_hint, m_blink, !m_powerView);
}

void ConsultationWindow::refreshList() {
    m_rows = m_list.rows();
    showSearchedNames(*m_listModel, *m_match, *m_searchLabel, m_rows, m_list.search().searchText());
    // The first row becomes current so Enter can ask at once; an empty list leaves no valid
    // current row, and askCurrentRow then returns.
    if (!m_rows.empty())
        m_listGrid->setCurrentIndex(m_listModel->index(0, 0));
}

void ConsultationWindow::refreshEntered() {
    std::vector<GridModel::Row> rows;
    for (const auto &e : m_consultation.engine().enteredArguments())
        rows.push_back(
            {GridModel::Cell{
                 e.name, e.present ? presentGreen() : absentRed(), {}, Qt::AlignLeft | Qt::AlignVCenter},
             GridModel::Cell{e.present ? m_presentText : m_absentText,
                             e.present ? presentGreen() : absentRed(),
                             {},
                             Qt::AlignRight | Qt::AlignVCenter}});
    m_enteredModel->setRows(std::move(rows));
    // The button follows canRemove after every change, so it is disabled while only fixed entries
    // remain.
    m_removeButton->setEnabled(m_consultation.canRemove());
}

void ConsultationWindow::refreshPowerTable() {
    // Kept so a double click can map a grid row back to its nrs.
    m_powerRows = m_consultation.engine().powerTableRows();
    m_powerModel->setRows(powerTableGridRows(m_powerRows));
}

void ConsultationWindow::setPowerView(bool on) {
    m_powerView = on;
    m_powerGrid->setVisible(on);
    m_enteredGrid->setVisible(!on);
    m_powerButton->setText(m_powerCaptions[on ? 1 : 0]);
    // STOP, save and remove are hidden while the table is shown and come back when it closes.
    for (QPushButton *b : {m_stopButton, m_saveButton, m_removeButton})
        b->setVisible(!on);
    showBlinking(m_hint, m_blink, !on);
    (on ? m_powerGrid : m_listGrid)->setFocus();
}

void ConsultationWindow::onPowerTable() {
    if (m_building)
        return;
    if (m_powerView) {
        setPowerView(false);
        return;
    }
    showBlinking(m_hint, m_blink, false);
    // Set before the build, so the next press takes the closing branch even when the build found
    // nothing.
    m_powerView = true;
    // A table that is not stale is shown again without being rebuilt.
    if (m_consultation.engine().powerStale()) {
        // Window events run while the table is built so that its bar moves; input waits.
        m_building = true;
        InputHold hold({this});
        m_progress->setValue(0);
        m_progress->show();
        const bool any = m_consultation.engine().buildPowerTable([this](int percent) {
            m_progress->setValue(percent);
            QCoreApplication::processEvents();
        });
        m_progress->hide();
        m_building = false;
        // Nothing remains: the lists stay, and the next press restores the buttons.
        if (!any)
            return;
        refreshPowerTable();
    }
    setPowerView(true);
}

void ConsultationWindow::onRemoveLast() {
    if (m_building)
        return;
    showBlinking(m_hint, m_blink, false);
    // removeLast refuses below fixedCount; its changed signal updates the grid and the button.
    m_consultation.removeLast();
    m_listGrid->setFocus();
    showBlinking(m_hint, m_blink, true);
}

void ConsultationWindow::onSave() {
    if (m_building)
        return;
    // An empty saveFolder falls back to the program's own directory.
    const QString folder = m_context.run.saveFolder().isEmpty() ? QCoreApplication::applicationDirPath()
                                                                : m_context.run.saveFolder();
    QDir().mkpath(folder); // the user's documents folder gets its Zembro folder on the first save
    // The result is not checked here: save shows its own message on success and failure alike.
    m_consultation.save(folder, QTime::currentTime());
    m_listGrid->setFocus();
}

void ConsultationWindow::onStop() {
    if (m_building || m_ended)
        return;
    const zembro::consult::Consultation::Ending ending = m_consultation.askToEnd();
    // Continue leaves everything as it was, m_ended included.
    if (ending == zembro::consult::Consultation::Ending::Continue) {
        m_listGrid->setFocus();
        return;
    }
    // Set before any other window opens, so a later STOP or close box does nothing.
    m_ended = true;
    if (ending == zembro::consult::Consultation::Ending::WithHistory) {
        HistoryWindow history(m_context, m_record.case_nrz, this);
        hide();
        runModal(history);
    }
    // The window ends as Accepted with or without the history.
    done(QDialog::Accepted);
}

void ConsultationWindow::openGraph() {
    if (m_building)
        return;
    zembro::graph::GraphWindow graph(m_context.dm, this);
    openModalHidingOpener(*this, graph);
    m_listGrid->setFocus();
}

void ConsultationWindow::questionAsked() {
    m_budgetLabel->setText(m_consultation.budget().panel()); // what the charge left
    if (m_powerView)
        setPowerView(false);
    onCategoryChanged(); // the list anew from its first row, its letters cleared
}

void ConsultationWindow::askCurrentRow() {
    const QModelIndex current = m_listGrid->currentIndex();
    // Ignored while building and when the current row lies outside m_rows.
    if (m_building || !current.isValid() || current.row() >= static_cast<int>(m_rows.size()))
        return;
    const int number = m_rows[static_cast<size_t>(current.row())].number;
    if (m_list.category() == ConsultList::Diagnoses) {
        // In the diagnoses list a row is a proposal to the tutor, not a question, so questionAsked
        // is not called.
        m_tutor.propose(number);
        // Back to every argument in detail, the list rebuilt even when it was checked.
        if (m_categories[4]->isChecked())
            onCategoryChanged();
        else
            m_categories[4]->setChecked(true);
        return;
    }
    m_tutor.ask(number);
    questionAsked();
}

void ConsultationWindow::askPowerRow(int row) {
    if (m_building || row < 0 || row >= static_cast<int>(m_powerRows.size()))
        return;
    const int nrs = m_powerRows[static_cast<size_t>(row)].nrs;
    // Asked as from the list of every argument in detail, where it must be found.
    m_categories[4]->setChecked(true);
    // An argument from the power table that is not found in m_rows is not asked.
    if (std::none_of(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r.number == nrs; }))
        return;
    m_tutor.askFromPowerTable(nrs);
    questionAsked();
}

void ConsultationWindow::onCutoff() {
    if (m_building)
        return;
    CutoffWindow window(m_context, this);
    runModal(window);
    m_listGrid->setFocus();
}

void ConsultationWindow::reject() {
    // Escape closes dialogs only: the consultation ends with STOP or the close box, asked. Here
    // it just takes the student back to the list.
    if (!m_building)
        (m_powerView ? m_powerGrid : m_listGrid)->setFocus();
}

void ConsultationWindow::closeEvent(QCloseEvent *event) {
    // The close box ends the consultation as STOP does.
    event->ignore();
    if (!m_ended)
        onStop();
}

ConsultationWindow::~ConsultationWindow() {
    // The key filters installed on the grids are removed here, while the window and its widgets
    // still exist.
    removeKeyFilters(*this);
}
