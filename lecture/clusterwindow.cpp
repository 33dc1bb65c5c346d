/*
 * A patterns dialog in which the user searches and picks arguments and sees the diagnoses that fit
 * them. Every choice and filter lives in m_search. Each handler changes m_search and then calls
 * refreshAll, which rebuilds the argument grid, the selected list and the diagnosis grid from it.
 * Clicking a diagnosis opens a side list of that diagnosis's rows. The side list flies from beside
 * the diagnosis list over the argument grid, and OK closes it. Widgets sit at design rectangles
 * that ScaledLayout scales, and placeSideList places the free-flying side list with the same scale
 * by hand.
 */
#include "lecture/clusterwindow.h"

#include "kb/datamodule.h"
#include "widgets/arrowbutton.h"
#include "widgets/glow.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/matchdelegate.h"
#include "widgets/scaledlayout.h"
#include "widgets/searchkeyfilter.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableView>
#include <QVariantAnimation>

namespace zembro::lecture {

// The data toggle's disc: a full disc for full data, a half disc for compact data.
class SectorButton : public QWidget {
public:
    using QWidget::QWidget;
    // update() schedules a repaint, so the new angle shows at the next paint.
    void setAngle(int degrees) {
        m_angle = degrees;
        update();
    }
    int angle() const { return m_angle; }

protected:
    // drawPie counts in sixteenths of a degree, from three o'clock, counter-clockwise. Starting at
    // 90 puts the start at twelve o'clock, so 360 draws a full disc and 180 draws the left half.
    // At 28 x 28 the side is 24, centred with 2 pixels spare on each edge for the pen.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int side = std::min(width(), height()) - 4;
        const QRectF disc((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        p.setPen(QPen(QColor(139, 101, 8), 1.5));
        p.setBrush(QColor(218, 165, 32));
        p.drawPie(disc, 90 * 16, m_angle * 16);
    }

private:
    // Starts full, to match the initial "Full DATA" label.
    int m_angle = 360;
};

} // namespace zembro::lecture

using zembro::lecture::SectorButton;

namespace {

// The rectangles given to the layout are in this 1117 x 473 space.
const QSize designSize(1117, 473);
// Shared by the layout and by placeSideList, where it is the end pose of the side list's flight.
const QRect argumentGridDesign(20, 50, 353, 369);
// The side list waits, tiny, beside the diagnosis list.
const QRect sideHomeDesign(740, 200, 10, 10);

// The object that ::blink returns is named "blink", so ClusterWindow::blink can find it later with
// findChild as a QPropertyAnimation.
QLabel *hint(QWidget *parent, const char *name, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #B8860B;"));
    ::blink(label)->setObjectName(QStringLiteral("blink"));
    return label;
}

} // namespace

// Builds and wires every widget, then fills the views with refreshAll. It then starts the search
// hint blinking and puts focus on the argument grid, where typing drives the search.
ClusterWindow::ClusterWindow(Context &context, QWidget *owner)
    : QDialog(owner), m_context(context), m_search(context.dm, context.settings) {
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("cluster_f"));
    setWindowTitle(QStringLiteral("PATTERNS"));
    auto *layout = new ScaledLayout(designSize, this);

    auto *title = new QLabel(dm.text(15), this);
    title->setObjectName(QStringLiteral("Label12"));
    setDesignFontSize(title, 22);
    title->setStyleSheet(QStringLiteral("color: #DAA520; font-weight: bold;"));
    layout->addWidget(title, QRect(20, 2, 500, 28));

    // The base text is kept so that onOpenSide can append each diagnosis name to it, not to the
    // previous name.
    m_availableText = dm.text(2);
    m_available = new QLabel(m_availableText, this);
    m_available->setObjectName(QStringLiteral("available"));
    m_available->setStyleSheet(QStringLiteral("color: #B22222; font-weight: bold;"));
    m_available->hide();
    layout->addWidget(m_available, QRect(20, 30, 700, 20));

    m_argumentModel = new GridModel({dm.text(2)}, this);
    m_argumentGrid = listGrid(this, "TMSFMXGrid1", m_argumentModel);
    // Passed to showSearchedNames together with the current search text on each argument refresh.
    m_match = new MatchDelegate(m_argumentGrid);
    m_argumentGrid->setItemDelegate(m_match);
    layout->addWidget(m_argumentGrid, argumentGridDesign);

    m_searchLabel = new QLabel(this);
    m_searchLabel->setObjectName(QStringLiteral("zoek"));
    m_searchLabel->setStyleSheet(QStringLiteral("color: #B22222; font-weight: bold;"));
    layout->addWidget(m_searchLabel, QRect(20, 420, 353, 22));
    m_searchHint = hint(this, "Label13", dm.text(533));
    layout->addWidget(m_searchHint, QRect(20, 442, 420, 28));

    m_selectedArrow = new ArrowButton(this);
    m_selectedArrow->setObjectName(QStringLiteral("RadiantArrow1"));
    layout->addWidget(m_selectedArrow, QRect(382, 180, 48, 46));

    auto *selectedCaption = new QLabel(dm.text(68).toUpper(), this);
    selectedCaption->setObjectName(QStringLiteral("Text1"));
    selectedCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(selectedCaption, QRect(440, 50, 260, 22));
    m_selected = new QListWidget(this);
    m_selected->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(m_selected, QRect(440, 74, 260, 236));

    // The remove button shares this row and stays hidden until an item in the selected list is
    // clicked.
    m_selectButton = glowButton(this, "commando6", dm.text(65));
    layout->addWidget(m_selectButton, QRect(440, 318, 125, 34));
    m_removeButton = glowButton(this, "Button4", dm.text(546));
    m_removeButton->hide();
    layout->addWidget(m_removeButton, QRect(575, 318, 125, 34));
    auto *restart = glowButton(this, "commando7", dm.text(32));
    layout->addWidget(restart, QRect(440, 360, 125, 34));

    // A flat button fills the toggle. The disc and the label inside it ignore the mouse, so a
    // click anywhere on them reaches the button and onToggleData.
    m_dataToggle = new QWidget(this);
    m_dataToggle->setObjectName(QStringLiteral("Layout1"));
    auto *toggleLayout = new QHBoxLayout(m_dataToggle);
    toggleLayout->setContentsMargins(0, 0, 0, 0);
    auto *speedButton = new QPushButton(m_dataToggle);
    speedButton->setObjectName(QStringLiteral("SpeedButton1"));
    speedButton->setFlat(true);
    speedButton->setAutoDefault(false);
    speedButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); // fills the toggle
    toggleLayout->addWidget(speedButton);
    auto *inside = new QHBoxLayout(speedButton);
    inside->setContentsMargins(4, 2, 4, 2);
    m_sector = new SectorButton(speedButton);
    m_sector->setObjectName(QStringLiteral("RadiantSector1"));
    m_sector->setFixedSize(28, 28);
    m_sector->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(m_sector);
    m_dataLabel = new QLabel(QStringLiteral("Full DATA"), speedButton);
    m_dataLabel->setObjectName(QStringLiteral("Label6"));
    m_dataLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dataLabel->setStyleSheet(QStringLiteral("color: #DAA520; font-weight: bold;"));
    inside->addWidget(m_dataLabel);
    layout->addWidget(m_dataToggle, QRect(575, 358, 130, 38));

    // OK takes the same rectangle as the select button; onOpenSide and onCloseSide swap the two.
    m_okButton = glowButton(this, "okbutton", QStringLiteral("OK"));
    m_okButton->hide();
    layout->addWidget(m_okButton, QRect(440, 318, 125, 34));

    m_diagnosesArrow = new ArrowButton(this);
    m_diagnosesArrow->setObjectName(QStringLiteral("RadiantArrow2"));
    layout->addWidget(m_diagnosesArrow, QRect(708, 180, 48, 46));

    m_diagnosisModel = new GridModel({dm.text(1)}, this);
    m_diagnosisGrid = listGrid(this, "TMSFMXGrid2", m_diagnosisModel);
    m_diagnosisGrid->setSelectionMode(QAbstractItemView::NoSelection); // until a diagnosis is chosen
    layout->addWidget(m_diagnosisGrid, QRect(764, 50, 333, 330));
    m_nextHint = hint(this, "Label5", dm.text(584));
    m_nextHint->hide();
    layout->addWidget(m_nextHint, QRect(764, 384, 333, 34));

    auto *exit = glowButton(this, "commando9", dm.textOr(590, QStringLiteral("EXIT")));
    layout->addWidget(exit, QRect(977, 424, 120, 36));

    // Not in the scaled layout: it flies and grows on its own.
    m_side = new QListWidget(this);
    m_side->setObjectName(QStringLiteral("ListView_plus_min"));
    m_side->setIconSize(QSize(40, 16));
    m_side->setWordWrap(true);
    m_side->hide();
    // Runs from 0 to 1 over two seconds, and each value is a pose passed to placeSideList.
    m_flight = new QVariantAnimation(this);
    m_flight->setObjectName(QStringLiteral("animate_grids2"));
    m_flight->setDuration(2000);
    m_flight->setStartValue(0.0);
    m_flight->setEndValue(1.0);
    connect(m_flight, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &t) { placeSideList(t.toDouble()); });

    connect(m_selectButton, &QPushButton::clicked, this, &ClusterWindow::onSelectArgument);
    connect(m_argumentGrid, &QTableView::doubleClicked, this, &ClusterWindow::onSelectArgument);
    // Keys typed in the argument grid change the argument search. Each change refreshes the grid
    // with its first row current, and Enter selects like a double click.
    auto *keys = new SearchKeyFilter(*m_argumentGrid, m_search.argumentSearch());
    connect(keys, &SearchKeyFilter::listChanged, this, [this] { refreshArguments(true); });
    connect(keys, &SearchKeyFilter::enterPressed, this, &ClusterWindow::onSelectArgument);
    connect(m_selected, &QListWidget::itemClicked, this, [this] {
        // Removal is offered once a selected argument is clicked, but not while the side list is open.
        m_removeButton->setVisible(m_selected->count() > 0 && !m_sideShown);
    });
    connect(m_removeButton, &QPushButton::clicked, this, &ClusterWindow::onRemoveSelected);
    connect(restart, &QPushButton::clicked, this, &ClusterWindow::onRestart);
    connect(speedButton, &QPushButton::clicked, this, &ClusterWindow::onToggleData);
    connect(m_okButton, &QPushButton::clicked, this, &ClusterWindow::onCloseSide);
    // onOpenSide acts only while this grid has focus and the row holds a named diagnosis.
    connect(m_diagnosisGrid, &QTableView::clicked, this, &ClusterWindow::onOpenSide);
    // close() goes through closeEvent, which ends the dialog as accepted.
    connect(exit, &QPushButton::clicked, this, &QDialog::close);

    resize(designSize);
    refreshAll();
    blink(m_searchHint, true);
    m_argumentGrid->setFocus();
}

// resizeEvent uses this to leave the placement to the running animation.
bool ClusterWindow::sideListFlying() const {
    return m_flight->state() == QAbstractAnimation::Running;
}

void ClusterWindow::blink(QLabel *label, bool on) {
    showBlinking(label, label->findChild<QPropertyAnimation *>(QStringLiteral("blink")), on);
}

// The rows are kept so that onSelectArgument can map a grid row back to a search row. With
// firstRow set, row 0 becomes current if there is one; otherwise no row is current.
void ClusterWindow::refreshArguments(bool firstRow) {
    m_argumentRows = m_search.argumentRows();
    showSearchedNames(*m_argumentModel, *m_match, *m_searchLabel, m_argumentRows,
                      m_search.argumentSearch().searchText());
    m_argumentGrid->setCurrentIndex(firstRow && !m_argumentRows.empty() ? m_argumentModel->index(0, 0)
                                                                        : QModelIndex());
}

// Rebuilt from scratch, so any current item is lost.
void ClusterWindow::refreshSelected() {
    m_selected->clear();
    for (const auto &r : m_search.selected()) {
        auto *item = new QListWidgetItem(r.name, m_selected);
        item->setData(Qt::UserRole, r.nrs); // removal goes by the number, never by the name
    }
}

// The rows are kept so that onOpenSide can map a clicked index to a diagnosis. setRows drops the
// selection, so the row whose nrz matches the open side diagnosis is selected again.
void ClusterWindow::refreshDiagnoses() {
    m_diagnosisRows = m_search.diagnoses();
    std::vector<GridModel::Row> rows;
    for (const auto &r : m_diagnosisRows)
        rows.push_back({GridModel::Cell{r.name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter}});
    m_diagnosisModel->setRows(std::move(rows));
    if (const auto open = m_search.sideDiagnosis()) {
        for (size_t i = 0; i < m_diagnosisRows.size(); ++i)
            if (m_diagnosisRows[i].nrz == *open)
                m_diagnosisGrid->selectRow(static_cast<int>(i));
    }
}

// Each picture is decoded from the row's bytes. If the bytes don't load, the pixmap stays null and
// the item shows no icon.
void ClusterWindow::refreshSide() {
    m_side->clear();
    for (const auto &r : m_search.sideRows()) {
        QPixmap picture;
        picture.loadFromData(r.picture);
        auto *item = new QListWidgetItem(QIcon(picture), r.name, m_side);
        item->setData(Qt::UserRole, r.nrs);
    }
}

// The order matters: the diagnoses must be rebuilt before the side list is checked. If a change
// dropped the open diagnosis from the search, the side list closes; otherwise its rows are
// reloaded.
void ClusterWindow::refreshAll() {
    refreshArguments(true);
    refreshSelected();
    refreshDiagnoses();
    if (m_sideShown && !m_search.sideDiagnosis())
        onCloseSide(); // its diagnosis left the list
    else if (m_sideShown)
        refreshSide();
}

// The row is checked against the cached rows because the grid may point past them. The next hint
// starts blinking only when select accepts the argument. The views are refreshed either way.
void ClusterWindow::onSelectArgument() {
    const int row = chosenRow(*m_argumentGrid);
    if (row >= 0 && row < static_cast<int>(m_argumentRows.size()) &&
        m_search.select(m_argumentRows[static_cast<size_t>(row)]))
        blink(m_nextHint, true);
    refreshAll();
    m_argumentGrid->setFocus();
}

// Removal goes by the number stored in the item. Once nothing is selected, the next hint stops
// blinking. The remove button hides until another item is clicked.
void ClusterWindow::onRemoveSelected() {
    const QListWidgetItem *item = m_selected->currentItem();
    if (item)
        m_search.remove(item->data(Qt::UserRole).toInt());
    if (m_search.selected().empty())
        blink(m_nextHint, false);
    m_removeButton->hide();
    refreshAll();
    m_argumentGrid->setFocus();
}

// The side list is closed first, so its widgets are back in the argument view before the search is
// reset.
void ClusterWindow::onRestart() {
    if (m_sideShown)
        onCloseSide();
    m_search.restart();
    blink(m_nextHint, false);
    m_removeButton->hide();
    refreshAll();
    m_argumentGrid->setFocus();
}

// Full data shows a 360° disc and compact data a 180° half disc. The views are refreshed because
// the toggle changes what the search returns.
void ClusterWindow::onToggleData() {
    m_search.toggle();
    m_sector->setAngle(m_search.fullData() ? 360 : 180);
    m_dataLabel->setText(m_search.fullData() ? QStringLiteral("Full DATA") : QStringLiteral("Compact DATA"));
    refreshAll();
    m_argumentGrid->setFocus();
}

// A click is ignored if it falls outside the rows, lands on a row with an empty name, or comes
// while the grid lacks focus. openSide may also refuse the diagnosis. The flight runs only on the
// first opening; picking another diagnosis while the list is open only reloads its rows. The grid
// switches to single selection so that selectRow can show the chosen row.
void ClusterWindow::onOpenSide(const QModelIndex &index) {
    if (!index.isValid() || !m_diagnosisGrid->hasFocus() ||
        index.row() >= static_cast<int>(m_diagnosisRows.size()) ||
        m_diagnosisRows[static_cast<size_t>(index.row())].name.isEmpty())
        return;
    const zembro::kb::Diagnosis &diagnosis = m_diagnosisRows[static_cast<size_t>(index.row())];
    if (!m_search.openSide(diagnosis.nrz))
        return;
    m_diagnosisGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_diagnosisGrid->selectRow(index.row());
    refreshSide();
    m_side->show();
    m_side->raise();
    if (!m_sideShown)
        animateLists();
    m_selectedArrow->setPointingLeft(true);
    m_diagnosesArrow->setPointingLeft(true);
    m_sideShown = true;
    blink(m_searchHint, false);
    m_available->setText(m_availableText + QLatin1Char(' ') + diagnosis.name);
    m_available->show();
    m_selectButton->hide();
    m_dataToggle->hide();
    m_removeButton->hide();
    m_okButton->show();
    m_selected->clearSelection();
    m_selected->setCurrentItem(nullptr);
}

// At t = 0.5 the weights are 0.375, 0.375 and 0.125, and end is (20-740, 50-200) = (-720, -150).
// That gives an offset of (-125.6, 67.5), so the list sits at (614.4, 267.5), sized 181.5 x 189.5.
// At t = 1 it covers the argument grid exactly.
void ClusterWindow::placeSideList(double t) {
    // A cubic curve from home through (-23,65) and (-72,165) to the argument grid, growing from
    // 10 x 10 to the grid's size, in design units scaled as the layout scales.
    const QPointF end = argumentGridDesign.topLeft() - sideHomeDesign.topLeft();
    const QPointF c1(-23, 65), c2(-72, 165);
    const double u = 1 - t;
    const QPointF offset = 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end;
    const double w = sideHomeDesign.width() + (argumentGridDesign.width() - sideHomeDesign.width()) * t;
    const double h = sideHomeDesign.height() + (argumentGridDesign.height() - sideHomeDesign.height()) * t;
    // The scale comes from the current window size, so at 2234 x 946 every coordinate doubles.
    const double sx = double(width()) / designSize.width(), sy = double(height()) / designSize.height();
    const QPointF at = QPointF(sideHomeDesign.topLeft()) + offset;
    m_side->setGeometry(qRound(at.x() * sx), qRound(at.y() * sy), qRound(w * sx), qRound(h * sy));
}

// The list is placed at home before the animation starts, so the first frame does not show it at
// its last geometry.
void ClusterWindow::animateLists() {
    placeSideList(0);
    m_flight->start();
}

// The flight is stopped first, so a late frame cannot move the hidden list. The list is then
// parked at home, and the view returns to argument mode. This is also called from refreshAll and
// onRestart.
void ClusterWindow::onCloseSide() {
    m_flight->stop();
    m_search.closeSide();
    m_side->hide();
    placeSideList(0);
    m_diagnosisGrid->clearSelection();
    m_diagnosisGrid->setSelectionMode(QAbstractItemView::NoSelection);
    m_selectedArrow->setPointingLeft(false);
    m_diagnosesArrow->setPointingLeft(false);
    m_sideShown = false;
    m_selectButton->show();
    m_dataToggle->show();
    m_okButton->hide();
    m_available->hide();
    blink(m_searchHint, true);
    m_diagnosisGrid->setFocus();
}

// An open list that has finished its flight is placed again at its end pose under the new scale.
// During the flight, the next frame already uses the new size.
void ClusterWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    if (m_sideShown && !sideListFlying())
        placeSideList(1);
}

void ClusterWindow::reject() {
    // Escape belongs to the argument list's search; the window closes with EXIT or its close box.
    if (qobject_cast<QAbstractItemView *>(focusWidget()))
        return;
    done(QDialog::Rejected);
}

// The flight is stopped before the dialog ends. Closing by EXIT or by the close box ends the
// dialog as accepted.
void ClusterWindow::closeEvent(QCloseEvent *event) {
    m_flight->stop();
    event->accept();
    done(QDialog::Accepted);
}
