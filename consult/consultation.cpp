/*
 * Runs one consultation on top of its own BayesEngine. start clears the case tables, loads priors,
 * enters either the start arguments or a replayed saved case, then credits and reads the budget,
 * all inside one DataModule transaction. Before each entry, enter sets the engine's relation
 * checks and message updates from the CaseRecord, so setup and replay stay quiet. removeLast
 * leaves the first m_fixedCount entries in place and rebuilds DIAGNOSID from the entries that
 * remain. save writes SINTOMIS to a file and reports through the data module's messages; the
 * engine's caseChanged is forwarded as changed.
 */
#include "consult/consultation.h"

#include "consult/savedfile.h"
#include "kb/runstate.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <QBuffer>
#include <QDir>

namespace zembro::consult {

using kb::S;

namespace {

// Options for every consultation: emptiesProbabilita off, a duplicate entry reported with the
// given text, and repeatTests pointing at the run's own object, so the reset in start reaches the
// engine too.
engine::EngineOptions consultationOptions(kb::RunState &run) {
    engine::EngineOptions options;
    options.emptiesProbabilita = false;
    options.duplicateText = S("Argument already exists");
    options.repeatTests = &run.repeatTests();
    return options;
}

} // namespace

Consultation::Consultation(kb::RunState &run, CaseRecord &record)
    : m_run(run), m_record(record), m_engine(run.dm(), run.settings(), consultationOptions(run)),
      m_budget(run.dm(), run.settings()) {
    connect(&m_engine, &engine::BayesEngine::caseChanged, this, &Consultation::changed);
}

engine::EntryResult Consultation::enter(int nrs, bool present) {
    engine::EngineOptions &options = m_engine.options();
    // Both flags are recomputed on every entry because case_mode and case_loaded differ between
    // setup, replay and play. Relation checks run only with an empty case_mode, and messages
    // update only when the case was also not loaded.
    options.relationChecks = m_record.case_mode.isEmpty();
    options.updateMessages = m_record.case_mode.isEmpty() && !m_record.case_loaded;
    return m_engine.enterArgument(nrs, present);
}

bool Consultation::start(const std::function<void(int)> &progress) {
    // progress may be empty; step then does nothing.
    const auto step = [&](int value) {
        if (progress)
            progress(value);
    };
    kb::DataModule &dm = m_run.dm();
    const bool held = dm.inTransaction([&] {
        step(10);
        // The previous case's entries, probabilities and DIAGNOSID rows are removed before
        // loadPriors runs, so the new case starts from empty tables.
        dm.execute(S("DELETE FROM SINTOMIS"));
        dm.execute(S("DELETE FROM PROBABILITA"));
        // The engine makes DIAGNOSID with a case's first present argument; a fresh base has none.
        if (!dm.tableExists(S("DIAGNOSID")))
            dm.execute(S("create table DIAGNOSID (nrz INTEGER)"));
        dm.execute(S("DELETE FROM DIAGNOSID"));
        // A negative smear or antigen test of the last patient is no repeat for this one.
        m_run.repeatTests().reset();
        m_engine.loadPriors();
        step(20);
        // 20 and 30 are sent back to back, so the bar jumps to 30 before any entry is made.
        step(30);
        if (m_record.case_loaded)
            replaySaved();
        else
            enterStart();
        step(50);
        m_budget.credit();
        step(60);
        m_budget.read();
        // No group argument counts as asked in a new case.
        dm.execute(S("UPDATE expands SET contcons = 0"));
        step(70);
    });
    // changed is emitted even when the transaction failed, so listeners redraw from whatever the
    // engine now holds.
    emit changed();
    return held;
}

void Consultation::enterStart() {
    // The patient comes first, then the course unless it is acute, then the two start arguments,
    // all entered as present.
    enter(m_record.case_patient, true);
    if (m_record.case_course != acute)
        enter(m_record.case_course, true);
    enter(m_record.case_arg1, true);
    enter(m_record.case_arg2, true);
    // The count is taken from the engine, so it matches what was accepted: 4 steps with a course,
    // 3 when acute, if each entry is taken.
    m_fixedCount = m_engine.stepCount();
}

void Consultation::replaySaved() {
    struct Row {
        int numero;
        int nrs;
        bool present;
    };
    std::vector<Row> rows;
    m_run.dm().forEachRow(S("select NUMERO, NRS, PRESENTE from SINTOMIS2 order by NUMERO"),
                          [&](const kb::Statement &r) {
                              // PRESENTE -1 means present; any other stored value is replayed as
                              // absent.
                              rows.push_back({r.columnInt(0), r.columnInt(1), r.columnInt(2) == -1});
                          });
    if (rows.empty())
        return;
    // The first row is always the patient. The second counts as the course only when isCourse says
    // so; otherwise the course is recorded as acute and that row is replayed with the rest.
    size_t next = 0;
    m_record.case_patient = rows[next].nrs;
    enter(rows[next++].nrs, true);
    if (next < rows.size() && isCourse(rows[next].nrs)) {
        m_record.case_course = rows[next].nrs;
        enter(rows[next++].nrs, true);
    } else {
        m_record.case_course = acute;
    }
    // The first row after patient and course stays as well; the row count when none follows.
    m_fixedCount = next < rows.size() ? rows[next].numero : static_cast<int>(rows.size());
    // Example: numero 1 is the patient, 2 the course and 3 the first argument, so fixedCount is 3;
    // with only patient and course saved it is 2. The remaining rows keep their saved presence.
    for (; next < rows.size(); ++next)
        enter(rows[next].nrs, rows[next].present);
}

bool Consultation::canRemove() {
    return m_engine.stepCount() > m_fixedCount;
}

bool Consultation::removeLast() {
    if (!canRemove())
        return false;
    kb::DataModule &dm = m_run.dm();
    const bool held = dm.inTransaction([&] {
        // The last argument's number is read before the engine removes it, so its group rows can
        // still be reset below.
        const int last = dm.readInt(S("select nrs FROM sintomis order by numero desc LIMIT 1"));
        m_engine.removeLastArgument();
        // The group rows in which the removed argument is a child count as not asked again.
        dm.query(S("UPDATE expands SET contcons = 0 where nrsarg=?1")).bind(last).run();
        // DIAGNOSID: the diagnoses that have every argument still entered present.
        dm.execute(S("delete from DIAGnosid"));
        // selection marks the assocdata rows whose argument is entered present: all are cleared,
        // then set to -1 from SINTOMIS.
        dm.execute(S("update assocdata set selection=0"));
        dm.execute(
            S("update assocdata set selection=-1 where nrs in (select nrs from SINTOMIS where presente=-1)"));
        const int present = dm.readInt(S("select count( * ) from SINTOMIS where presente=-1"));
        // A diagnosis qualifies when its number of marked rows equals the number of present
        // entries. With 3 present arguments, a diagnosis linked to all 3 is kept and one linked to
        // 2 is not; the join to DIAG drops any nrz that has no DIAG row.
        dm.query(S("insert into diagnosid select assocdata.nrz from assocdata INNER JOIN DIAG ON "
                   "assocdata.NRZ = "
                   "DIAG.NRZ where selection=-1 group by assocdata.nrz having count(assocdata.nrz)=?1"))
            .bind(present)
            .run();
    });
    // The engine announced the removal inside the transaction; say again how it ended.
    emit changed();
    return held;
}

Consultation::SaveResult Consultation::save(const QString &folder, QTime time, kb::FileOps *ops) {
    kb::DataModule &dm = m_run.dm();
    std::vector<SavedRow> rows;
    // Columns are handed over as numero, nrs, presente, mayuni, name, which is not the order in
    // which the statement selects them.
    dm.forEachRow(S("select nrs_nm,presente,mayuni,nrs,numero from SINTOMIS order by numero"),
                  [&](const kb::Statement &r) {
                      rows.push_back({r.columnInt(4), r.columnInt(3), r.columnInt(1), r.columnInt(2),
                                      r.columnString(0)});
                  });
    const QString path = QDir(folder).filePath(savedFileName(m_record.case_nrz, time));
    // The whole file is built in memory first, so writeFileDurably gets every byte in one call.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeSavedRows(buffer, rows);
    // A FileOps from the caller is used when given; otherwise this local default one is used.
    kb::FileOps system;
    if (const std::optional<QString> failed = kb::writeFileDurably(path, bytes, ops ? *ops : system)) {
        SaveResult result{std::nullopt,
                          S("The consultation could not be saved as ") + path + S(": ") + *failed};
        dm.messages().ok(result.error);
        return result;
    }
    if (m_solved)
        dm.messages().ok(
            dm.query(S("select zieke from diag where nrz=?1")).bind(m_record.case_nrz).scalar<QString>() +
            S("(") + QString::number(m_record.case_nrz) + S(") saved as ") + path);
    else
        dm.messages().ok(S("Saved as ") + path);
    return {path, QString()};
}

bool Consultation::askForHistory() {
    return m_run.dm().messages().yesNoNumbered(488, m_run.dm().text(488));
}

Consultation::Ending Consultation::askToEnd() {
    kb::DataModule &dm = m_run.dm();
    const QStringList answers{dm.textOr(579, S("YES")), dm.textOr(580, S("NO")),
                              dm.textOr(585, S("Continue the consultation"))};
    // The answers are 0 YES, 1 NO, 2 continue, and 2 is passed as the default; any index other
    // than 0 or 1 keeps the consultation going.
    switch (dm.messages().choiceNumbered(488, dm.text(488), answers, 2)) {
    case 0:
        return Ending::WithHistory;
    case 1:
        return Ending::WithoutHistory;
    default:
        return Ending::Continue;
    }
}

} // namespace zembro::consult
