/*
 * Gives the command line's consultation a scripted student and an ordered record of what it
 * showed. EventLog drains the message recorder before each event it adds, so recorded messages and
 * the tutor's own windows keep the order they came in, each tagged with the current action index.
 * ScriptedDialogs answers the chooser and the picture quiz from the queues of a TutorScript,
 * taking one entry per question and using a default when a queue is empty. It logs each window it
 * shows.
 */
#include "cli/tutorscript.h"

#include "consult/diagnosischooser.h"
#include "consult/explanation.h"
#include "consult/picturedecode.h"
#include "consult/picturequestion.h"
#include "kb/datamodule.h"
#include "kb/names.h"
#include "kb/recordingmessages.h"
#include "kb/runstate.h"
#include "kb/sqltext.h"

#include <algorithm>

namespace zembro::cli {

using kb::S;

namespace {

QJsonValue orNull(std::optional<int> value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonArray numbers(const std::vector<kb::Argument> &arguments) {
    QJsonArray out;
    for (const auto &a : arguments)
        out.append(a.nrs);
    return out;
}

} // namespace

void EventLog::flush() {
    // Database errors are kept apart for standard error and never become events. The recorder is
    // cleared afterwards, so no entry is taken twice.
    for (const auto &e : m_messages.entries()) {
        if (e.kind == kb::RecordingMessages::Kind::DatabaseError) {
            m_errors << e.text;
            continue;
        }
        // A message number of zero or below is reported as null.
        QJsonObject event{{"message", e.number > 0 ? QJsonValue(e.number) : QJsonValue(QJsonValue::Null)},
                          {"text", e.text}};
        if (e.kind == kb::RecordingMessages::Kind::YesNo)
            event.insert(S("answer"), e.answer);
        // Before the first beginAction the action is null.
        event.insert(S("action"), orNull(m_action));
        m_events.append(event);
    }
    m_messages.clear();
}

void EventLog::beginAction(int index) {
    flush();
    m_action = index;
}

void EventLog::add(QJsonObject event) {
    flush();
    event.insert(S("action"), orNull(m_action));
    m_events.append(event);
}

// m_events is not cleared, so a later take returns the same events again plus any newer ones.
QJsonArray EventLog::take() {
    flush();
    return m_events;
}

ScriptedDialogs::ScriptedDialogs(kb::RunState &run, EventLog &log, TutorScript &script)
    : m_run(run), m_log(log), m_script(script) {}

std::optional<kb::Diagnosis> ScriptedDialogs::chooseDiagnosis() {
    consult::DiagnosisChooser chooser(m_run.dm(), m_run.settings());
    std::optional<int> pick;
    // Each call uses up one queued pick. An empty queue, a nullopt entry or a number the chooser
    // does not offer all end with no diagnosis, and the chooser window is logged in every case.
    if (!m_script.hypotheses.empty()) {
        pick = m_script.hypotheses.front();
        m_script.hypotheses.pop_front();
    }
    // A diagnosis the chooser does not list cannot be picked.
    if (pick && !chooser.offers(*pick))
        pick.reset();
    m_log.add({{"message", 215}, {"text", m_run.dm().text(215)}, {"hypothesis", orNull(pick)}});
    if (!pick)
        return std::nullopt;
    return kb::Diagnosis{*pick, kb::diagnosisName(m_run.dm(), *pick)};
}

void ScriptedDialogs::explain(const kb::Diagnosis &diagnosis) {
    const consult::Explanation e = consult::explainDiagnosis(m_run.dm(), diagnosis.nrz, diagnosis.name);
    m_log.add({{"message", 144},
               {"text", e.name},
               {"explanation", QJsonObject{{"nrz", e.nrz},
                                           {"rank", e.rank},
                                           {"probability", e.probability},
                                           {"fit_present", numbers(e.fitPresent)},
                                           {"fit_absent", numbers(e.fitAbsent)},
                                           {"unexplained", numbers(e.unexplained)}}}});
}

bool ScriptedDialogs::askPicture(const consult::PictureAsk &ask) {
    consult::PictureQuiz quiz(
        m_run, {ask.argument, ask.name, ask.present, ask.detail, ask.disease, ask.counts}, decodesAsPicture);
    // A quiz that is not shown logs nothing and answers false.
    if (!quiz.shown())
        return false;
    const std::vector<int> right = quiz.rightAnswers();
    QJsonArray answers, rightArray;
    for (const auto &a : quiz.answers())
        answers.append(a.nrs);
    for (int r : right)
        rightArray.append(r);
    m_log.add({{"message", 399},
               {"text", m_run.dm().text(399)},
               {"picture", QJsonObject{{"nrs", ask.argument},
                                       {"present", ask.present},
                                       {"pad", quiz.storedPath()},
                                       {"answers", answers},
                                       {"right", rightArray}}}});
    const auto isRight = [&](int nrs) { return std::find(right.begin(), right.end(), nrs) != right.end(); };
    // Each round takes the next scripted answer, or Right when the queue is empty, and picks the
    // first answer whose rightness matches. With right {4, 7} and answers {3, 4, 7}, Wrong picks 3
    // and Right picks 4.
    while (quiz.outcome() == consult::PictureQuiz::Outcome::Open) {
        TutorScript::PictureAnswer wanted = TutorScript::PictureAnswer::Right;
        if (!m_script.pictures.empty()) {
            wanted = m_script.pictures.front();
            m_script.pictures.pop_front();
        }
        std::optional<int> choice;
        if (wanted != TutorScript::PictureAnswer::Stop)
            for (const auto &a : quiz.answers())
                if (isRight(a.nrs) == (wanted == TutorScript::PictureAnswer::Right)) {
                    choice = a.nrs;
                    break;
                }
        // Right or wrong without such a row: the student can only stop.
        if (!choice) {
            quiz.stop();
            break;
        }
        quiz.answer(*choice);
    }
    return true;
}

QJsonObject cutoffEvent(kb::RunState &run) {
    QJsonArray lines;
    for (const auto &line : consult::cutoffLines(run.dm()))
        lines.append(QJsonObject{{"nrz", line.nrz}, {"name", line.name}, {"green", line.green}});
    // The cutoff event has no message number, and its text is the fixed tag CUTOFF.
    return {{"message", QJsonValue::Null}, {"text", S("CUTOFF")}, {"cutoff", lines}};
}

} // namespace zembro::cli
