/*
 * Shows the history of one hidden disease as a read-only two-column grid: argument names coloured
 * by presence, and a sign with the power class and its picture. The constructor only lays out the
 * form and makes sure BMP_REF exists. The disease, percent and rows are filled in by
 * refreshHistory on every show. That call rebuilds poterireplex2 through
 * ConsultationHistory::build, so reopening the window reflects answers given since it was last
 * shown.
 */
#include "consult/historywindow.h"

#include "consult/history.h"
#include "kb/datamodule.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/scaledlayout.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

HistoryWindow::HistoryWindow(Context &context, int nrz, QWidget *owner)
    : QDialog(owner), m_context(context), m_nrz(nrz) {
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("HISTORY"));
    // Positions below are in the 902×544 design frame, and ScaledLayout scales them with the
    // window.
    auto *layout = new ScaledLayout(QSize(902, 544), this);

    auto *title = new QLabel(dm.text(227), this);
    title->setObjectName(QStringLiteral("Label1"));
    setDesignFontSize(title, 26);
    title->setStyleSheet(QStringLiteral("color: #B8860B; font-weight: bold;"));
    layout->addWidget(title, QRect(24, 8, 600, 40));

    auto *presented = new QLabel(dm.text(487), this);
    presented->setObjectName(QStringLiteral("Label2"));
    setDesignFontSize(presented, 16);
    layout->addWidget(presented, QRect(24, 56, 400, 28));

    // Left empty here; refreshHistory gives the disease name its text on each show.
    m_disease = new QLabel(this);
    m_disease->setObjectName(QStringLiteral("Label3"));
    setDesignFontSize(m_disease, 18);
    m_disease->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(m_disease, QRect(24, 86, 560, 30));

    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("Label4"));
    setDesignFontSize(m_percent, 18);
    layout->addWidget(m_percent, QRect(600, 86, 160, 30));

    // The headers fall back to English when the messages are missing, and the power header is
    // upper-cased either way.
    m_model = new GridModel({m_context.dm.textOr(599, QStringLiteral("Symptoms")),
                             m_context.dm.textOr(591, QStringLiteral("Power")).toUpper()},
                            this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(true);
    // Rows grow to fit wrapped argument names; the name column takes the spare width and the power
    // column stays 220 wide for the sign, class and picture.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_grid->horizontalHeader()->resizeSection(1, 220);
    m_grid->setIconSize(QSize(48, 20));
    layout->addWidget(m_grid, QRect(24, 128, 854, 348));

    const QString close = dm.text(233);
    // Falls back to CLOSE when message 233 is empty.
    QPushButton *button = glowButton(this, "Button2", close.isEmpty() ? QStringLiteral("CLOSE") : close);
    layout->addWidget(button, QRect(754, 492, 124, 36));
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    resize(902, 544);

    // The class pictures, should the base have lost them.
    zembro::consult::ConsultationHistory(dm).ensurePictures(QDir::currentPath());
}

void HistoryWindow::showEvent(QShowEvent *event) {
    // Refreshing before the base showEvent means the grid already holds the current rows when it
    // is first painted.
    refreshHistory();
    QDialog::showEvent(event);
}

void HistoryWindow::refreshHistory() {
    const zembro::consult::History history = zembro::consult::ConsultationHistory(m_context.dm).build(m_nrz);
    m_disease->setText(history.disease);
    m_percent->setText(history.percentText);
    std::vector<GridModel::Row> rows;
    for (const auto &r : history.rows) {
        QPixmap picture;
        // Empty or undecodable bytes leave the pixmap null, so the cell shows only its text.
        picture.loadFromData(r.picture);
        // Colours from the row's own presence, never from a lookup by name.
        rows.push_back(
            {GridModel::Cell{
                 r.name, r.present ? presentGreen() : absentRed(), {}, Qt::AlignLeft | Qt::AlignVCenter},
             GridModel::Cell{r.plusmin + QLatin1Char(' ') + r.klas.trimmed(),
                             {},
                             picture,
                             Qt::AlignLeft | Qt::AlignVCenter}});
    }
    // Replaces all rows at once, so rows from an earlier show never remain.
    m_model->setRows(std::move(rows));
}
