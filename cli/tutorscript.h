#pragma once
#include "consult/tutor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <deque>
#include <optional>

namespace zembro::kb {
class RecordingMessages;
class RunState;
} // namespace zembro::kb

namespace zembro::cli {

// What the consultation showed, in order, each event tagged with the action it belongs to.
// Messages are taken from the recorder as they come, so that the tutor's own events (chooser,
// explanation, picture, cutoff) fall between them where they were shown.
class EventLog {
public:
    explicit EventLog(kb::RecordingMessages &messages) : m_messages(messages) {}
    // Events from now on belong to ACTION number index (0-based).
    void beginAction(int index);
    void add(QJsonObject event);
    QJsonArray take();
    const QStringList &databaseErrors() const { return m_errors; }

private:
    void flush();

    kb::RecordingMessages &m_messages;
    QJsonArray m_events;
    QStringList m_errors;
    std::optional<int> m_action;
};

// The student's side of the tutor's windows, from the command line's script.
struct TutorScript {
    std::deque<std::optional<int>> hypotheses; // the chooser's picks; nullopt for none
    enum class PictureAnswer { Right, Wrong, Stop };
    std::deque<PictureAnswer> pictures;
};

// The chooser, the explanation and the picture windows as the script answers them; every one
// is reported to the log.
class ScriptedDialogs : public consult::TutorDialogs {
public:
    ScriptedDialogs(kb::RunState &run, EventLog &log, TutorScript &script);

    std::optional<kb::Diagnosis> chooseDiagnosis() override;
    void explain(const kb::Diagnosis &diagnosis) override;
    bool askPicture(const consult::PictureAsk &ask) override;

private:
    kb::RunState &m_run;
    EventLog &m_log;
    TutorScript &m_script;
};

// The cutoff window's lines, as the log reports them.
QJsonObject cutoffEvent(kb::RunState &run);

} // namespace zembro::cli
