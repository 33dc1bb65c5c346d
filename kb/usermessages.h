#pragma once
#include <QString>
#include <QStringList>

namespace zembro::kb {

// Everything the system says to the user passes here: the program shows modal boxes,
// tests and the command line record.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // The data layer's report of a failed statement (a plain modal box).
    virtual void databaseError(const QString &text) = 0;
    // A plain message box, as the Bayesian window says goodbye with.
    virtual void info(const QString &text) = 0;
    // A message with an ok button.
    virtual void ok(const QString &text) = 0;
    // A yes/no question: true when the user answered yes.
    virtual bool yesNo(const QString &text) = 0;
    virtual void beep() = 0;

    // The same two, when the text begins with sstring text `number`: a recorder keeps the number
    // (the command line reports it), the program just shows the text.
    virtual void okNumbered(int /*number*/, const QString &text) { ok(text); }
    virtual bool yesNoNumbered(int /*number*/, const QString &text) { return yesNo(text); }
    // A question with answers of its own, the index answered. `cancel` is the answer that keeps
    // things as they are: the one offered first, and what Escape answers.
    virtual int choiceNumbered(int number, const QString &text, const QStringList &answers, int cancel) {
        if (answers.size() < 2)
            return cancel;
        return yesNoNumbered(number, text) ? 0 : 1;
    }
};

} // namespace zembro::kb
