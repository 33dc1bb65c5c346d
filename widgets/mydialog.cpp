#include "widgets/mydialog.h"

#include "kb/usermessages.h"
#include "widgets/glow.h"
#include "widgets/scaledlayout.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

MyDialog::MyDialog(const QString &text, Kind kind, const QString &yesCaption, const QString &noCaption,
                   zembro::kb::UserMessages &beeper, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_beeper(beeper) {
    setObjectName(QStringLiteral("my_diag_f"));
    setWindowTitle(QString());
    auto *layout = new ScaledLayout(QSize(576, 207), this);

    auto *messageText = new QPlainTextEdit(this);
    messageText->setObjectName(QStringLiteral("msg2"));
    messageText->setReadOnly(true);
    setDesignFontSize(messageText, 15);
    messageText->setPlainText(text);
    layout->addWidget(messageText, QRect(8, 8, 553, 121));

    const auto button = [&](const char *name, const QString &caption, int x, const QString &answer) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        addGoldGlow(b);
        layout->addWidget(b, QRect(x, 160, 80, 22));
        connect(b, &QPushButton::clicked, this, [this, answer] { answerWith(answer); });
        return b;
    };
    QPushButton *no = button("no", noCaption, 72, QStringLiteral("no"));
    QPushButton *ok = button("ok", QStringLiteral("ok"), 240, QStringLiteral("ok"));
    QPushButton *yes = button("yes", yesCaption, 408, QStringLiteral("yes"));
    no->setVisible(kind == Question);
    yes->setVisible(kind == Question);
    ok->setVisible(kind == Message);
    (kind == Message ? ok : yes)->setFocus();
    // Enter acknowledges a message; a question keeps wanting a deliberate yes or no.
    ok->setDefault(kind == Message);
    resize(576, 207);
}

bool MyDialog::closingAllowed() const {
    return m_kind == Question ? (m_answer == QStringLiteral("yes") || m_answer == QStringLiteral("no"))
                              : m_answer == QStringLiteral("ok");
}

void MyDialog::answerWith(const QString &answer) {
    m_answer = answer;
    close();
}

void MyDialog::reject() {
    if (!closingAllowed()) {
        m_beeper.beep();
        return;
    }
    QDialog::reject();
}

void MyDialog::closeEvent(QCloseEvent *event) {
    if (!closingAllowed()) {
        m_beeper.beep();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
