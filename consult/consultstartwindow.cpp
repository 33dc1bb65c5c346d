/*
 * Lets the student pick a patient kind, a course and two first arguments for one disease, then
 * presents the case and runs the consultation modally. The constructor enables only the kinds and
 * courses StartLists reports and checks defaults. Turning any radio button on rebuilds the first
 * list and clears both picks. A click in the first list loads the second list for that argument.
 * m_firstRows and m_secondRows hold the grid rows in grid order, so a clicked row index picks the
 * argument directly. onStart needs both picks, fills the CaseRecord and opens ConsultationWindow.
 */
#include "consult/consultstartwindow.h"

#include "consult/consultationwindow.h"
#include "kb/datamodule.h"
#include "kb/usermessages.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace consult = zembro::consult;

namespace {

// The arrays run parallel to the button order: button i of m_patients stands for patientNumbers[i]
// and shows message patientCaptions[i], and the same holds for courses.
const int patientNumbers[4] = {consult::adultMan, consult::adultWoman, consult::child, consult::baby};
const int patientCaptions[4] = {216, 419, 420, 421};
const int courseNumbers[4] = {consult::acute, consult::subacute, consult::recurrent, consult::chronic};
const int courseCaptions[4] = {217, 422, 423, 424};

// A headerless list grid with no vertical scroll bar.
QTableView *startGrid(QWidget *parent, const char *name, GridModel *model) {
    QTableView *view = listGrid(parent, name, model);
    view->horizontalHeader()->hide();
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

// A named label in the design font size given.
QLabel *label(QWidget *parent, const char *name, const QString &text, int size) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    setDesignFontSize(l, size);
    return l;
}

} // namespace

ConsultStartWindow::ConsultStartWindow(Context &context, consult::CaseRecord &record, int nrz, QWidget *owner)
    : QDialog(owner), m_context(context), m_record(record), m_lists(context.dm, nrz) {
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("cons_start_f"));
    setWindowTitle(dm.text(287));
    auto *layout = new ScaledLayout(QSize(860, 560), this);

    // The four steps: 1° patient, 2° course, 3° and 4° the first arguments.
    const char *marks[4] = {"Label2", "Label6", "Label7", "Label8"};
    const char *captions[4] = {"Label3", "Label5", "Label1", "Label4"};
    // For each column, the step mark takes the first 50 pixels, and the caption starts 52 pixels
    // in and 4 pixels lower.
    const QRect columns[4] = {QRect(16, 16, 190, 30), QRect(222, 16, 190, 30), QRect(428, 16, 200, 30),
                              QRect(644, 16, 200, 30)};
    for (int i = 0; i < 4; ++i) {
        const QRect at = columns[i];
        layout->addWidget(label(this, marks[i], QString::number(i + 1) + QStringLiteral(" °"), 22),
                          QRect(at.x(), at.y(), 50, at.height()));
        layout->addWidget(label(this, captions[i], dm.text(72), 15),
                          QRect(at.x() + 52, at.y() + 4, at.width() - 52, at.height()));
    }

    // Four radio buttons in a box, made exclusive by the QButtonGroup. Their object names are
    // numbered from first, so patients get RadioButton0 to 3 and courses RadioButton4 to 7.
    const auto group = [&](const char *name, std::array<QRadioButton *, 4> &buttons, const int *messages,
                           int first, const QRect &at) {
        auto *box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(name));
        auto *column = new QVBoxLayout(box);
        auto *buttonGroup = new QButtonGroup(box);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QRadioButton(dm.text(messages[i]), box);
            buttons[i]->setObjectName(QStringLiteral("RadioButton") + QString::number(first + i));
            column->addWidget(buttons[i]);
            buttonGroup->addButton(buttons[i]);
            connect(buttons[i], &QRadioButton::toggled, this, [this](bool on) {
                // toggled fires for the button turning off as well as the one turning on; reacting
                // only to on rebuilds once per change.
                if (on)
                    buildFirstList();
            });
        }
        layout->addWidget(box, at);
    };
    group("RadioGroup1", m_patients, patientCaptions, 0, QRect(16, 56, 190, 170));
    group("RadioGroup2", m_courses, courseCaptions, 4, QRect(222, 56, 190, 170));

    m_firstModel = new GridModel({QStringLiteral("SYMPE")}, this);
    m_firstGrid = startGrid(this, "MyNoScrollDBGrid1", m_firstModel);
    layout->addWidget(m_firstGrid, QRect(428, 56, 200, 400));
    connect(m_firstGrid, &QTableView::clicked, this, &ConsultStartWindow::onFirstRowClicked);
    m_secondModel = new GridModel({QStringLiteral("SYMPE")}, this);
    m_secondGrid = startGrid(this, "MyNoScrollDBGrid2", m_secondModel);
    layout->addWidget(m_secondGrid, QRect(644, 56, 200, 400));
    connect(m_secondGrid, &QTableView::clicked, this, &ConsultStartWindow::onSecondRowClicked);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    layout->addWidget(m_progress, QRect(16, 470, 396, 20));

    QPushButton *start = glowButton(this, "command9", dm.text(417));
    layout->addWidget(start, QRect(428, 500, 200, 40));
    connect(start, &QPushButton::clicked, this, &ConsultStartWindow::onStart);
    QPushButton *stop = glowButton(this, "Comando17", dm.text(233));
    layout->addWidget(stop, QRect(716, 500, 128, 40));
    connect(stop, &QPushButton::clicked, this, &ConsultStartWindow::onStop);
    resize(860, 560);

    // Only the patient kinds and courses the disease has are offered.
    const std::vector<int> kinds = m_lists.patientKinds();
    const std::vector<int> courses = m_lists.courses();
    for (int i = 0; i < 4; ++i) {
        // A button is enabled only when the disease's list holds its number.
        m_patients[i]->setEnabled(std::find(kinds.begin(), kinds.end(), patientNumbers[i]) != kinds.end());
        m_courses[i]->setEnabled(std::find(courses.begin(), courses.end(), courseNumbers[i]) !=
                                 courses.end());
    }
    // When defaultPatient matches none of the four numbers, no patient button is checked and
    // checkedPatient returns baby.
    const int patient = consult::StartLists::defaultPatient(kinds);
    for (int i = 0; i < 4; ++i)
        if (patientNumbers[i] == patient)
            m_patients[i]->setChecked(true);
    // Checking a button emits toggled and so already rebuilds the list; the explicit call below
    // rebuilds it with the final pair of choices.
    m_courses[0]->setChecked(true);
    buildFirstList();
}

// The number of the first checked button, or baby when none is checked.
int ConsultStartWindow::checkedPatient() const {
    for (int i = 0; i < 4; ++i)
        if (m_patients[i]->isChecked())
            return patientNumbers[i];
    return consult::baby;
}

// The number of the first checked course, or acute when none is checked.
int ConsultStartWindow::checkedCourse() const {
    for (int i = 0; i < 4; ++i)
        if (m_courses[i]->isChecked())
            return courseNumbers[i];
    return consult::acute;
}

// One left-aligned name cell per argument, in vector order, so grid row i is rows[i].
void ConsultStartWindow::fill(GridModel *model, const std::vector<zembro::kb::Argument> &rows) {
    std::vector<GridModel::Row> cells;
    for (const auto &r : rows)
        cells.push_back({GridModel::Cell{r.name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter}});
    model->setRows(std::move(cells));
}

void ConsultStartWindow::buildFirstList() {
    // A new patient or course makes both picks and the second list stale.
    m_first = {};
    m_second = {};
    m_firstRows = m_lists.firstList(checkedPatient(), checkedCourse());
    fill(m_firstModel, m_firstRows);
    m_secondRows.clear();
    fill(m_secondModel, m_secondRows);
    // No row is left current, so the student has to click again to pick.
    m_firstGrid->clearSelection();
    m_firstGrid->setCurrentIndex({});
}

void ConsultStartWindow::onFirstRowClicked(const QModelIndex &index) {
    // Ignores invalid indexes and rows past the stored list.
    if (!index.isValid() || index.row() >= static_cast<int>(m_firstRows.size()))
        return;
    m_first = m_firstRows[static_cast<size_t>(index.row())];
    // A new first pick replaces the second list, so the old second pick is dropped.
    m_second = {};
    m_secondRows = m_lists.secondList(checkedPatient(), checkedCourse(), m_first.nrs);
    fill(m_secondModel, m_secondRows);
    m_secondGrid->clearSelection();
}

void ConsultStartWindow::onSecondRowClicked(const QModelIndex &index) {
    if (!index.isValid() || index.row() >= static_cast<int>(m_secondRows.size()))
        return;
    m_second = m_secondRows[static_cast<size_t>(index.row())];
}

void ConsultStartWindow::onStart() {
    zembro::kb::DataModule &dm = m_context.dm;
    // Both picks need a positive NRS; otherwise message 90 is shown and the record is left
    // untouched.
    if (m_first.nrs <= 0 || m_second.nrs <= 0) {
        dm.messages().okNumbered(90, dm.text(90));
        return;
    }
    // The record is filled before presentCase and ConsultationWindow, which both take it by
    // reference.
    m_record.case_nrz = m_lists.disease();
    m_record.case_patient = checkedPatient();
    m_record.case_course = checkedCourse();
    m_record.case_arg1 = m_first.nrs;
    m_record.case_arg2 = m_second.nrs;
    consult::presentCase(dm, m_record, m_first.name, m_second.name);
    {
        // The inner scope destroys the consultation window before this dialog is closed.
        ConsultationWindow consultation(m_context, m_record, this);
        // startConsultation drives m_progress and blocks input to this window and its owner. When
        // it returns false, nothing is hidden and no consultation is run.
        if (consultation.startConsultation(m_progress, {this, parentWidget()})) {
            hide();
            // The owner may be null.
            if (parentWidget())
                parentWidget()->hide();
            runModal(consultation);
        }
    }
    // Accepted whether or not the consultation could be started.
    done(QDialog::Accepted);
}

void ConsultStartWindow::onStop() {
    // Rejected without touching the record.
    done(QDialog::Rejected);
}
