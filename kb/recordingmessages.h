#pragma once
#include "kb/usermessages.h"

#include <QStringList>
#include <deque>

namespace zembro::kb {

// Records what would have been shown; answers yes/no questions from a script (default: yes).
class RecordingMessages : public UserMessages {
public:
    enum class Kind { DatabaseError, Info, Ok, YesNo };
    struct Entry {
        Kind kind;
        QString text;
        int number = 0;      // the sstring text the message begins with; 0 for a fixed text
        bool answer = false; // what a yes/no question was answered (a choice: its first answer)
        int choice = -1;     // what a choice was answered
    };

    void databaseError(const QString &text) override;
    void info(const QString &text) override { m_entries.push_back({Kind::Info, text}); }
    void ok(const QString &text) override;
    bool yesNo(const QString &text) override;
    void okNumbered(int number, const QString &text) override;
    bool yesNoNumbered(int number, const QString &text) override;
    // From scriptChoice, else from the yes/no script (yes the first answer, no the second),
    // else the first answer.
    int choiceNumbered(int number, const QString &text, const QStringList &answers, int cancel) override;
    void beep() override { ++m_beeps; }

    void scriptAnswers(std::initializer_list<bool> answers) { m_answers.insert(m_answers.end(), answers); }
    void scriptAnswer(bool answer) { m_answers.push_back(answer); }
    void scriptChoice(int choice) { m_choices.push_back(choice); }
    const std::vector<Entry> &entries() const { return m_entries; }
    QStringList texts() const;
    QStringList databaseErrors() const;
    int beeps() const { return m_beeps; }
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    std::deque<bool> m_answers;
    std::deque<int> m_choices;
    int m_beeps = 0;
};

} // namespace zembro::kb
