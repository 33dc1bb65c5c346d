#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace zembro::kb {
class UserMessages;
}

// The message and yes/no dialog. Its close box only beeps: the user must press
// one of the visible buttons.
class MyDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { Message = 1, Question = 2 };
    MyDialog(const QString &text, Kind kind, const QString &yesCaption, const QString &noCaption,
             zembro::kb::UserMessages &beeper, QWidget *parent = nullptr);

    QString answer() const { return m_answer; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool closingAllowed() const;
    void answerWith(const QString &answer);

    Kind m_kind;
    QString m_answer;
    zembro::kb::UserMessages &m_beeper;
};
