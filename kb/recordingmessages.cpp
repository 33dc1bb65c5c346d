#include "kb/recordingmessages.h"

namespace zembro::kb {

void RecordingMessages::databaseError(const QString &text) { m_entries.push_back({Kind::DatabaseError, text}); }

void RecordingMessages::ok(const QString &text) { m_entries.push_back({Kind::Ok, text}); }

bool RecordingMessages::yesNo(const QString &text)
{
    m_entries.push_back({Kind::YesNo, text});
    if (m_answers.empty())
        return true;
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.text;
    return out;
}

QStringList RecordingMessages::databaseErrors() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        if (e.kind == Kind::DatabaseError)
            out << e.text;
    return out;
}

} // namespace zembro::kb
