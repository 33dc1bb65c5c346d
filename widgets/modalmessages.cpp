/*
 * Implements the program's user messages with MyDialog boxes placed over the currently active
 * window. Each box runs through exec, and the caller reads the clicked button from the dialog's
 * answer string.
 */
#include "widgets/modalmessages.h"

#include "kb/datamodule.h"
#include "widgets/mydialog.h"

#include <QApplication>

namespace {

// Every message the same box, over the window that asked.
void showMessage(const QString &text, const char *name, zembro::kb::UserMessages &beeper) {
    QWidget *asker = QApplication::activeWindow();
    MyDialog dialog(text, MyDialog::Message, QString(), QString(), beeper, asker);
    // A null name leaves the dialog's object name as MyDialog set it.
    if (name)
        dialog.setObjectName(QString::fromLatin1(name));
    dialog.placeOver(asker);
    dialog.exec();
}

} // namespace

void ModalMessages::databaseError(const QString &text) {
    showMessage(text, "databaseErrorBox", *this);
}

void ModalMessages::info(const QString &text) {
    showMessage(text, "infoBox", *this);
}

void ModalMessages::ok(const QString &text) {
    showMessage(text, nullptr, *this);
}

int ModalMessages::choiceNumbered(int, const QString &text, const QStringList &answers, int cancel) {
    QWidget *asker = QApplication::activeWindow();
    MyDialog dialog(text, answers, cancel, *this, asker);
    dialog.placeOver(asker);
    dialog.exec();
    const QString answer = dialog.answer();
    // An answer such as "choice2" gives 2. Any other answer returns cancel.
    return answer.startsWith(QStringLiteral("choice")) ? answer.mid(6).toInt() : cancel;
}

bool ModalMessages::yesNo(const QString &text) {
    // When no data module has been set, the captions are the plain YES and NO.
    const QString yes = m_dm ? m_dm->textOr(579, QStringLiteral("YES")) : QStringLiteral("YES");
    const QString no = m_dm ? m_dm->textOr(580, QStringLiteral("NO")) : QStringLiteral("NO");
    QWidget *asker = QApplication::activeWindow();
    MyDialog dialog(text, MyDialog::Question, yes, no, *this, asker);
    dialog.placeOver(asker);
    dialog.exec();
    // Only the yes button gives true.
    return dialog.answer() == QStringLiteral("yes");
}

void ModalMessages::beep() {
    QApplication::beep();
}
