#pragma once
#include "consult/budget.h"
#include "consult/caserecord.h"
#include "engine/bayesengine.h"
#include "kb/durablefile.h"

#include <QObject>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace zembro::kb {
class RunState;
}

namespace zembro::consult {

// The logic of the consultation window (consultation): it enters the start of the hidden case
// into its own engine, keeps the start entries from removal, holds the budget and saves the
// case. One per consultation.
class Consultation : public QObject {
    Q_OBJECT
public:
    Consultation(kb::RunState &run, CaseRecord &record);

    // The creation: a fresh case at its priors, the start entries (or the whole saved case),
    // the credit of the consultation and the groups marked as not asked, as one transaction.
    // progress gets 10 to 70 as the steps pass. False (reported) when a statement failed: the
    // file is as before and no consultation follows.
    bool start(const std::function<void(int)> &progress = {});

    engine::BayesEngine &engine() { return m_engine; }
    Budget &budget() { return m_budget; }
    CaseRecord &record() { return m_record; }

    // Enters an argument with the engine settings the case's phase asks for: while the case is
    // set up no relation check and a quiet update, and quiet as well while a saved case replays.
    engine::EntryResult enter(int nrs, bool present);

    // Entries that "Remove LAST Arg" may not remove.
    int fixedCount() const { return m_fixedCount; }
    bool canRemove();
    // Removes the last argument with its ladder columns, marks its group rows as not asked and
    // rebuilds DIAGNOSID, as one transaction; only while more than fixedCount() are entered.
    bool removeLast();

    // Saves the entered arguments in folder as savedFileName(case_nrz, time) and says where; the
    // diagnosis is named only once the case is solved, lest the message give it away. A
    // failed save leaves an earlier file of that name as it was; its message is the error.
    struct SaveResult {
        std::optional<QString> path;
        QString error;
    };
    SaveResult save(const QString &folder, QTime time, kb::FileOps *ops = nullptr);

    // The hidden diagnosis was proposed and judged right: from then on a save may name it.
    void markSolved() { m_solved = true; }
    bool solved() const { return m_solved; }

    // The question that ends the consultation (488): true when the student wants the history.
    bool askForHistory();
    // The same question in the program, with a third answer that keeps the consultation going
    // as it was; that one is the default and what Escape answers.
    enum class Ending { Continue, WithHistory, WithoutHistory };
    Ending askToEnd();

signals:
    // An argument was entered or removed.
    void changed();

private:
    void enterStart();
    void replaySaved();

    kb::RunState &m_run;
    CaseRecord &m_record;
    engine::BayesEngine m_engine;
    Budget m_budget;
    int m_fixedCount = 0;
    bool m_solved = false;
};

} // namespace zembro::consult
