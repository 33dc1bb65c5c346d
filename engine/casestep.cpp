// The present and the absent update. The case is read from PROBABILITA, computed here and
// written back in the step's transaction, with exactly the arithmetic of the statements it
// replaces: the same text roundings read back as the database reads them, the sums in the
// table's order, NULL where the database's arithmetic gives NULL, and a failed step where a
// statement would have failed.
#include "engine/bayesengine.h"

#include "kb/datamodule.h"
#include "kb/sqlfunctions.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <cmath>
#include <unordered_map>

namespace zembro::engine {

using kb::fixed;
using kb::N;
using kb::S;

namespace {

// Guards where the formulas would divide by zero; see the notes at their use.
constexpr double probabilityCeiling = 1e-12; // smallest 1 - p the false-positive estimate divides by
constexpr double sensitivityCap = 0.9999;    // largest sensitivity in a negative likelihood ratio
// The may-cause correction needs two earlier present arguments to weigh against.
constexpr int mayCauseFromArgument = 3;

// A value as the database's arithmetic has it: empty for NULL. An operation with NULL, a
// division by zero and a result that is not a number give NULL.
using V = std::optional<double>;
V number(double r) {
    return std::isnan(r) ? V() : V(r);
}
V operator+(V a, V b) {
    return a && b ? number(*a + *b) : V();
}
V operator-(V a, V b) {
    return a && b ? number(*a - *b) : V();
}
V operator*(V a, V b) {
    return a && b ? number(*a * *b) : V();
}
V operator/(V a, V b) {
    return a && b && *b != 0 ? number(*a / *b) : V();
}
bool above(V a, double b) {
    return a && *a > b;
}
bool atMost(V a, double b) {
    return a && *a <= b;
}
// max() and min() of two values: NULL when either is; max keeps the first of equals, min the second.
V larger(V a, V b) {
    return a && b ? (*a < *b ? b : a) : V();
}
V smaller(V a, V b) {
    return a && b ? (*a >= *b ? b : a) : V();
}
V prcnt(V x) {
    return x ? V(kb::prcnt(*x)) : V();
}

} // namespace

// One row of the step: a diagnosis of the case with the column values of its row in
// PROBABILITA that the step reads and writes.
struct BayesEngine::StepRow {
    size_t row = 0; // in the copy of the case
    std::optional<long long> nrz;
    V old, lpn, neu, sens, prevOld, falsi, faktor, prevNew, conddao;
    bool concerned() const { return sens.has_value(); }
};

// LG10 for the rows a statement updates (argument nullopt: the row is left as it is; an empty
// value is NULL), or the statement's failure: a value that is not positive fails the whole
// statement, which the data layer reports with the statement's text, as it would have.
bool BayesEngine::lg10Rows(std::vector<StepRow> &rows,
                           const std::function<std::optional<V>(const StepRow &)> &argument,
                           const std::function<void(StepRow &, V)> &apply, const QString &statement) {
    std::vector<std::optional<V>> results(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<V> x = argument(rows[i]);
        if (!x)
            continue;
        if (*x && !(**x > 0.0)) {
            m_dm.reportFailed(statement, S("LG10: argument must be greater than 0"));
            return false;
        }
        results[i] = *x ? V(std::log10(**x)) : V();
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (results[i])
            apply(rows[i], *results[i]);
    return true;
}

// The present and the absent update share every step but the likelihood ratio, the alarm
// rule, the may-cause step, the overrides of arguments 27 and 117 and DIAGNOSID.
void BayesEngine::updateStep(int nrs, bool present, bool mess) {
    transaction([&] {
        const auto bindNrs = [nrs](kb::Statement &s) { s.bind(1, nrs); };
        // The first row of each lookup counts, as for a scalar read.
        std::optional<int> alarm;
        if (present)
            m_dm.runPrepared(S("select ALARM from sym where nrs=?1"), bindNrs, [&](const kb::Statement &r) {
                if (!alarm)
                    alarm = r.isNull(0) ? 0 : static_cast<int>(std::llround(r.columnDouble(0)));
            });
        std::optional<double> comuneValue;
        m_dm.runPrepared(S("select comune from sym where nrs=?1"), bindNrs, [&](const kb::Statement &r) {
            if (!comuneValue)
                comuneValue = r.isNull(0) ? 0.0 : r.columnDouble(0);
        });
        const V comune = sqlReal(fixed(comuneValue.value_or(0.0), 5, 10));
        const int n = stepCount();
        const QString OLD = S("PRO") + N(n), NEW = S("PRO") + N(n + 1), LPN = S("LP") + N(n + 1);

        // Every diagnosis of the case with its sensitivity for the argument (none: not concerned),
        // one row for each link to it, in the table's order.
        std::unordered_map<long long, std::vector<V>> links;
        std::unordered_map<int, Links> argumentLinks = readArgumentLinks({nrs});
        for (const auto &[nrz, sens] : argumentLinks[nrs])
            links[nrz].push_back(sens);
        const size_t caseRows = m_case.rowCount();
        const std::vector<V> olds = m_case.column(OLD), ratios = m_case.column(LPN);
        if (m_dm.doomed())
            return;
        std::vector<StepRow> rows;
        rows.reserve(caseRows);
        for (size_t i = 0; i < caseRows; ++i) {
            StepRow row;
            row.row = i;
            row.nrz = m_case.nrz(i);
            row.old = olds[i];
            row.lpn = ratios[i];
            // The work columns start as copies of the ratio column.
            row.falsi = row.faktor = row.lpn;
            row.prevOld = prcnt(row.old);
            const auto linked = row.nrz ? links.find(*row.nrz) : links.end();
            if (linked == links.end()) {
                rows.push_back(row);
                continue;
            }
            for (const V &sens : linked->second) {
                row.sens = sens;
                rows.push_back(row);
            }
        }

        // Sums as the database takes them: in the table's order, NULLs left out.
        double p1 = 0, sompr = 0;
        for (const StepRow &row : rows) {
            if (!row.concerned())
                continue;
            if (row.prevOld)
                p1 += *row.prevOld;
            if (const V product = row.prevOld * row.sens)
                sompr += *product;
        }
        const V P1 = sqlReal(fixed(p1, 12, 15)), SOMPR = sqlReal(fixed(sompr, 5, 10));
        for (StepRow &row : rows)
            row.neu = row.old;

        if (alarm.value_or(0) > 0)
            for (StepRow &row : rows)
                if (!row.concerned())
                    row.neu = -13.0;

        // A diagnosis already certain in double precision (p = 1) would divide by zero; it is
        // divided by a tiny remainder instead, which floors its estimate as any other.
        const V one = 1.0, ceiling = sqlReal(QString::number(probabilityCeiling)),
                floor = sqlReal(S("0.00001"));
        for (StepRow &row : rows) {
            if (!row.concerned())
                continue;
            const V estimate =
                (SOMPR - row.sens * row.prevOld + (one - P1) * comune) / larger(one - row.prevOld, ceiling);
            if (above(estimate, 0))
                row.falsi = estimate;
            else if (atMost(estimate, 0))
                row.falsi = floor;
        }
        // Beside a near-certain diagnosis the rounding of SOMPR, divided by a tiny 1 - p, can push
        // the estimate to 1 or above, which no probability reaches: the absent update would take
        // the log of a negative number. Such a diagnosis keeps its log-odds (likelihood ratio 1).
        const V sensitivityCeiling = sqlReal(QString::number(sensitivityCap));
        for (StepRow &row : rows)
            if (row.concerned() && row.falsi && *row.falsi >= 1.0)
                row.falsi = smaller(row.sens, sensitivityCeiling);

        // The may-cause correction works on the rows of the step under way.
        m_step = &rows;
        struct Leave {
            std::vector<StepRow> *&step;
            ~Leave() { step = nullptr; }
        } leave{m_step};
        if (present) {
            if (!lg10Rows(
                    rows,
                    [](const StepRow &r) {
                        return r.concerned() ? std::optional<V>(r.sens / r.falsi) : std::nullopt;
                    },
                    [](StepRow &r, V lg) {
                        r.lpn = lg;
                        r.neu = r.old + lg;
                    },
                    S("update myrelated SET ") + LPN + S("= LG10(cont_sens/falsi), ") + NEW + S("=") + OLD +
                        S("+LG10(cont_sens/falsi) where (not cont_sens is null)")))
                return;
            QString name;
            m_dm.runPrepared(S("select sympe from sym where nrs=?1"), bindNrs, [&](const kb::Statement &r) {
                if (name.isNull())
                    name = r.isNull(0) ? S("") : r.columnString(0);
            });
            if (n >= mayCauseFromArgument)
                maycause(nrs, name, mess);
        } else {
            // A finding every case of the diagnosis shows (sensitivity 1) would divide by zero;
            // capped, its absence still lowers the diagnosis by about four decades.
            const QString cap = QString::number(sensitivityCap);
            const V capValue = sqlReal(cap);
            if (!lg10Rows(
                    rows,
                    [&](const StepRow &r) {
                        return r.concerned()
                                   ? std::optional<V>((one - r.falsi) / (one - smaller(r.sens, capValue)))
                                   : std::nullopt;
                    },
                    [](StepRow &r, V lg) {
                        r.lpn = lg;
                        r.neu = r.old - lg;
                    },
                    S("update myrelated SET ") + LPN + S("= lg10((1-falsi)/(1-min(cont_sens,") + cap +
                        S("))), ") + NEW + S("=") + OLD + S("-lg10((1-falsi)/(1-min(cont_sens,") + cap +
                        S("))) where (not cont_sens is null)")))
                return;
            const auto override = [&](const char *sens) {
                const V rest = one - sqlReal(S(sens));
                return lg10Rows(
                    rows,
                    [&](const StepRow &r) {
                        return r.concerned() && (r.nrz == 58 || r.nrz == 60)
                                   ? std::optional<V>((one - r.falsi) / rest)
                                   : std::nullopt;
                    },
                    [](StepRow &r, V lg) {
                        r.lpn = lg;
                        r.neu = r.old - lg;
                    },
                    S("update myrelated SET ") + LPN + S("= lg10((1-falsi)/(1-") + S(sens) + S(")), ") + NEW +
                        S("=") + OLD + S("-lg10((1-falsi)/(1-") + S(sens) +
                        S(")) where ((not cont_sens is null) AND (NRZ=58 OR NRZ=60))"));
            };
            if (nrs == 27 && m_repeatTests->smear27 && !override("0.95"))
                return;
            if (nrs == 117 && m_repeatTests->antigen117 && !override("0.81"))
                return;
        }
        if (m_dm.doomed())
            return;

        double p2 = 0;
        for (StepRow &row : rows) {
            row.prevNew = prcnt(row.neu);
            if (row.concerned() && row.prevNew)
                p2 += *row.prevNew;
        }
        // When the concerned diagnoses held all probability (P1 = 1) the others keep theirs.
        const float faktor = 1.0 - p1 > 0 ? static_cast<float>((1.0 - p2) / (1.0 - p1)) : 1.0f;
        const V FAKTOR = sqlReal(fixed(faktor, 12, 15));
        // A diagnosis the finding does not concern is rescaled by FAKTOR; where its rescaled
        // probability would reach 1 the odds turn negative and would floor a near-certain
        // diagnosis, so it keeps its log-odds (CONDDAO stays NULL, NEW stays OLD).
        const double bottom = std::log10(sqlReal(S("0.0000000000001")));
        for (StepRow &row : rows) {
            row.faktor = FAKTOR;
            const V q = row.prevNew * FAKTOR;
            row.conddao = q && *q < 1 ? q / (one - q) : V();
            if (row.concerned())
                continue;
            if (above(row.conddao, 0))
                row.neu = std::log10(*row.conddao);
            else if (atMost(row.conddao, 0))
                row.neu = bottom;
        }

        // Written back row by row through their NRZ, as the join of the statements did.
        const QString write =
            S("UPDATE PROBABILITA SET ") + NEW + S(" = ?1, ") + LPN + S(" = ?2 WHERE rowid = ?3");
        keepingCase([&] {
            for (const StepRow &row : rows) {
                if (!row.nrz)
                    continue;
                m_dm.runPrepared(write, [&](kb::Statement &s) {
                    if (row.neu)
                        s.bind(1, *row.neu);
                    else
                        s.bindNull(1);
                    if (row.lpn)
                        s.bind(2, *row.lpn);
                    else
                        s.bindNull(2);
                    s.bind(3, m_case.rowid(row.row));
                });
                m_case.set(NEW, row.row, row.neu);
                m_case.set(LPN, row.row, row.lpn);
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

bool BayesEngine::maycause(int symNr, const QString &symNm, bool mess) {
    const auto bindArgument = [symNr](kb::Statement &s) { s.bind(1, symNr); };
    for (const char *candidates :
         {"select nrs from maycause m where m.nrs in ( select nrs from sintomis s where s.presente=-1 and "
          "s.nrs<>?1) and m.nrsmaycause=?1",
          "select nrsmaycause from maycause m where m.nrsmaycause in ( select nrs from sintomis s where "
          "s.presente=-1 and s.nrs<>?1) and m.nrs=?1"}) {
        std::optional<int> related;
        m_dm.runPrepared(S(candidates) + S(" LIMIT 1"), bindArgument,
                         [&](const kb::Statement &r) { related = r.columnInt(0); });
        if (!related)
            continue;
        QString relatedName;
        int numero = 0;
        m_dm.runPrepared(
            S("select sympe from sym where nrs=?1"), [&](kb::Statement &s) { s.bind(1, *related); },
            [&](const kb::Statement &r) {
                if (relatedName.isNull())
                    relatedName = r.columnString(0);
            });
        bool found = false;
        m_dm.runPrepared(
            S("select numero from sintomis where nrs=?1"), [&](kb::Statement &s) { s.bind(1, *related); },
            [&](const kb::Statement &r) {
                if (!found && !r.isNull(0))
                    numero = static_cast<int>(std::llround(r.columnDouble(0)));
                found = true;
            });
        keepStrongerRatio(relatedName.isNull() ? QString() : relatedName, numero, symNm, mess);
        break;
    }
    return false;
}

void BayesEngine::keepStrongerRatio(const QString &relatedName, int relatedNumero, const QString &newName,
                             bool mess) {
    if (m_step) {
        // FAKTOR holds for a while the ratio that the related argument gave each diagnosis.
        std::unordered_map<long long, V> related;
        const std::vector<V> &ratios = m_case.column(S("LP") + N(relatedNumero + 1));
        for (size_t i = 0; i < ratios.size(); ++i)
            if (m_case.nrz(i))
                related.emplace(*m_case.nrz(i), ratios[i]);
        for (StepRow &row : *m_step) {
            if (!row.nrz)
                continue;
            if (const auto it = related.find(*row.nrz); it != related.end())
                row.faktor = it->second;
            const bool both = above(row.lpn, 0) && above(row.faktor, 0);
            if (both && *row.lpn > *row.faktor)
                row.neu = row.old + row.lpn - row.faktor;
            else if (both)
                row.neu = row.old;
        }
    }
    if (mess)
        m_dm.messages().ok(relatedName + S(" ") + text(443) + S(" ") + newName + S(" ") + text(444));
}

} // namespace zembro::engine
