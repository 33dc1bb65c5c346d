#include "widgets/modalmessages.h"

#include "kb/datamodule.h"
#include "widgets/mydialog.h"

#include <QApplication>
#include <QMessageBox>

void ModalMessages::databaseError(const QString &text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Zembro"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("databaseErrorBox"));
    box.exec();
}

void ModalMessages::info(const QString &text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Zembro"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("infoBox"));
    box.exec();
}

void ModalMessages::ok(const QString &text) {
    MyDialog dialog(text, MyDialog::Message, QString(), QString(), *this, QApplication::activeWindow());
    dialog.exec();
}

bool ModalMessages::yesNo(const QString &text) {
    const QString yes = m_dm ? m_dm->textOr(579, QStringLiteral("YES")) : QStringLiteral("YES");
    const QString no = m_dm ? m_dm->textOr(580, QStringLiteral("NO")) : QStringLiteral("NO");
    MyDialog dialog(text, MyDialog::Question, yes, no, *this, QApplication::activeWindow());
    dialog.exec();
    return dialog.answer() == QStringLiteral("yes");
}

void ModalMessages::beep() {
    QApplication::beep();
}
