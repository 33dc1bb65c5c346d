/*
 * Builds the message, question and numbered-choice dialogs on a ScaledLayout with a fixed design
 * size. Every button stores an answer string and closes the dialog. Closing, whether from the
 * close box or from Escape, goes through closingAllowed: without an acceptable answer the dialog
 * stays open and beeps through the given UserMessages. Escape first takes the cancel answer when
 * the dialog has one. placeOver positions the dialog relative to the asking window and its focused
 * list.
 */
#include "widgets/mydialog.h"

#include "kb/uiconventions.h"
#include "kb/usermessages.h"
#include "widgets/glow.h"
#include "widgets/listwidgets.h"
#include "widgets/scaledlayout.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>

ScaledLayout *MyDialog::messageLayout(const QString &text) {
    setObjectName(QStringLiteral("my_diag_f"));
    setWindowTitle(QString());
    // All rectangles below are in this 576 by 207 design space and scale with the window.
    auto *layout = new ScaledLayout(QSize(576, 207), this);
    auto *messageText = new QPlainTextEdit(this);
    messageText->setObjectName(QStringLiteral("msg2"));
    messageText->setReadOnly(true);
    // The font size is set before addWidget, which records it as the design size to scale from.
    setDesignFontSize(messageText, 15);
    messageText->setPlainText(text);
    layout->addWidget(messageText, QRect(8, 8, 553, 121));
    return layout;
}

MyDialog::MyDialog(const QString &text, Kind kind, const QString &yesCaption, const QString &noCaption,
                   zembro::kb::UserMessages &beeper, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_beeper(beeper) {
    ScaledLayout *layout = messageLayout(text);

    // Each button stores its answer and closes the dialog. Auto-default is turned off so that
    // focus alone does not make it the default button.
    const auto button = [&](const char *name, const QString &caption, int x, const QString &answer) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        clickOnEnter(b);
        addGoldGlow(b);
        layout->addWidget(b, QRect(x, 160, 80, 22));
        connect(b, &QPushButton::clicked, this, [this, answer] { answerWith(answer); });
        return b;
    };
    QPushButton *no = button("no", noCaption, 72, QStringLiteral("no"));
    QPushButton *ok = button("ok", QStringLiteral("ok"), 240, QStringLiteral("ok"));
    QPushButton *yes = button("yes", yesCaption, 408, QStringLiteral("yes"));
    // All three buttons exist for both kinds. Question shows only no and yes, Message only ok.
    no->setVisible(kind == Question);
    yes->setVisible(kind == Question);
    ok->setVisible(kind == Message);
    (kind == Message ? ok : yes)->setFocus();
    // Enter acknowledges a message, Escape too; a question keeps wanting a deliberate yes or no
    // (Enter answers the focused one).
    ok->setDefault(kind == Message);
    // A message's Escape answers "ok". A question leaves m_cancel empty, so Escape only beeps.
    if (kind == Message)
        m_cancel = QStringLiteral("ok");
    resize(576, 207);
}

MyDialog::MyDialog(const QString &text, const QStringList &answers, int cancel,
                   zembro::kb::UserMessages &beeper, QWidget *parent)
    : QDialog(parent), m_kind(Question), m_beeper(beeper) {
    ScaledLayout *layout = messageLayout(text);
    const int count = static_cast<int>(answers.size());
    // The buttons share the 553-pixel text width with 8-pixel gaps, each capped at 160, and the
    // row is centred. With 3 answers, (553 - 16) / 3 = 179 is capped to 160, and x starts at 8 +
    // (553 - 480 - 16) / 2 = 36.
    const int width = count > 0 ? std::min(160, (553 - 8 * (count - 1)) / count) : 0;
    int x = 8 + (553 - count * width - 8 * (count - 1)) / 2;
    for (int i = 0; i < count; ++i) {
        auto *b = new QPushButton(answers[i], this);
        const QString answer = QStringLiteral("choice") + QString::number(i);
        b->setObjectName(answer);
        b->setAutoDefault(false);
        clickOnEnter(b);
        addGoldGlow(b);
        layout->addWidget(b, QRect(x, 156, width, 30));
        x += width + 8;
        connect(b, &QPushButton::clicked, this, [this, answer] { answerWith(answer); });
        // If cancel matches no index, m_cancel stays empty and Escape only beeps.
        if (i == cancel) {
            m_cancel = answer;
            b->setFocus();
        }
    }
    resize(576, 207);
}

void MyDialog::placeOver(QWidget *asker) {
    if (!asker)
        return;
    QWidget *window = asker->window();
    QRect avoid;
    // If the asking window's focus is on a visible item view, its screen rectangle is passed as
    // the area to avoid; otherwise an empty rectangle is passed.
    if (auto *list = qobject_cast<QAbstractItemView *>(window->focusWidget()); list && list->isVisible())
        avoid = QRect(list->mapToGlobal(QPoint(0, 0)), list->size());
    const QScreen *screen = window->screen();
    // The size is the larger of the frame and client sizes, so a dialog not yet shown still counts
    // at its full size.
    move(zembro::kb::messagePosition(window->frameGeometry(), avoid,
                                     frameGeometry().size().expandedTo(size()),
                                     screen ? screen->availableGeometry() : QRect()));
}

bool MyDialog::closingAllowed() const {
    if (m_answer.startsWith(QStringLiteral("choice")))
        return true;
    return m_kind == Question ? (m_answer == QStringLiteral("yes") || m_answer == QStringLiteral("no"))
                              : m_answer == QStringLiteral("ok");
}

void MyDialog::answerWith(const QString &answer) {
    m_answer = answer;
    // close() reaches closeEvent, which admits the answer just stored.
    close();
}

void MyDialog::reject() {
    // Escape is the dialog's cancel where it has one.
    if (m_answer.isEmpty() && !m_cancel.isEmpty())
        m_answer = m_cancel;
    if (!closingAllowed()) {
        m_beeper.beep();
        return;
    }
    // The answer travels through answer(), not the dialog's result.
    QDialog::reject();
}

void MyDialog::closeEvent(QCloseEvent *event) {
    // The close box and other window closes are ignored until a button has answered.
    if (!closingAllowed()) {
        m_beeper.beep();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
