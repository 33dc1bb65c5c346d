/*
 * Builds the lecture browser dialog on a fixed design frame and keeps four grids in step. Each
 * master grid, diagnoses at the top left and arguments at the bottom right, caches its rows in a
 * vector. A change of its current row re-reads the matching detail list through LectureLists and
 * caches those association rows as well, so later clicks index into the same vectors the grid
 * shows. Typing in a master grid goes through a SearchKeyFilter, whose listChanged re-reads that
 * list and selects its first row. A click, Return, Enter or Space on a detail row shows a timed
 * pop-up; the single-shot timer or closing the dialog removes it.
 */
#include "lecture/lecturewindow.h"

#include "kb/datamodule.h"
#include "widgets/arrowbutton.h"
#include "widgets/glow.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/matchdelegate.h"
#include "widgets/scaledlayout.h"
#include "widgets/searchkeyfilter.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// How long a detail pop-up stays before the timer hides it.
constexpr int popupMilliseconds = 3000;
// Every QRect given to the layout below is in this 816 by 681 frame, and the dialog starts at this
// size.
const QSize designSize(816, 681);

// Common set-up of all four grids: read-only, one whole row selected at a time, the first column
// stretched to the width. Eliding is off and word wrap on, so row heights follow the wrapped text.
QTableView *grid(QWidget *parent, const char *name, GridModel *model, bool header) {
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setVisible(header);
    view->horizontalHeader()->setStretchLastSection(false);
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setIconSize(QSize(40, 16));
    view->setWordWrap(true);
    view->setTextElideMode(Qt::ElideNone);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return view;
}

// A detail grid: the name, then the power-class picture in a column 100 wide.
QTableView *detailGrid(QWidget *parent, const char *name, GridModel *model) {
    QTableView *view = grid(parent, name, model, false);
    // Column 1 keeps its width of 100 while column 0 stretches, so resizing the window only widens
    // the names.
    view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    view->horizontalHeader()->resizeSection(1, 100);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::NoSelection); // until a cell is clicked
    return view;
}

// Turns association rows into two-cell grid rows: the name left-aligned, and the picture decoded
// from its stored bytes and centred. If the bytes are empty or not an image, loadFromData fails
// and leaves a null pixmap, so the row still shows with a blank picture cell.
std::vector<GridModel::Row> associationRows(const std::vector<zembro::lecture::AssociationRow> &rows) {
    std::vector<GridModel::Row> out;
    out.reserve(rows.size());
    for (const auto &r : rows) {
        QPixmap picture;
        picture.loadFromData(r.picture);
        out.push_back({GridModel::Cell{r.name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter},
                       GridModel::Cell{QVariant(), {}, picture, Qt::AlignCenter}});
    }
    return out;
}

} // namespace

// The order of steps matters. The grids and their models exist before their selection models are
// connected, and the two refreshes run last, so each detail grid fills from its master's first
// row.
LectureWindow::LectureWindow(Context &context, QWidget *owner)
    : QDialog(owner), m_context(context), m_lists(context.dm, context.settings) {
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("lecture2_f"));
    setWindowTitle(QStringLiteral("LECTURE"));
    auto *layout = new ScaledLayout(designSize, this);

    auto *title = new QLabel(dm.text(335), this);
    title->setObjectName(QStringLiteral("Label12"));
    setDesignFontSize(title, 20);
    title->setStyleSheet(QStringLiteral("color: #DAA520; font-weight: bold;"));
    layout->addWidget(title, QRect(16, 4, 500, 34));

    // The header is language text 594 upper-cased, with an English fallback.
    m_diagnosisModel = new GridModel({dm.textOr(594, QStringLiteral("Diagnose")).toUpper()}, this);
    m_diagnosisGrid = grid(this, "TMSFMXGrid1", m_diagnosisModel, true);
    m_diagnosisMatch = new MatchDelegate(m_diagnosisGrid);
    m_diagnosisGrid->setItemDelegate(m_diagnosisMatch);
    layout->addWidget(m_diagnosisGrid, QRect(16, 42, 340, 268));

    m_diagnosisSearchLabel = new QLabel(this);
    m_diagnosisSearchLabel->setObjectName(QStringLiteral("zoek1"));
    m_diagnosisSearchLabel->setStyleSheet(QStringLiteral("color: #B22222; font-weight: bold;"));
    layout->addWidget(m_diagnosisSearchLabel, QRect(16, 312, 340, 24));

    auto *toDetails = new ArrowButton(this);
    toDetails->setObjectName(QStringLiteral("RadiantArrow2"));
    layout->addWidget(toDetails, QRect(370, 150, 56, 52));

    m_argumentsModel = new GridModel({QString(), QString()}, this);
    m_argumentsGrid = detailGrid(this, "TMSFMXGrid2", m_argumentsModel);
    layout->addWidget(m_argumentsGrid, QRect(440, 42, 360, 294));

    m_diagnosesModel = new GridModel({QString(), QString()}, this);
    m_diagnosesGrid = detailGrid(this, "TMSFMXGrid10", m_diagnosesModel);
    layout->addWidget(m_diagnosesGrid, QRect(16, 348, 360, 270));

    auto *toDiagnoses = new ArrowButton(this);
    toDiagnoses->setObjectName(QStringLiteral("RadiantArrow1"));
    toDiagnoses->setPointingLeft(true);
    layout->addWidget(toDiagnoses, QRect(390, 450, 56, 52));

    m_argumentModel = new GridModel({dm.textOr(599, QStringLiteral("Symptoms")).toUpper()}, this);
    m_argumentGrid = grid(this, "TMSFMXGrid20", m_argumentModel, true);
    m_argumentMatch = new MatchDelegate(m_argumentGrid);
    m_argumentGrid->setItemDelegate(m_argumentMatch);
    layout->addWidget(m_argumentGrid, QRect(460, 348, 340, 244));

    m_argumentSearchLabel = new QLabel(this);
    m_argumentSearchLabel->setObjectName(QStringLiteral("zoek2"));
    m_argumentSearchLabel->setStyleSheet(QStringLiteral("color: #B22222; font-weight: bold;"));
    layout->addWidget(m_argumentSearchLabel, QRect(460, 594, 340, 24));

    auto *exit = new QPushButton(dm.textOr(590, QStringLiteral("EXIT")), this);
    exit->setObjectName(QStringLiteral("commando9"));
    // Not auto-default, so Return pressed in a grid does not trigger this button as the dialog's
    // default button.
    exit->setAutoDefault(false);
    clickOnEnter(exit);
    addGoldGlow(exit);
    layout->addWidget(exit, QRect(348, 630, 120, 36));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    // Single-shot: each pop-up gets one timeout, which removes it through hidePopup.
    m_popupTimer = new QTimer(this);
    m_popupTimer->setObjectName(QStringLiteral("Timer4"));
    m_popupTimer->setSingleShot(true);
    connect(m_popupTimer, &QTimer::timeout, this, &LectureWindow::hidePopup);

    // A move in a master list refreshes its detail list at once, by mouse or key.
    connect(m_diagnosisGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &LectureWindow::refreshArgumentsOfDiagnosis);
    connect(m_argumentGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &LectureWindow::refreshDiagnosesOfArgument);
    // Each filter works on its grid and that grid's searchable list. On listChanged the whole
    // master list is re-read, and its detail list with it.
    auto *diagnosisKeys = new SearchKeyFilter(*m_diagnosisGrid, m_lists.diagnosisSearch());
    connect(diagnosisKeys, &SearchKeyFilter::listChanged, this, &LectureWindow::refreshDiagnoses);
    auto *argumentKeys = new SearchKeyFilter(*m_argumentGrid, m_lists.argumentSearch());
    connect(argumentKeys, &SearchKeyFilter::listChanged, this, &LectureWindow::refreshArguments);
    // The dialog's eventFilter watches the detail grids for Return, Enter and Space. A click
    // passes its row to onDetailClicked.
    for (QTableView *detail : {m_argumentsGrid, m_diagnosesGrid}) {
        detail->installEventFilter(this);
        connect(detail, &QTableView::clicked, this,
                [this, detail](const QModelIndex &index) { onDetailClicked(detail, index.row()); });
    }

    resize(designSize);
    // Diagnoses first, then arguments; each refresh also fills its own detail grid.
    refreshDiagnoses();
    refreshArguments();
    // Focus starts on the diagnosis grid, so typing searches diagnoses first.
    m_diagnosisGrid->setFocus();
}

QLabel *LectureWindow::popup() const {
    return m_popup;
}

// Re-reads the rows through the current search text and shows them, then makes the first row
// current. An empty list clears the current index, so the detail grid empties too.
// currentRowChanged fires only when the row number changes, so the explicit refresh also covers a
// current row that stays at 0 while the list's content changes.
void LectureWindow::refreshDiagnoses() {
    m_diagnosisRows = m_lists.diagnosisRows();
    showSearchedNames(*m_diagnosisModel, *m_diagnosisMatch, *m_diagnosisSearchLabel, m_diagnosisRows,
                      m_lists.diagnosisSearch().searchText());
    m_diagnosisGrid->setCurrentIndex(m_diagnosisRows.empty() ? QModelIndex() : m_diagnosisModel->index(0, 0));
    refreshArgumentsOfDiagnosis();
}

// Same steps as refreshDiagnoses, for the argument list and its diagnoses.
void LectureWindow::refreshArguments() {
    m_argumentRows = m_lists.argumentRows();
    showSearchedNames(*m_argumentModel, *m_argumentMatch, *m_argumentSearchLabel, m_argumentRows,
                      m_lists.argumentSearch().searchText());
    m_argumentGrid->setCurrentIndex(m_argumentRows.empty() ? QModelIndex() : m_argumentModel->index(0, 0));
    refreshDiagnosesOfArgument();
}

// With no current row (-1) or a row beyond the cache, the cache stays empty and the detail grid is
// cleared. The previous master row's associations are not left showing. onDetailClicked reads the
// numbers from this cache by row, so it must match the grid.
void LectureWindow::refreshArgumentsOfDiagnosis() {
    const int row = m_diagnosisGrid->currentIndex().row();
    m_argumentsOfDiagnosis.clear();
    if (row >= 0 && row < static_cast<int>(m_diagnosisRows.size()))
        m_argumentsOfDiagnosis = m_lists.argumentsOf(m_diagnosisRows[static_cast<size_t>(row)].nrz);
    m_argumentsModel->setRows(associationRows(m_argumentsOfDiagnosis));
}

void LectureWindow::refreshDiagnosesOfArgument() {
    const int row = m_argumentGrid->currentIndex().row();
    m_diagnosesOfArgument.clear();
    if (row >= 0 && row < static_cast<int>(m_argumentRows.size()))
        m_diagnosesOfArgument = m_lists.diagnosesOf(m_argumentRows[static_cast<size_t>(row)].nrs);
    m_diagnosesModel->setRows(associationRows(m_diagnosesOfArgument));
}

// The first click switches the grid from NoSelection to single selection and makes the clicked row
// current, so rows are highlighted from then on. The arguments grid lists the current diagnosis's
// arguments, so its association name is the argument. Example: with diagnosis D current, clicking
// row 2 there gives diagnosis = D's name and argument = m_argumentsOfDiagnosis[2].name. With no
// valid master row, no pop-up shows.
void LectureWindow::onDetailClicked(QTableView *grid, int row) {
    if (grid->selectionMode() == QAbstractItemView::NoSelection) {
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
    const bool ofDiagnosis = grid == m_argumentsGrid;
    const auto &rows = ofDiagnosis ? m_argumentsOfDiagnosis : m_diagnosesOfArgument;
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const zembro::lecture::AssociationRow &association = rows[static_cast<size_t>(row)];
    // The other name is the current row of the master list that fills this detail list.
    QString diagnosis = association.name, argument = association.name;
    if (ofDiagnosis) {
        const int master = m_diagnosisGrid->currentIndex().row();
        if (master < 0 || master >= static_cast<int>(m_diagnosisRows.size()))
            return;
        diagnosis = m_diagnosisRows[static_cast<size_t>(master)].name;
    } else {
        const int master = m_argumentGrid->currentIndex().row();
        if (master < 0 || master >= static_cast<int>(m_argumentRows.size()))
            return;
        argument = m_argumentRows[static_cast<size_t>(master)].name;
    }
    // The labels are read again on each click, so they follow the data module's current texts 594
    // to 598.
    showPopup(popupMilliseconds,
              zembro::lecture::associationPopup(diagnosis, argument, association,
                                                zembro::lecture::popupLabels(m_context.dm)));
}

// A call while a pop-up shows returns without replacing it or restarting its timer. A click on
// another row during those three seconds therefore shows nothing.
void LectureWindow::showPopup(int milliseconds, const QString &text) {
    if (m_popup)
        return;
    m_popup = new QLabel(text, this);
    m_popup->setObjectName(QStringLiteral("toast"));
    m_popup->setAlignment(Qt::AlignCenter);
    m_popup->setStyleSheet(QStringLiteral("background: #000000; color: #FFFFFF; padding: 8px;"));
    // Clicks pass through the pop-up to the grids beneath it.
    m_popup->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sized to its text: every line fits, whatever the font.
    m_popup->adjustSize();
    // Centred across the width. Vertically it sits at three quarters of the height, lifted so its
    // bottom stays inside. Example: in the 681-high window a 200-high pop-up goes to y = min(510,
    // 481) = 481.
    m_popup->move((width() - m_popup->width()) / 2, std::min(height() * 3 / 4, height() - m_popup->height()));
    m_popup->show();
    m_popup->raise();
    m_popupTimer->start(milliseconds);
}

// With no pop-up, stopping the timer and deleting nullptr do nothing, so closeEvent can call this
// at any time.
void LectureWindow::hidePopup() {
    m_popupTimer->stop();
    delete m_popup;
    m_popup = nullptr;
}

bool LectureWindow::eventFilter(QObject *watched, QEvent *event) {
    // Enter or Space on a detail row shows its pop-up, as a click does.
    auto *grid = qobject_cast<QTableView *>(watched);
    // Only key presses on the two detail grids are handled here. Return, Enter and Space are
    // consumed even with no current row, so they reach neither the grid nor the dialog. Every
    // other event goes on to QDialog.
    if (event->type() == QEvent::KeyPress && grid && (grid == m_argumentsGrid || grid == m_diagnosesGrid)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (grid->currentIndex().isValid())
                onDetailClicked(grid, grid->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LectureWindow::reject() {
    // Escape belongs to the lists; the window closes with EXIT or its close box.
    if (qobject_cast<QAbstractItemView *>(focusWidget()))
        return;
    // Escape with focus outside the grids ends the dialog as Rejected.
    done(QDialog::Rejected);
}

void LectureWindow::closeEvent(QCloseEvent *event) {
    hidePopup(); // the pop-up ends with its window
    event->accept();
    // Every close ends the dialog as Accepted, whether it comes from EXIT, which calls close, or
    // from the close box.
    done(QDialog::Accepted);
}
