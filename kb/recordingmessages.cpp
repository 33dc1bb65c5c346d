/*
 * Implements UserMessages without any window. Each call appends an Entry to m_entries for later
 * inspection. Questions take their answers from two queues filled by scriptAnswer(s) and
 * scriptChoice. Once both queues are empty, every question is answered yes, or with the first
 * answer.
 */
#include "kb/recordingmessages.h"

namespace zembro::kb {

void RecordingMessages::databaseError(const QString &text) {
    m_entries.push_back({Kind::DatabaseError, text});
}

void RecordingMessages::ok(const QString &text) {
    // Unnumbered messages are recorded with number 0.
    okNumbered(0, text);
}

void RecordingMessages::okNumbered(int number, const QString &text) {
    m_entries.push_back({Kind::Ok, text, number});
}

bool RecordingMessages::yesNo(const QString &text) {
    return yesNoNumbered(0, text);
}

bool RecordingMessages::yesNoNumbered(int number, const QString &text) {
    // When nothing is scripted, the answer is yes.
    bool answer = true;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    m_entries.push_back({Kind::YesNo, text, number, answer});
    return answer;
}

int RecordingMessages::choiceNumbered(int number, const QString &text, const QStringList &answers,
                                      int cancel) {
    // The choice queue is consulted first. If it is empty, a scripted yes/no is used instead: yes
    // maps to answer 0 and no to answer 1.
    int choice = 0;
    if (!m_choices.empty()) {
        choice = m_choices.front();
        m_choices.pop_front();
    } else if (!m_answers.empty()) {
        choice = m_answers.front() ? 0 : 1;
        m_answers.pop_front();
    }
    // A scripted index outside the answers list is replaced by cancel. For example, 5 with three
    // answers becomes cancel.
    if (choice < 0 || choice >= answers.size())
        choice = cancel;
    // A choice is recorded as a YesNo entry, and its answer is true only when the first answer was
    // chosen.
    Entry entry{Kind::YesNo, text, number, choice == 0};
    entry.choice = choice;
    m_entries.push_back(entry);
    return choice;
}

QStringList RecordingMessages::texts() const {
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.text;
    return out;
}

QStringList RecordingMessages::databaseErrors() const {
    QStringList out;
    for (const Entry &e : m_entries)
        if (e.kind == Kind::DatabaseError)
            out << e.text;
    return out;
}

} // namespace zembro::kb
