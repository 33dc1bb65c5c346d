#pragma once
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace zembro::kb {
class UserMessages;
}

// The message and yes/no dialog. Its close box only beeps: the user must press
// one of the visible buttons.
class ScaledLayout;

class MyDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { Message = 1, Question = 2 };
    MyDialog(const QString &text, Kind kind, const QString &yesCaption, const QString &noCaption,
             zembro::kb::UserMessages &beeper, QWidget *parent = nullptr);
    // A question with answers of its own (buttons "choice0", "choice1", ... left to right);
    // `cancel` is focused and is what Escape answers. answer() is "choice<i>".
    MyDialog(const QString &text, const QStringList &answers, int cancel, zembro::kb::UserMessages &beeper,
             QWidget *parent = nullptr);

    // Centred on the window that asked, beside the list the student works in there (the focused
    // list), never over it.
    void placeOver(QWidget *asker);

    QString answer() const { return m_answer; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The window and its message text, as both kinds of dialog show them.
    ScaledLayout *messageLayout(const QString &text);
    bool closingAllowed() const;
    void answerWith(const QString &answer);

    Kind m_kind;
    QString m_cancel; // what Escape answers; empty: Escape only beeps
    QString m_answer;
    zembro::kb::UserMessages &m_beeper;
};
