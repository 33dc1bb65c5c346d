/*
 * The dialog in which the tutor decides how a consultation starts: by choosing a diagnosis from a
 * quick-search list, by drawing a random case, or by loading a saved consultation. The constructor
 * places the widgets in 720 × 560 design coordinates and connects a key filter to the CaseList, so
 * that typed letters narrow the grid. onStart acts on the checked radio button. Choose opens
 * ConsultStartWindow; random and load go through openConsultation, which hides this dialog while
 * the consultation runs. After each start, resetAfterAction restores the initial state, so the
 * same window can start another case.
 */
#include "consult/caseselectionwindow.h"

#include "consult/consultationwindow.h"
#include "consult/consultstartwindow.h"
#include "kb/datamodule.h"
#include "kb/runstate.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/matchdelegate.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"
#include "widgets/searchkeyfilter.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

CaseSelectionWindow::CaseSelectionWindow(Context &context, QWidget *owner)
    : QDialog(owner), m_context(context), m_selection(context.run, m_record) {
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("choose_diag_f"));
    setWindowTitle(dm.text(286));
    // Every rectangle below is in the design size; ScaledLayout scales them with the window.
    auto *layout = new ScaledLayout(QSize(720, 560), this);

    auto *heading = new QLabel(dm.text(59), this);
    heading->setObjectName(QStringLiteral("Label1"));
    setDesignFontSize(heading, 18);
    heading->setStyleSheet(QStringLiteral("color: #B8860B; font-weight: bold;"));
    layout->addWidget(heading, QRect(16, 12, 300, 30));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label3"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDesignFontSize(m_count, 14);
    layout->addWidget(m_count, QRect(326, 12, 90, 30));

    m_model = new GridModel({QStringLiteral("ZIEKE")}, this);
    m_grid = listGrid(this, "MyNoHorScrollDBGrid1", m_model, false);
    m_grid->horizontalHeader()->hide();
    // onRowClicked switches to single selection on the first click, so no row looks picked before
    // that.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection); // no selected row until the first click
    m_match = new MatchDelegate(m_grid);
    m_grid->setItemDelegate(m_match);
    // Letters reach CaseList::type, which refuses letters that match nothing and restores the
    // previous search text; both outcomes refresh the grid, so the highlight and the search label
    // follow.
    auto *keys = new SearchKeyFilter(
        *m_grid, [this]() -> zembro::engine::SearchableList & { return m_selection.list().search(); },
        [this](const QString &letters) { return m_selection.list().type(letters); });
    connect(keys, &SearchKeyFilter::listChanged, this, &CaseSelectionWindow::refreshList);
    connect(keys, &SearchKeyFilter::letterRefused, this, &CaseSelectionWindow::refreshList);
    connect(keys, &SearchKeyFilter::enterPressed, this, &CaseSelectionWindow::onStart);
    layout->addWidget(m_grid, QRect(16, 44, 400, 400));
    connect(m_grid, &QTableView::clicked, this, &CaseSelectionWindow::onRowClicked);
    // A double click picks the row and then starts, exactly as clicking it and pressing Start
    // would.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        onRowClicked(index);
        onStart();
    });

    m_searchLabel = searchLabel(this);
    layout->addWidget(m_searchLabel, QRect(16, 450, 400, 26));

    m_hint = new QLabel(dm.textOr(581, QStringLiteral("Type some letters for quick searching - correct with "
                                                      "BckSpc or Esc")),
                        this);
    m_hint->setObjectName(QStringLiteral("Label13"));
    m_hint->setWordWrap(true);
    setDesignFontSize(m_hint, 12);
    m_blink = blink(m_hint);
    layout->addWidget(m_hint, QRect(16, 478, 400, 44));

    m_picked = new QLabel(this);
    m_picked->setObjectName(QStringLiteral("Label4"));
    m_picked->setWordWrap(true);
    setDesignFontSize(m_picked, 16);
    m_picked->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(m_picked, QRect(440, 44, 264, 60));

    auto *ways = new QGroupBox(this);
    ways->setObjectName(QStringLiteral("RadioGroup1"));
    auto *column = new QVBoxLayout(ways);
    auto *group = new QButtonGroup(ways);
    // Each radio's text comes from the knowledge base text with that number, or from the fallback.
    // Only the toggle to checked calls onWayChanged, because the button being unchecked also emits
    // toggled.
    const auto way = [&](const char *name, int number, const char *fallback) {
        auto *b = new QRadioButton(dm.textOr(number, QString::fromLatin1(fallback)), ways);
        b->setObjectName(QString::fromLatin1(name));
        column->addWidget(b);
        group->addButton(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                onWayChanged();
        });
        return b;
    };
    m_choose = way("choose", 583, "Choose");
    m_random = way("random", 582, "Random choice");
    m_load = way("load", 574, "Saved consultation");
    layout->addWidget(ways, QRect(440, 120, 264, 130));

    m_start = glowButton(this, "Button1", dm.text(337));
    m_start->setEnabled(false);
    layout->addWidget(m_start, QRect(440, 270, 264, 44));
    connect(m_start, &QPushButton::clicked, this, &CaseSelectionWindow::onStart);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    layout->addWidget(m_progress, QRect(440, 330, 264, 20));

    QPushButton *stop = glowButton(this, "Comando17", dm.textOr(592, QStringLiteral("STOP")));
    layout->addWidget(stop, QRect(584, 500, 120, 40));
    // STOP closes the dialog by accepting it.
    connect(stop, &QPushButton::clicked, this, &QDialog::accept);
    resize(720, 560);

    // The whole list, Choose checked, the hint blinking.
    m_choose->setChecked(true);
    m_start->setEnabled(false);
    m_picked->clear();
    refreshList();
    // The count is set once, from the whole list before any letter is typed.
    m_count->setText(QString::number(m_rows.size()));
    showBlinking(m_hint, m_blink, true);
}

void CaseSelectionWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Focus on the grid sends the first typed letters to the quick search.
    m_grid->setFocus();
}

void CaseSelectionWindow::refreshList() {
    zembro::consult::CaseList &list = m_selection.list();
    // m_rows is kept in the same order as the model rows, so a grid row index maps to a diagnosis
    // number.
    m_rows = list.rows();
    std::vector<GridModel::Row> rows;
    rows.reserve(m_rows.size());
    for (const auto &r : m_rows)
        rows.push_back({GridModel::Cell{r.name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter}});
    m_match->setMatch(list.search().searchText());
    m_searchLabel->setText(list.search().searchText());
    m_model->setRows(std::move(rows));
}

void CaseSelectionWindow::onRowClicked(const QModelIndex &index) {
    // A click on a row index past the current rows is ignored.
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return;
    m_picked->setText(m_rows[static_cast<size_t>(index.row())].name);
    m_picked->show();
    // Only the first click changes the selection mode; after that the view handles single
    // selection itself.
    if (m_grid->selectionMode() == QAbstractItemView::NoSelection) {
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_grid->selectRow(index.row());
    }
    m_start->setEnabled(true);
}

void CaseSelectionWindow::onWayChanged() {
    // Random and Load need no row, so any change of way enables Start. The grid is enabled only
    // for Choose, and the picked label then shows the chosen way's name.
    m_start->setEnabled(true);
    const bool choose = m_choose->isChecked();
    m_grid->setEnabled(choose);
    showBlinking(m_hint, m_blink, choose);
    if (choose) {
        m_grid->setFocus();
    } else {
        m_picked->setText((m_random->isChecked() ? m_random : m_load)->text());
        m_picked->show();
    }
}

void CaseSelectionWindow::onStart() {
    if (m_choose->isChecked()) {
        // The current row, or the first when none was picked; nothing on an empty list.
        if (m_rows.empty())
            return;
        const QModelIndex current = m_grid->currentIndex();
        // With no valid current index, the first row is started; for example, pressing Enter
        // straight after typing starts the top match.
        const size_t row = current.isValid() && current.row() < static_cast<int>(m_rows.size())
                               ? static_cast<size_t>(current.row())
                               : 0;
        m_selection.choose();
        // The start window receives the picked diagnosis and fixes the rest of the case.
        ConsultStartWindow start(m_context, m_record, m_rows[row].nrz, this);
        runModal(start);
    } else if (m_random->isChecked()) {
        if (m_selection.drawRandom())
            openConsultation();
    } else {
        // The folder the consultations are saved in, its DIAG files in any case of the letters.
        const QString folder = m_context.run.saveFolder().isEmpty() ? QCoreApplication::applicationDirPath()
                                                                    : m_context.run.saveFolder();
        QFileDialog dialog(this, m_context.dm.textOr(574, QStringLiteral("Saved consultation")), folder,
                           QStringLiteral("diag*.xml"));
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Clearing CaseSensitive lets the pattern also match upper-case names such as DIAG12.XML.
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            // A refused file was said so and changed nothing; the window stays as it was.
            if (!m_selection.load(dialog.selectedFiles().first()))
                return;
            openConsultation();
        }
    }
    // Also reached after the start window closes, after a failed random draw, and after a
    // cancelled file dialog.
    resetAfterAction();
}

void CaseSelectionWindow::openConsultation() {
    ConsultationWindow consultation(m_context, m_record, this);
    // When the consultation cannot start, the dialog stays shown, and onStart's reset follows.
    if (!consultation.startConsultation(m_progress, {this}))
        return;
    // The dialog is hidden while the consultation runs; resetAfterAction shows it again.
    hide();
    runModal(consultation);
}

void CaseSelectionWindow::resetAfterAction() {
    show();
    // finish resets the search before refreshList, so the grid shows the whole list again.
    m_selection.finish();
    // Moving from Random or Load back to Choose fires onWayChanged, which enables Start, so Start
    // is disabled after it.
    m_choose->setChecked(true);
    m_picked->hide();
    m_start->setEnabled(false);
    m_grid->clearSelection();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setCurrentIndex({});
    m_grid->setEnabled(true);
    refreshList();
    m_grid->setFocus();
    showBlinking(m_hint, m_blink, true);
}

void CaseSelectionWindow::reject() {
    // Escape belongs to the quick search; the window closes with STOP or its close box.
    if (m_grid->hasFocus())
        return;
    QDialog::reject();
}

CaseSelectionWindow::~CaseSelectionWindow() {
    // The key filters are removed before the dialog's widgets are destroyed.
    removeKeyFilters(*this);
}
