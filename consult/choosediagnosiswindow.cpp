/*
 * A two-stage dialog in which the student picks one diagnosis. The constructor builds an
 * explanation, a picked-name label, a searchable one-column grid and two buttons, and leaves the
 * grid disabled. The first onOk moves the chooser to its choosing stage and enables the grid; a
 * later one copies the current row into m_chosen and accepts. SearchKeyFilter feeds typed keys to
 * the chooser's search and calls refreshList, which reloads m_rows and the model together so grid
 * rows and m_rows indices match. onClose and reject both clear m_chosen, but only onClose sets
 * m_closedWithClose.
 */
#include "consult/choosediagnosiswindow.h"

#include "kb/datamodule.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/matchdelegate.h"
#include "widgets/scaledlayout.h"
#include "widgets/searchkeyfilter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

ChooseDiagnosisWindow::ChooseDiagnosisWindow(Context &context, QWidget *owner)
    : QDialog(owner), m_chooser(context.dm, context.settings) {
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("choose_diag2_f"));
    setWindowTitle(QStringLiteral("choose diagnose"));
    auto *layout = new ScaledLayout(QSize(808, 536), this);

    m_explanation = new QLabel(m_chooser.explanation(), this);
    m_explanation->setObjectName(QStringLiteral("Label1"));
    m_explanation->setWordWrap(true);
    m_explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDesignFontSize(m_explanation, 18);
    layout->addWidget(m_explanation, QRect(24, 16, 760, 130));

    m_picked = new QLabel(dm.textOr(52, QStringLiteral("diagnoses")), this);
    m_picked->setObjectName(QStringLiteral("Label2"));
    m_picked->setWordWrap(true);
    setDesignFontSize(m_picked, 18);
    m_picked->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(m_picked, QRect(24, 156, 480, 32));

    m_model = new GridModel({QStringLiteral("ZIEKE")}, this);
    m_grid = listGrid(this, "TMSFMXGrid1", m_model, false);
    m_grid->horizontalHeader()->hide();
    setDesignFontSize(m_grid, 16);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection); // no selected row until the first click
    m_match = new MatchDelegate(m_grid);
    m_grid->setItemDelegate(m_match);
    layout->addWidget(m_grid, QRect(24, 192, 480, 286));
    // Typed letters go to the chooser's search, and a changed list reloads the grid. Enter acts as
    // the ok button, so in the explanation stage it also opens the list.
    auto *keys = new SearchKeyFilter(*m_grid, m_chooser.search());
    connect(keys, &SearchKeyFilter::listChanged, this, &ChooseDiagnosisWindow::refreshList);
    connect(keys, &SearchKeyFilter::enterPressed, this, &ChooseDiagnosisWindow::onOk);
    connect(m_grid, &QTableView::clicked, this, &ChooseDiagnosisWindow::onRowClicked);
    // A double click first makes the row picked, then confirms it through onOk; while the grid is
    // disabled in the explanation stage no click reaches it.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        onRowClicked(index);
        onOk();
    });

    m_searchLabel = searchLabel(this);
    layout->addWidget(m_searchLabel, QRect(24, 484, 480, 28));

    QPushButton *ok = glowButton(this, "Button1", QStringLiteral("ok"));
    layout->addWidget(ok, QRect(560, 300, 200, 48));
    connect(ok, &QPushButton::clicked, this, &ChooseDiagnosisWindow::onOk);
    QPushButton *close = glowButton(this, "Button2", dm.textOr(233, QStringLiteral("CLOSE")));
    layout->addWidget(close, QRect(560, 430, 200, 48));
    connect(close, &QPushButton::clicked, this, &ChooseDiagnosisWindow::onClose);
    resize(808, 536);

    // The explanation stage first: the list stays disabled until "ok".
    m_picked->setEnabled(false);
    m_grid->setEnabled(false);
    refreshList();
}

void ChooseDiagnosisWindow::refreshList() {
    // m_rows is replaced together with the model, so a row index from the grid points into the
    // same list the grid shows.
    m_rows = m_chooser.rows();
    showSearchedNames(*m_model, *m_match, *m_searchLabel, m_rows, m_chooser.search().searchText());
}

void ChooseDiagnosisWindow::onRowClicked(const QModelIndex &index) {
    // An index outside m_rows, such as one left over from before the list shrank, is ignored.
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return;
    m_picked->setText(m_rows[static_cast<size_t>(index.row())].name);
    // Only the first click switches the grid to single selection and highlights the row; after
    // that the view moves the selection itself.
    if (m_grid->selectionMode() == QAbstractItemView::NoSelection) {
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_grid->selectRow(index.row());
    }
}

void ChooseDiagnosisWindow::onOk() {
    // While the chooser is not yet choosing, ok only leaves the explanation: the text greys out
    // and the list becomes usable and takes focus.
    if (!m_chooser.choosing()) {
        m_chooser.ok();
        m_explanation->setEnabled(false);
        m_picked->setEnabled(true);
        m_grid->setEnabled(true);
        refreshList();
        m_grid->setFocus();
        return;
    }
    // An empty list, for example after a search with no match, confirms nothing and the dialog
    // stays open.
    if (m_rows.empty())
        return;
    const QModelIndex current = m_grid->currentIndex();
    const bool valid = current.isValid() && current.row() < static_cast<int>(m_rows.size());
    // Without a valid current row the first row is taken: with rows A, B, C and no click, A is
    // chosen.
    m_chosen = m_rows[valid ? static_cast<size_t>(current.row()) : 0];
    accept();
}

void ChooseDiagnosisWindow::onClose() {
    m_chosen.reset();
    m_closedWithClose = true;
    // Ends as Rejected without going through reject(); the caller tells this ending apart from the
    // close box by closedWithClose().
    done(QDialog::Rejected);
}

void ChooseDiagnosisWindow::keyPressEvent(QKeyEvent *event) {
    // Escape belongs to the quick search, never to the window.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void ChooseDiagnosisWindow::reject() {
    // The close box: no choice, and the consultation's list stays as it is.
    m_chosen.reset();
    QDialog::reject();
}
