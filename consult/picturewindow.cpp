/*
 * Shows a PictureQuiz to the student and passes the answer on. The constructor lays out the scaled
 * picture, question text 399, the quiz's answers as a one-column grid, OK, ZOOM with its three
 * factors and STOP, placed in a layout designed at 835 by 479. OK, a double click or Enter hand
 * the NRS of the selected row to PictureQuiz::answer, and the dialog closes once the outcome is no
 * longer Open. STOP, the close box and Escape all end the quiz through stop(). ZOOM opens a
 * ZoomWindow on the unscaled image at the chosen factor.
 */
#include "consult/picturewindow.h"

#include "kb/datamodule.h"
#include "widgets/gridmodel.h"
#include "widgets/listwidgets.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"
#include "widgets/searchkeyfilter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

using Outcome = zembro::consult::PictureQuiz::Outcome;

PictureWindow::PictureWindow(Context &context, zembro::consult::PictureQuiz &quiz, QWidget *owner)
    : QDialog(owner), m_quiz(quiz), m_image(QImage::fromData(quiz.data())) {
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("PICTURE"));
    auto *layout = new ScaledLayout(QSize(835, 479), this);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    // The picture is scaled to fit 401 by 329 with its proportions kept: an 800 by 600 picture is
    // limited by the width and becomes about 401 by 300.
    picture->setPixmap(
        QPixmap::fromImage(m_image.scaled(401, 329, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    layout->addWidget(picture, QRect(16, 16, 401, 329));

    auto *question = new QLabel(context.dm.text(399), this);
    question->setObjectName(QStringLiteral("Label4"));
    question->setWordWrap(true);
    setDesignFontSize(question, 17);
    question->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(question, QRect(440, 16, 379, 56));

    auto *model = new GridModel({QStringLiteral("SYMPE")}, this);
    std::vector<GridModel::Row> rows;
    // Rows are built in the order of quiz.answers(), so a grid row number is also the index
    // onAnswer uses to find the NRS.
    for (const auto &a : quiz.answers())
        rows.push_back({GridModel::Cell{a.name, {}, {}, Qt::AlignLeft | Qt::AlignVCenter}});
    model->setRows(std::move(rows));
    m_answers = listGrid(this, "MyNoHorScrollDBGrid1", model, false);
    m_answers->horizontalHeader()->hide();
    setDesignFontSize(m_answers, 16);
    layout->addWidget(m_answers, QRect(440, 80, 379, 265));
    // The list opens at its first row.
    if (model->rowCount() > 0)
        m_answers->selectRow(0);
    // A double click and Enter go through onAnswer like OK, so all three answer with the same
    // selected row.
    connect(m_answers, &QTableView::doubleClicked, this, [this] { onAnswer(); });
    onEnter(m_answers, [this] { onAnswer(); });

    QPushButton *ok = glowButton(this, "Button3", QStringLiteral("OK"));
    layout->addWidget(ok, QRect(440, 360, 140, 44));
    connect(ok, &QPushButton::clicked, this, &PictureWindow::onAnswer);

    QPushButton *zoom = glowButton(this, "Button1", QStringLiteral("ZOOM"));
    layout->addWidget(zoom, QRect(16, 360, 120, 44));
    connect(zoom, &QPushButton::clicked, this, &PictureWindow::onZoom);

    auto *factors = new QGroupBox(this);
    factors->setObjectName(QStringLiteral("RadioGroup1"));
    auto *row = new QHBoxLayout(factors);
    const auto factor = [&](const char *name, const char *text) {
        auto *b = new QRadioButton(QString::fromLatin1(text), factors);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    m_half = factor("RadioButton1", "50%");
    m_threeQuarters = factor("RadioButton2", "75%");
    m_full = factor("RadioButton3", "100%");
    // 50 % is checked at start, so a zoom opened without a choice draws the picture at factor 1.0.
    m_half->setChecked(true);
    layout->addWidget(factors, QRect(146, 352, 271, 56));

    QPushButton *stop = glowButton(this, "Comando17", QStringLiteral("STOP"));
    layout->addWidget(stop, QRect(699, 420, 120, 44));
    connect(stop, &QPushButton::clicked, this, &PictureWindow::onStop);
    resize(835, 479);
}

double PictureWindow::zoomFactor() const {
    // The checked button is read as a percentage and mapped by the shared zoomFactor, so 75 %
    // gives 1.5.
    const int percent = m_full->isChecked() ? 100 : m_threeQuarters->isChecked() ? 75 : 50;
    return zembro::consult::zoomFactor(percent);
}

void PictureWindow::onAnswer() {
    const int row = chosenRow(*m_answers);
    const auto &answers = m_quiz.answers();
    // With no selection the row falls outside the list, and nothing is answered.
    if (row < 0 || row >= static_cast<int>(answers.size()))
        return;
    // An answer that leaves the question Open, because the student chose to try again, keeps the
    // dialog up; Right or Wrong closes it as accepted.
    if (m_quiz.answer(answers[static_cast<size_t>(row)].nrs) != Outcome::Open)
        accept();
}

void PictureWindow::onZoom() {
    ZoomWindow zoom(m_image, zoomFactor(), this);
    openModalHidingOpener(*this, zoom);
}

void PictureWindow::onStop() {
    m_quiz.stop();
    // done is called instead of reject because reject is overridden to call onStop and would call
    // back into it.
    done(QDialog::Rejected);
}

void PictureWindow::reject() {
    // QDialog sends both the close box and the Escape key through reject, so either one gives the
    // question up like STOP.
    onStop();
}

ZoomWindow::ZoomWindow(const QImage &image, double factor, QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("PICTURE"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignCenter);
    auto *picture = new QLabel(scroll);
    picture->setObjectName(QStringLiteral("Image1"));
    // The size is the full image times the factor: 800 by 600 at 1.5 becomes 1200 by 900.
    const QSize size = (QSizeF(image.size()) * factor).toSize();
    picture->setPixmap(QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picture->resize(size);
    scroll->setWidget(picture);
    layout->addWidget(scroll);
    // The window grows with the picture up to 1200 by 900 plus a few pixels. A larger picture,
    // such as 800 by 600 at factor 2, scrolls inside the area.
    resize(size.boundedTo(QSize(1200, 900)) + QSize(4, 4));
}
