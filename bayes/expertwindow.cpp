/*
 * Runs the Bayesian calculator over one BayesEngine that the window owns. Category buttons and the
 * quick search choose what the argument list shows. A double click, Enter or the green and red
 * arrows enter its chosen row present or absent, and the engine's caseStarted and caseChanged
 * signals refresh the entered arguments and the diagnoses. The power button swaps those two grids
 * for the power table, which is rebuilt only when an entry has made it stale. Because the build
 * lets pending events run, m_building turns handlers away and the close is refused while it lasts.
 */
#include "bayes/expertwindow.h"

#include "graph/graphwindow.h"
#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/uiconventions.h"
#include "kb/usermessages.h"
#include "widgets/arrowbutton.h"
#include "widgets/glow.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/matchdelegate.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"
#include "widgets/searchkeyfilter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>

#include <iterator>
#include <memory>

using zembro::engine::EntryResult;

ExpertWindow::ExpertWindow(Context &context, QWidget *owner)
    : QDialog(owner), m_context(context), m_engine(context.dm, context.settings), m_diagnoses(m_engine),
      m_arguments(context.dm, context.settings) {
    // The case's two lists follow every change of the case, whoever made it.
    for (auto signal : {&zembro::engine::BayesEngine::caseStarted, &zembro::engine::BayesEngine::caseChanged})
        connect(&m_engine, signal, this, [this] {
            refreshEntered();
            refreshDiagnoses();
        });
    zembro::kb::DataModule &dm = m_context.dm;
    setObjectName(QStringLiteral("expert2_f"));
    setWindowTitle(QStringLiteral("BAYESIAN"));
    auto *layout = new ScaledLayout(QSize(1111, 571), this);

    auto *title = new QLabel(dm.text(336), this);
    title->setObjectName(QStringLiteral("Label12"));
    setDesignFontSize(title, 30);
    title->setStyleSheet(QStringLiteral("color: #B8860B; font-weight: bold;"));
    layout->addWidget(title, QRect(24, 4, 370, 44));

    QStringList captions;
    for (int number : {544, 50, 47, 49, 48, 51})
        captions << dm.text(number);
    // The six radio buttons land in m_categories in the order of captions, and the index of the
    // clicked one goes to onCategoryChanged.
    auto *categories = categoryButtons(this, captions, m_categories, [this](int i) { onCategoryChanged(i); });
    layout->addWidget(categories, QRect(24, 48, 297, 76));

    m_argumentModel = new GridModel({dm.text(556).toUpper()}, this);
    m_argumentGrid = listGrid(this, "TMSFMXGrid1", m_argumentModel);
    m_match = new MatchDelegate(m_argumentGrid);
    m_argumentGrid->setItemDelegate(m_match);
    layout->addWidget(m_argumentGrid, QRect(24, 128, 297, 265));
    connect(m_argumentGrid, &QTableView::doubleClicked, this, [this] { onEnterChosen(true); });
    // Letters typed in the grid go to the argument list's search. After each change the list is
    // rebound with its first row chosen, and clearing the letters restarts the hint unless the
    // power table is shown. The filter is given m_building as its busy test.
    auto *keys = new SearchKeyFilter(*m_argumentGrid, m_arguments.search());
    keys->setBusy([this] { return m_building; });
    connect(keys, &SearchKeyFilter::listChanged, this, [this] { refreshArgumentList(Choice::FirstRow); });
    connect(keys, &SearchKeyFilter::lettersCleared, this, [this] { startHint(!m_powerView); });
    connect(keys, &SearchKeyFilter::enterPressed, this, [this] { onEnterChosen(true); });

    auto *green = new ArrowButton(this);
    green->setObjectName(QStringLiteral("RadiantArrow1"));
    green->setColor(QColor(34, 160, 34));
    green->setToolTip(dm.text(33));
    layout->addWidget(green, QRect(328, 128, 64, 60));
    auto *red = new ArrowButton(this);
    red->setObjectName(QStringLiteral("RadiantArrow2"));
    red->setColor(QColor(210, 30, 30));
    layout->addWidget(red, QRect(328, 224, 64, 60));
    clickOnEnter(green);
    clickOnEnter(red);
    connect(green, &ArrowButton::clicked, this, [this] { onEnterChosen(true); });
    connect(red, &ArrowButton::clicked, this, [this] { onEnterChosen(false); });

    m_enteredModel = new GridModel({dm.text(33).toUpper()}, this);
    m_enteredGrid = listGrid(this, "TMSFMXGrid2", m_enteredModel);
    // The entered and diagnosis grids only display; entries are chosen in the argument list and
    // the power table.
    m_enteredGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_enteredGrid->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_enteredGrid, QRect(408, 64, 313, 326));

    m_diagnosisModel = new GridModel({dm.text(560), dm.text(59)}, this);
    m_diagnosisGrid = listGrid(this, "TMSFMXGrid3", m_diagnosisModel);
    m_diagnosisGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_diagnosisGrid->setFocusPolicy(Qt::TabFocus); // reached by Tab, to scroll it by keys
    m_diagnosisGrid->horizontalHeader()->resizeSection(0, 80);
    layout->addWidget(m_diagnosisGrid, QRect(760, 64, 321, 329));

    m_powerModel = new GridModel(
        {dm.text(59), dm.text(72), QStringLiteral("PC"), QStringLiteral("PE"), QStringLiteral("PC/PE")},
        this);
    m_powerGrid = listGrid(this, "TMSFMXGrid4", m_powerModel);
    m_powerGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_powerGrid->setFocusPolicy(Qt::NoFocus); // a click enters; the letters stay the argument list's
    m_powerGrid->hide();
    QHeaderView *powerHeader = m_powerGrid->horizontalHeader();
    powerHeader->setSectionResizeMode(0, QHeaderView::Stretch);
    powerHeader->setSectionResizeMode(1, QHeaderView::Stretch);
    // Columns 0 and 1 share the free width. PC, PE and PC/PE keep their fixed 56, 56 and 64,
    // because the last section is not stretched.
    for (int c = 2; c < 5; ++c)
        powerHeader->setSectionResizeMode(c, QHeaderView::Fixed);
    powerHeader->resizeSection(2, 56);
    powerHeader->resizeSection(3, 56);
    powerHeader->resizeSection(4, 64);
    powerHeader->setStretchLastSection(false);
    // The power table covers the area of both case grids, from 400 to 1105 across, and only one of
    // the two views is shown at a time.
    layout->addWidget(m_powerGrid, QRect(400, 56, 729 - 24, 377));
    connect(m_powerGrid, &QTableView::clicked, this, &ExpertWindow::onPowerTableClicked);

    m_searchLabel = new QLabel(this);
    m_searchLabel->setObjectName(QStringLiteral("zoek"));
    setDesignFontSize(m_searchLabel, 16);
    m_searchLabel->setStyleSheet(QStringLiteral("color: #B22222; font-weight: bold;"));
    layout->addWidget(m_searchLabel, QRect(24, 416, 297, 26));

    m_hint = new QLabel(dm.text(581), this);
    m_hint->setObjectName(QStringLiteral("Label13"));
    m_hint->setWordWrap(true);
    setDesignFontSize(m_hint, 12);
    // The animation is kept so that startHint can start and stop the hint's blinking.
    m_blink = blink(m_hint);
    layout->addWidget(m_hint, QRect(24, 446, 297, 44));

    m_removeButton = glowButton(this, "Knop38", dm.text(552));
    m_removeButton->hide();
    layout->addWidget(m_removeButton, QRect(408, 400, 200, 32));
    connect(m_removeButton, &QPushButton::clicked, this, &ExpertWindow::onRemoveLast);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    layout->addWidget(m_progress, QRect(760, 440, 321, 20));

    m_powerButton = glowButton(this, "Knop78", dm.text(535));
    m_powerButton->setEnabled(false);
    layout->addWidget(m_powerButton, QRect(24, 510, 180, 40));
    connect(m_powerButton, &QPushButton::clicked, this, &ExpertWindow::onPowerTable);

    QPushButton *patterns = glowButton(this, "Button2", dm.text(15).toUpper());
    QPushButton *lecture = glowButton(this, "Button4", dm.text(335).toUpper());
    // A context without a modeAvailable hook leaves the button disabled. The window is held in a
    // unique_ptr, so it is deleted once its modal run returns, and the focus then goes back to the
    // argument list.
    const auto modeButton = [&](QPushButton *b, Mode mode, QRect where) {
        const bool available = m_context.modeAvailable && m_context.modeAvailable(mode);
        b->setEnabled(available);
        layout->addWidget(b, where);
        connect(b, &QPushButton::clicked, this, [this, mode] {
            if (m_building)
                return;
            const std::unique_ptr<QDialog> window(m_context.createMode(mode, this));
            if (window)
                openModalHidingOpener(*this, *window);
            m_argumentGrid->setFocus();
        });
    };
    modeButton(patterns, Mode::Patterns, QRect(224, 510, 170, 40));
    modeButton(lecture, Mode::Lecture, QRect(414, 510, 170, 40));

    QPushButton *graph = glowButton(this, "BitBtn1", dm.textOr(589, QStringLiteral("Graph")));
    graph->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    layout->addWidget(graph, QRect(604, 510, 170, 40));
    connect(graph, &QPushButton::clicked, this, &ExpertWindow::openGraph);

    QPushButton *exit = glowButton(this, "Comando17", dm.textOr(590, QStringLiteral("EXIT")));
    layout->addWidget(exit, QRect(960, 510, 121, 40));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    // Alt+letter for the categories and the buttons, each its own in this language; the power
    // button's closing caption takes a letter the others left.
    QSet<QChar> used;
    // Any & already in a caption is removed first, so earlier markers do not count when
    // giveMnemonics places its own.
    for (QRadioButton *b : m_categories)
        b->setText(QString(b->text()).remove(QLatin1Char('&')));
    giveMnemonics({m_categories[0], m_categories[1], m_categories[2], m_categories[3], m_categories[4],
                   m_categories[5], m_removeButton, patterns, lecture, graph, exit},
                  used);
    // closing copies the letters before the open caption takes one. The close caption may
    // therefore reuse the open caption's letter, which is harmless because the two captions never
    // show together.
    QSet<QChar> closing = used;
    m_powerCaptions[0] = zembro::kb::withMnemonic(dm.text(535), used);
    m_powerCaptions[1] = zembro::kb::withMnemonic(dm.text(557), closing);
    m_powerButton->setText(m_powerCaptions[0]);

    // Tab in reading order: categories, their list and its arrows, the case's lists, the buttons.
    QWidget *order[] = {m_categories[0],
                        m_categories[1],
                        m_categories[2],
                        m_categories[3],
                        m_categories[4],
                        m_categories[5],
                        m_argumentGrid,
                        green,
                        red,
                        m_diagnosisGrid,
                        m_removeButton,
                        m_powerButton,
                        patterns,
                        lecture,
                        graph,
                        exit};
    // Each widget is chained to the next, so Tab walks the array from the first category to exit.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(1111, 571);

    // A fresh case on the first category.
    m_categories[0]->setChecked(true);
    // startCase emits caseStarted, which fills the entered and diagnosis grids through the
    // connections above.
    m_engine.startCase();
    m_searchLabel->clear();
    startHint(true);
    m_argumentGrid->setFocus();
}

void ExpertWindow::onCategoryChanged(int button) {
    if (m_building) {
        // The click is refused: the button of the listed category stays checked.
        const QSignalBlocker quiet(m_categories[static_cast<size_t>(m_arguments.category())]);
        m_categories[static_cast<size_t>(m_arguments.category())]->setChecked(true);
        return;
    }
    m_arguments.setCategory(button);
    m_searchLabel->clear();
    refreshArgumentList(Choice::FirstRow);
    m_argumentGrid->setFocus();
}

void ExpertWindow::refreshArgumentList(Choice choice) {
    // m_argumentRows keeps the rows in model order, so a grid row number picks its argument in
    // onEnterChosen.
    m_argumentRows = m_arguments.rows();
    showSearchedNames(*m_argumentModel, *m_match, *m_searchLabel, m_argumentRows,
                      m_arguments.search().searchText());
    // Setting no row explicitly also keeps the view from making its first row current when it
    // next takes the focus.
    m_argumentGrid->setCurrentIndex(
        choice == Choice::FirstRow && !m_argumentRows.empty() ? m_argumentModel->index(0, 0) : QModelIndex());
}

void ExpertWindow::refreshEntered() {
    std::vector<GridModel::Row> rows;
    // Each entered argument is one left-aligned cell, green when entered present and red when
    // absent.
    for (const auto &e : m_engine.enteredArguments())
        rows.push_back({GridModel::Cell{
            e.name, e.present ? presentGreen() : absentRed(), {}, Qt::AlignLeft | Qt::AlignVCenter}});
    m_enteredModel->setRows(std::move(rows));
}

void ExpertWindow::refreshDiagnoses() {
    std::vector<GridModel::Row> rows;
    // Percentages show two decimals: 12.3456 is shown as 12.35, right-aligned beside the name.
    for (const auto &d : m_diagnoses.rows())
        rows.push_back(
            {GridModel::Cell{QString::number(d.percent, 'f', 2), {}, {}, Qt::AlignRight | Qt::AlignVCenter},
             GridModel::Cell{d.name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter}});
    m_diagnosisModel->setRows(std::move(rows));
}

void ExpertWindow::refreshPowerTable() {
    // The rows are kept so that a click on the table can map its row back to an argument number.
    m_powerRows = m_engine.powerTableRows();
    m_powerModel->setRows(powerTableGridRows(m_powerRows));
}

void ExpertWindow::rebuildPowerTable() {
    // Nothing is rebuilt when no entry has made the table stale since the last build, so switching
    // views back and forth costs nothing.
    if (!m_engine.powerStale())
        return;
    // Pending events run while the table is built; m_building holds off other input.
    m_building = true;
    m_progress->setValue(0);
    m_progress->show();
    // Each progress report repaints the bar and lets input through; the handlers reached this way
    // see m_building and return, and closeEvent ignores the close.
    m_engine.buildPowerTable([this](int percent) {
        m_progress->setValue(percent);
        QCoreApplication::processEvents();
    });
    m_progress->hide();
    // The flag is cleared before the refresh, so the rebuilt rows are shown to a window that takes
    // input again.
    m_building = false;
    refreshPowerTable();
}

void ExpertWindow::startHint(bool on) {
    showBlinking(m_hint, m_blink, on);
}

void ExpertWindow::enterArgument(int nrs, bool plus) {
    if (m_building)
        return;
    // The remove button appears only for an entry the engine accepted and only outside the power
    // view; a refused entry leaves it as it was.
    if (m_engine.enterArgument(nrs, plus) == EntryResult::Entered)
        m_removeButton->setVisible(!m_powerView);
    // A table left as it was looks like a click that did nothing, and invites a second one.
    if (m_powerView)
        rebuildPowerTable();
    // The typed letters are dropped after each entry, so the list reopens at its full category.
    m_arguments.search().reset();
    // Nothing chosen in the reopened list: a second Enter must not enter its first row.
    refreshArgumentList(Choice::None);
    m_argumentGrid->setFocus();
    startHint(!m_powerView);
    // The power table is offered once the case has at least one step.
    m_powerButton->setEnabled(m_engine.stepCount() > 0);
}

void ExpertWindow::onEnterChosen(bool plus) {
    if (m_building)
        return;
    // A negative row, or one past the rows last read, means there is nothing to enter.
    const int row = chosenRow(*m_argumentGrid);
    if (row < 0 || row >= static_cast<int>(m_argumentRows.size())) {
        m_argumentGrid->setFocus(); // an arrow clicked with nothing chosen keeps the typing here
        return;
    }
    enterArgument(m_argumentRows[static_cast<size_t>(row)].nrs, plus);
}

void ExpertWindow::onPowerTableClicked(const QModelIndex &index) {
    // PC column: the argument present; PE column: absent.
    if (m_building || !index.isValid() || (index.column() != 2 && index.column() != 3) ||
        index.row() >= static_cast<int>(m_powerRows.size()))
        return;
    // Column 2 enters the row's argument present and column 3 enters it absent; the row number
    // indexes the rows kept by refreshPowerTable.
    enterArgument(m_powerRows[static_cast<size_t>(index.row())].nrs, index.column() == 2);
}

void ExpertWindow::onPowerTable() {
    if (m_building)
        return;
    if (m_powerView) {
        m_powerView = false;
        m_powerGrid->hide();
        m_enteredGrid->show();
        m_diagnosisGrid->show();
        m_powerButton->setText(m_powerCaptions[0]);
        startHint(true);
        // While the power table was shown, entries kept the remove button hidden, so its
        // visibility is set again from the step count here.
        m_removeButton->setVisible(m_engine.stepCount() > 0);
    } else {
        m_powerView = true;
        // The table is rebuilt before it is shown, so the first view already reflects the latest
        // entries.
        rebuildPowerTable();
        m_enteredGrid->hide();
        m_diagnosisGrid->hide();
        m_powerGrid->show();
        m_powerButton->setText(m_powerCaptions[1]);
        startHint(false);
        m_removeButton->hide();
    }
    m_argumentGrid->setFocus();
}

void ExpertWindow::onRemoveLast() {
    // Nothing changes when the engine removes nothing. The lists follow the removal through the
    // engine's signals, so only the buttons and the hint are handled here.
    if (m_building || !m_engine.removeLastArgument())
        return;
    // At zero steps the case is back at its start: there is nothing left to remove and no power
    // table to offer.
    if (m_engine.stepCount() == 0) {
        m_removeButton->hide();
        m_powerButton->setEnabled(false);
        startHint(true);
    }
    m_argumentGrid->setFocus();
}

void ExpertWindow::openGraph() {
    if (m_building)
        return;
    // The graph window lives on the stack for the length of its modal run.
    zembro::graph::GraphWindow graph(m_context.dm, this);
    openModalHidingOpener(*this, graph);
    // The list is where the student types; nothing else in the window takes letters.
    m_argumentGrid->setFocus();
}

void ExpertWindow::reject() {
    // Escape belongs to the quick search; the window closes with EXIT or its close box.
    if (m_argumentGrid->hasFocus())
        return;
    close();
}

// The close is refused while the power table builds, so the window cannot finish while the build
// loop is still running inside it.
void ExpertWindow::closeEvent(QCloseEvent *event) {
    if (m_building) {
        event->ignore();
        return;
    }
    m_context.messages.info(m_context.dm.text(543));
    event->accept();
    // done is called with Accepted, so an exec of this window reports acceptance whether EXIT or
    // the close box ended it.
    done(QDialog::Accepted);
}

ExpertWindow::~ExpertWindow() {
    removeKeyFilters(*this);
}
