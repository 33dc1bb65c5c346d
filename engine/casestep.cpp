// The present and the absent update: the case's rows are read from the engine's copy of
// PROBABILITA, computed by computeStep and written back in the step's one transaction.
#include "engine/bayesengine.h"

#include "engine/steparithmetic.h"
#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <cmath>
#include <unordered_map>

namespace zembro::engine {

using kb::S;

namespace {
// The may-cause correction needs two earlier present arguments to weigh against.
constexpr int mayCauseFromArgument = 3;
} // namespace

void BayesEngine::updateStep(int nrs, bool present, bool tell) {
    transaction([&] {
        const auto bindNrs = [nrs](kb::Statement &s) { s.bind(1, nrs); };
        // The first row of each lookup counts, as for a scalar read.
        std::optional<int> alarm;
        if (present)
            m_dm.runPrepared(S("select ALARM from sym where nrs=?1"), bindNrs, [&](const kb::Statement &r) {
                if (!alarm)
                    alarm = r.isNull(0) ? 0 : static_cast<int>(std::llround(r.columnDouble(0)));
            });
        std::optional<double> baseRate;
        m_dm.runPrepared(S("select comune from sym where nrs=?1"), bindNrs, [&](const kb::Statement &r) {
            if (!baseRate)
                baseRate = r.isNull(0) ? 0.0 : r.columnDouble(0);
        });
        const int n = stepCount();
        StepInput input;
        input.present = present;
        input.alarm = alarm.value_or(0) > 0;
        input.baseRate = baseRate.value_or(0.0);
        input.oldColumn = kb::probabilityColumn(n);
        input.newColumn = kb::probabilityColumn(n + 1);
        input.ratioColumn = kb::ratioColumn(n + 1);

        // Every diagnosis of the case with its sensitivity for the argument, one row for each
        // link to it, in the table's order.
        std::unordered_map<long long, std::vector<SqlValue>> links;
        std::unordered_map<int, Links> argumentLinks = readArgumentLinks({nrs});
        for (const auto &[nrz, sens] : argumentLinks[nrs])
            links[nrz].push_back(sens);
        const size_t caseRowCount = m_case.rowCount();
        const std::vector<SqlValue> olds = m_case.column(input.oldColumn),
                                    ratios = m_case.column(input.ratioColumn);
        if (m_dm.doomed())
            return;
        std::vector<CaseRow> caseRows(caseRowCount);
        for (size_t i = 0; i < caseRowCount; ++i)
            caseRows[i] = {m_case.nrz(i), olds[i], ratios[i]};
        std::vector<StepRow> rows = stepRows(caseRows, links);

        // Only the excess of the stronger likelihood ratio counts when a present argument may
        // cause this one or be caused by it.
        QString name;
        std::optional<RelationRules::Related> related;
        std::unordered_map<long long, SqlValue> relatedRatios;
        if (present) {
            m_dm.runPrepared(S("select sympe from sym where nrs=?1"), bindNrs, [&](const kb::Statement &r) {
                if (name.isNull())
                    name = r.isNull(0) ? S("") : r.columnString(0);
            });
            if (n >= mayCauseFromArgument)
                related = m_relations.mayCauseRelated(nrs);
            if (related) {
                const std::vector<SqlValue> &given = m_case.column(kb::ratioColumn(related->numero + 1));
                for (size_t i = 0; i < given.size(); ++i)
                    if (m_case.nrz(i))
                        relatedRatios.emplace(*m_case.nrz(i), given[i]);
                input.mayCauseRatios = &relatedRatios;
            }
        } else if (nrs == 27 && m_repeatTests->smear27) {
            input.repeatedTestSensitivity = "0.95";
        } else if (nrs == 117 && m_repeatTests->antigen117) {
            input.repeatedTestSensitivity = "0.81";
        }
        if (m_dm.doomed())
            return;

        if (const std::optional<QString> failed =
                computeStep(rows, input, [this](const QString &text) { return sqlReal(text); })) {
            m_dm.reportFailed(*failed, S("LG10: argument must be greater than 0"));
            return;
        }
        if (related && tell)
            m_dm.messages().ok((related->name.isNull() ? QString() : related->name) + S(" ") + text(443) +
                               S(" ") + name + S(" ") + text(444));
        if (m_dm.doomed())
            return;

        // Written back row by row through their NRZ, as the join of the statements did.
        const QString write = S("UPDATE PROBABILITA SET ") + input.newColumn + S(" = ?1, ") +
                              input.ratioColumn + S(" = ?2 WHERE rowid = ?3");
        keepingCase([&] {
            for (const StepRow &row : rows) {
                if (!row.nrz)
                    continue;
                m_dm.runPrepared(write, [&](kb::Statement &s) {
                    if (row.updated)
                        s.bind(1, *row.updated);
                    else
                        s.bindNull(1);
                    if (row.ratio)
                        s.bind(2, *row.ratio);
                    else
                        s.bindNull(2);
                    s.bind(3, m_case.rowid(row.caseRow));
                });
                m_case.set(input.newColumn, row.caseRow, row.updated);
                m_case.set(input.ratioColumn, row.caseRow, row.ratio);
            }
        });

        if (present) {
            keepingCase([&] { updateCandidates(nrs); });
            m_presentEntered = true;
        } else {
            if (nrs == 27)
                m_repeatTests->smear27 = true;
            if (nrs == 117)
                m_repeatTests->antigen117 = true;
        }
    });
}

// DIAGNOSID after a present argument: the diagnoses that have every present argument so far.
void BayesEngine::updateCandidates(int nrs) {
    const auto bindNrs = [nrs](kb::Statement &s) { s.bind(1, nrs); };
    if (!m_dm.tableExists(S("DIAGNOSID")))
        m_dm.execute(S("create table DIAGNOSID (nrz INTEGER)"));
    // The set starts afresh with the first present argument of the case, also when absent ones
    // came before it; otherwise it would inherit an earlier case's set.
    int presentCount = 0;
    m_dm.runPrepared(S("select count( * ) from SINTOMIS where presente=-1"), {},
                     [&](const kb::Statement &r) { presentCount = r.columnInt(0); });
    if (presentCount == 1) {
        m_dm.runPrepared(S("delete from diagnosid"));
        m_dm.runPrepared(S("insert into diagnosid (nrz) select assocdata.nrz from assocdata inner join diag "
                           "on assocdata.nrz=diag.nrz where assocdata.nrs=?1"),
                         bindNrs);
    } else {
        m_dm.runPrepared(S("Delete FROM DiagnosiD WHERE DiagnosiD.NRZ NOT IN  (SELECT assocdata.nrz from "
                           "assocdata where assocdata.nrs=?1)"),
                         bindNrs);
    }
}

} // namespace zembro::engine
