/*
 * Keeps the state of one case: SINTOMIS holds the entered arguments numbered by NUMERO,
 * PROBABILITA holds one log-odds column per step, and m_case holds an in-memory copy kept in step
 * through keepingCase and setAll. Every change runs inside transaction, which also restores the
 * repeat-test flags and m_presentEntered when the work fails. startCase clears the case and
 * reloads the priors, enterArgument checks an argument, inserts it and updates the odds, and
 * removeLastArgument undoes the newest step. A successful change marks the power table stale and
 * emits a signal; the read methods turn queries into row structs.
 */
#include "engine/bayesengine.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <cmath>

namespace zembro::engine {

using kb::fixed;

using kb::S;

// Repeat-test flags given in the options are shared and not owned. Without them, the engine uses
// its own copy.
BayesEngine::BayesEngine(kb::DataModule &dm, const kb::Settings &settings, EngineOptions options)
    : m_dm(dm), m_settings(settings), m_options(std::move(options)),
      m_repeatTests(m_options.repeatTests ? m_options.repeatTests : &m_ownRepeatTests) {}

// Takes a snapshot of both in-memory flags before the work, so that when inTransaction reports
// failure they return to their earlier values.
bool BayesEngine::transaction(const std::function<void()> &work) {
    const kb::RepeatTestFlags flags = *m_repeatTests;
    const bool presentEntered = m_presentEntered;
    if (m_dm.inTransaction(work))
        return true;
    *m_repeatTests = flags;
    m_presentEntered = presentEntered;
    return false;
}

QString BayesEngine::text(int number) {
    return m_dm.text(number);
}

// Stays 0 if the count yields no row.
int BayesEngine::stepCount() {
    int count = 0;
    m_dm.runPrepared(S("select count( * ) from SINTOMIS"), {},
                     [&](const kb::Statement &r) { count = r.columnInt(0); });
    return count;
}

// The stale mark and caseStarted are issued even when the transaction fails; the return value
// tells the caller.
bool BayesEngine::startCase() {
    const bool held = transaction([&] {
        m_dm.execute(S("DELETE FROM SINTOMIS"));
        m_repeatTests->reset();
        loadPriors();
        m_presentEntered = false;
    });
    m_powerStale = true;
    emit caseStarted();
    return held;
}

// The region is a DIAG column named by the settings. Its nonzero weights are summed, and each
// diagnosis with a nonzero weight gets LGODD(weight/total) in PRO1. Example: weights 2, 0 and 3
// give total 5, so two rows, fed 0.4 and 0.6.
void BayesEngine::loadPriors() {
    m_links.clear();
    const QString region = m_settings.p_str;
    m_dm.inTransaction([&] {
        if (m_options.emptiesProbabilita)
            m_dm.execute(S("DELETE FROM PROBABILITA"));
        // The table must be tested before the insert below fills it.
        bool empty = true;
        m_dm.runPrepared(S("SELECT 1 FROM PROBABILITA LIMIT 1"), {},
                         [&](const kb::Statement &) { empty = false; });
        double total = 0;
        m_dm.forEachRow(S("select ") + region + S(" from DIAG"), [&](const kb::Statement &row) {
            const double w = row.columnDouble(0);
            if (w != 0)
                total += w;
        });
        m_dm.execute(S("insert into PROBABILITA (NRZ,PRO1) SELECT  DIAG.NRZ, LGODD(") + region + S("/") +
                     fixed(total, 5, 10) + S(") FROM DIAG WHERE ") + region + S("  <> 0"));
        // The table holds the priors alone: the copy of the case starts without reading the rest.
        if (empty)
            m_case.readFilled();
    });
}

// Checks run in a fixed order: unknown argument, too many, duplicate, excluded, implied. The first
// that matches decides the result, and nothing is inserted.
EntryResult BayesEngine::enterArgument(int nrs, bool plus) {
    EntryResult result = EntryResult::Entered;
    const bool held = transaction([&] {
        const auto bindNrs = [nrs](kb::Statement &s) { s.bind(1, nrs); };
        // The first row of each lookup counts, as for a scalar read.
        std::optional<QString> name;
        // A null name still counts as a known argument, read as an empty string.
        m_dm.runPrepared(S("select sympe from sym where nrs=?1"), bindNrs, [&](const kb::Statement &r) {
            if (!name)
                name = r.isNull(0) ? QString() : r.columnString(0);
        });
        // Read before the insert: with 3 rows entered, the new row gets NUMERO 4.
        const int rows = stepCount();
        if (!name) {
            // Only a script can name an argument the region does not have; the lists cannot.
            m_dm.messages().ok(S("Unknown argument ") + QString::number(nrs));
            result = EntryResult::UnknownArgument;
            return;
        }
        // At most 59 arguments can be entered: a 60th is refused once 59 rows exist.
        if (rows > 58) {
            m_dm.messages().ok(S("Too much arguments"));
            result = EntryResult::TooMany;
            return;
        }
        bool entered = false;
        m_dm.runPrepared(S("select 1 from SINTOMIS where nrs=?1 limit 1"), bindNrs,
                         [&](const kb::Statement &) { entered = true; });
        if (entered) {
            m_dm.messages().ok(m_options.duplicateText.isEmpty() ? text(435) : m_options.duplicateText);
            result = EntryResult::Duplicate;
            return;
        }
        // With relation checks on, the excluded and implied tests also show their message.
        if (m_options.relationChecks && isExcluded(nrs, *name, true)) {
            result = EntryResult::Excluded;
            return;
        }
        if (m_options.relationChecks && isImplied(nrs, *name, true)) {
            result = EntryResult::Implied;
            return;
        }
        keepingCase([&] {
            m_dm.runPrepared(
                S("insert into SINTOMIS (NUMERO,NRS,PRESENTE,MAYUNI,NRS_NM) values (?1, ?2, ?3, 0, ?4)"),
                [&](kb::Statement &s) {
                    s.bind(1, rows + 1);
                    s.bind(2, nrs);
                    // Present is stored as -1 and absent as 0; enteredArguments reads -1 back as
                    // present.
                    s.bind(3, plus ? -1 : 0);
                    s.bind(4, std::string_view(name->toStdString()));
                });
        });
        // The odds update runs in the same transaction as the insert, so a failure undoes both.
        if (plus)
            updatePresent(nrs, m_options.updateMessages);
        else
            updateAbsent(nrs, m_options.updateMessages);
    });
    // A failed transaction reports Failed whatever result the work had set.
    if (!held)
        return EntryResult::Failed;
    if (result == EntryResult::Entered) {
        m_powerStale = true;
        emit caseChanged();
    }
    return result;
}

// excludedBy gives the name of the entered argument that excludes nrs. The message joins texts
// 391, 480 and 394 around the two names.
bool BayesEngine::isExcluded(int nrs, const QString &name, bool tell) {
    const std::optional<QString> entered = m_relations.excludedBy(nrs);
    if (entered && tell)
        m_dm.messages().okNumbered(391, text(391) + S(" ") + *entered + S(" ") + text(480) + S(" ") + name +
                                            S(" ") + text(394));
    return entered.has_value();
}

bool BayesEngine::isImplied(int nrs, const QString &name, bool tell) {
    const std::optional<QString> entered = m_relations.impliedBy(nrs);
    if (entered && tell)
        m_dm.messages().okNumbered(393, text(393) + S(" ") + *entered + S(" ") + text(392) + S(" ") + name);
    return entered.has_value();
}

void BayesEngine::updatePresent(int nrs, bool tell) {
    updateStep(nrs, true, tell);
}

void BayesEngine::updateAbsent(int nrs, bool tell) {
    updateStep(nrs, false, tell);
}

// With a arguments entered, column a+1 holds the current odds. Example: with 3 entered, the row
// with NUMERO 3 is deleted and columns 4 are zeroed in the table and in m_case, making column 3
// current again.
bool BayesEngine::removeLastArgument() {
    const int a = stepCount();
    // With nothing entered, nothing changes and no signal is emitted.
    if (a == 0)
        return false;
    const bool held = transaction([&] {
        keepingCase([&] {
            m_dm.runPrepared(S("DELETE FROM SINTOMIS WHERE rowid = (SELECT rowid FROM SINTOMIS ORDER BY "
                               "NUMERO DESC LIMIT 1)"));
            const QString probability = kb::probabilityColumn(a + 1), ratio = kb::ratioColumn(a + 1);
            m_dm.runPrepared(S("UPDATE probabilita SET ") + probability + S("=0,") + ratio + S("=0;"));
            m_case.setAll(probability, 0.0);
            m_case.setAll(ratio, 0.0);
        });
    });
    if (!held)
        return false;
    m_powerStale = true;
    emit caseChanged();
    return true;
}

// The query must return NRZ, log-odds, percentage and name, in that order.
std::vector<RankedDiagnosis> BayesEngine::readDiagnoses(const QString &sql) {
    std::vector<RankedDiagnosis> rows;
    m_dm.forEachRow(sql, [&](const kb::Statement &r) {
        rows.push_back({r.columnInt(0), r.columnDouble(1), r.columnDouble(2), r.columnString(3)});
    });
    return rows;
}

std::vector<RankedDiagnosis> BayesEngine::diagnosesByPrior() {
    return readDiagnoses(
        S("SELECT Probabilita.NRZ,Probabilita.Pro1, 100*PRCNT(Probabilita.Pro1) AS Espr1, "
          "Diag.ZIEKE  FROM Probabilita INNER JOIN Diag ON Probabilita.NRZ = Diag.NRZ ORDER BY "
          "PRO1 DESC"));
}

// Only diagnoses above log-odds -2 are listed.
std::vector<RankedDiagnosis> BayesEngine::likelyDiagnoses(int column) {
    const QString C = kb::probabilityColumn(column);
    return readDiagnoses(
        S("SELECT PROBABILITA.NRZ,PROBABILITA.") + C + S(", 100*(PRCNT(") + C +
        S(")) AS Espr1, Diag.ZIEKE  FROM PROBABILITA INNER JOIN Diag ON PROBABILITA.NRZ = Diag.NRZ "
          "WHERE ((PROBABILITA.") +
        C + S(")>-2) ORDER BY PROBABILITA.") + C + S(" DESC"));
}

// Uses the current column; equal odds are ordered by NRZ.
std::vector<RankedDiagnosis> BayesEngine::allDiagnoses() {
    const QString C = kb::probabilityColumn(stepCount() + 1);
    return readDiagnoses(S("SELECT P.NRZ, P.") + C + S(", 100*PRCNT(P.") + C +
                         S("), D.ZIEKE FROM PROBABILITA P INNER JOIN DIAG D ON P.NRZ = D.NRZ ORDER BY P.") +
                         C + S(" DESC, P.NRZ"));
}

std::vector<EnteredRow> BayesEngine::enteredArguments() {
    std::vector<EnteredRow> rows;
    m_dm.forEachRow(
        S("select NUMERO, NRS, PRESENTE, NRS_NM from SINTOMIS order by NUMERO"), [&](const kb::Statement &r) {
            rows.push_back({r.columnInt(0), r.columnInt(1), r.columnInt(2) == -1, r.columnString(3)});
        });
    return rows;
}

// The inner join drops power rows whose PCE_REF has no picture row.
std::vector<PowerRow> BayesEngine::powerTableRows() {
    std::vector<PowerRow> rows;
    m_dm.forEachRow(
        S("select zieke,espr1,cutoff,nrs,sympe,pc,pe,maxpcpe,pce.pce_bmp,p.nrz,p.pce_ref from POWERTABLE p "
          "join pc_pe_bmp pce on p.PCE_REF=pce.PCE_ref order by  espr1 desc, zieke,maxpcpe desc"),
        [&](const kb::Statement &r) {
            PowerRow row;
            row.zieke = r.columnString(0);
            row.espr1 = r.columnDouble(1);
            row.cutoff = r.columnDouble(2);
            row.nrs = r.columnInt(3);
            row.sympe = r.columnString(4);
            row.pc = r.columnInt(5);
            row.pe = r.columnInt(6);
            row.maxpcpe = r.columnDouble(7);
            row.picture = QByteArray::fromStdString(r.columnText(8));
            row.nrz = r.columnInt(9);
            row.pceRef = r.columnString(10);
            rows.push_back(row);
        });
    return rows;
}

// nullopt means no present argument has been entered yet, which differs from an empty DIAGNOSID.
std::optional<std::vector<int>> BayesEngine::remainingDiagnoses() {
    if (!m_presentEntered)
        return std::nullopt;
    std::vector<int> out;
    m_dm.forEachRow(S("select nrz from DIAGNOSID order by nrz"),
                    [&](const kb::Statement &r) { out.push_back(r.columnInt(0)); });
    return out;
}

} // namespace zembro::engine
