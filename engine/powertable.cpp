// The power table and the powers of one (diagnosis, argument) pair. The powers are computed
// here from one read of the arguments' links, with the roundings and the order of the sums of
// the statements they replace, so every number is the same to the last bit.
#include "engine/bayesengine.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqlfunctions.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

namespace zembro::engine {

using kb::fixed;
using kb::S;

namespace {

// Only the arguments of the most probable diagnoses are weighed.
constexpr size_t evaluatedDiagnoses = 7;
constexpr int neverProposed = 542;
// Up to this many arguments, their links are joined by the database.
constexpr size_t fewArguments = 4;

std::optional<double> optionalDouble(const kb::Statement &row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional<double>(row.columnDouble(column));
}

std::optional<std::string> optionalText(const kb::Statement &row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional<std::string>(row.columnText(column));
}

// The numbers as a JSON array, bound where a statement takes a list through json_each.
std::string jsonArray(const std::set<int> &numbers) {
    std::string out = "[";
    for (int n : numbers)
        out += (out.size() > 1 ? "," : "") + std::to_string(n);
    return out + "]";
}

void bindOptional(kb::Statement &s, int index, const std::optional<std::string> &text) {
    if (text)
        s.bind(index, std::string_view(*text));
    else
        s.bindNull(index);
}

} // namespace

std::map<int, ArgumentLinks> BayesEngine::readLinks(const std::set<int> &arguments, int column) {
    std::map<int, ArgumentLinks> out;
    for (int nrs : arguments)
        out[nrs];
    const std::string bound = jsonArray(arguments);
    const auto bindList = [&](kb::Statement &s) { s.bind(1, std::string_view(bound)); };
    // The first row of an argument gives its base rate, as a lookup by NRS would.
    std::set<int> seen;
    m_dm.runPrepared(
        S("select nrs, comune from sym where nrs in (select value from json_each(?1)) order by nrs, "
          "rowid"),
        bindList, [&](const kb::Statement &r) {
            const int nrs = r.columnInt(0);
            if (seen.insert(nrs).second)
                out[nrs].baseRate = r.columnDouble(1);
        });
    const QString C = kb::probabilityColumn(column);
    if (arguments.size() <= fewArguments) {
        // A few arguments: the database joins their links to DIAG and PROBABILITA.
        m_dm.runPrepared(
            S("SELECT assocdata.nrs, assocdata.NRZ, assocdata.cont_sens, prcnt(") + C + S("), prcnt(") + C +
                S(") * cont_sens FROM (assocdata INNER JOIN diag ON assocdata.NRZ = diag.nrz) INNER JOIN "
                  "Probabilita ON diag.nrz = Probabilita.NRZ WHERE assocdata.NRS IN (select value from "
                  "json_each(?1)) ORDER BY assocdata.NRS, assocdata.NRZ, assocdata.rowid, diag.rowid, "
                  "Probabilita.rowid"),
            bindList, [&](const kb::Statement &r) {
                out[r.columnInt(0)].links.push_back(
                    {r.columnInt(1), optionalDouble(r, 3), optionalDouble(r, 2), optionalDouble(r, 4)});
            });
        return out;
    }
    // Many: the same join here, each diagnosis's probability computed once. The database's nested
    // loops would give each link once per DIAG row of its diagnosis and, within that, once per
    // PROBABILITA row in rowid order; so does this.
    std::unordered_map<long long, int> diagRows;
    m_dm.runPrepared(S("SELECT NRZ FROM DIAG WHERE NRZ IS NOT NULL"), {},
                     [&](const kb::Statement &r) { ++diagRows[r.columnInt64(0)]; });
    std::unordered_map<long long, std::vector<std::optional<double>>> probabilities;
    const std::vector<CaseTable::Value> &logodds = m_case.column(C);
    for (size_t i = 0; i < logodds.size(); ++i)
        if (m_case.nrz(i))
            probabilities[*m_case.nrz(i)].push_back(logodds[i] ? std::optional<double>(kb::prcnt(*logodds[i]))
                                                               : std::nullopt);
    // The links themselves are read once for the case: ASSOCDATA does not change within one.
    std::set<int> missing;
    for (int nrs : arguments)
        if (!m_links.count(nrs))
            missing.insert(nrs);
    if (!missing.empty()) {
        std::unordered_map<int, Links> read = readArgumentLinks(missing);
        if (m_dm.doomed())
            m_links.clear();
        else
            for (int nrs : missing)
                m_links[nrs] = std::move(read[nrs]);
    }
    for (int nrs : arguments) {
        std::vector<ArgumentLinks::Link> &links = out[nrs].links;
        for (const auto &[nrz, sens] : m_links[nrs]) {
            const auto diag = diagRows.find(nrz);
            const auto probability = probabilities.find(nrz);
            if (diag == diagRows.end() || probability == probabilities.end())
                continue;
            for (int k = 0; k < diag->second; ++k)
                for (const std::optional<double> &prev : probability->second)
                    links.push_back({static_cast<int>(nrz), prev, sens,
                                     prev && sens ? std::optional<double>(*prev * *sens) : std::nullopt});
        }
    }
    return out;
}

std::unordered_map<int, BayesEngine::Links> BayesEngine::readArgumentLinks(const std::set<int> &arguments) {
    const std::string bound = jsonArray(arguments);
    // Read from the index alone, in its order. Should a pair be linked twice, which the compiler
    // refuses, its links keep the table's order, as the statements took them.
    struct Row {
        int nrs;
        long long nrz, rowid;
        std::optional<double> sens;
    };
    std::vector<Row> rows;
    bool twice = false;
    m_dm.runPrepared(
        S("SELECT NRS, NRZ, cont_sens, rowid FROM ASSOCDATA WHERE NRS IN (select value from json_each(?1)) "
          "AND NRZ IS NOT NULL ORDER BY NRS, NRZ"),
        [&](kb::Statement &st) { st.bind(1, std::string_view(bound)); },
        [&](const kb::Statement &r) {
            const Row row{r.columnInt(0), r.columnInt64(1), r.columnInt64(3), optionalDouble(r, 2)};
            twice = twice || (!rows.empty() && rows.back().nrs == row.nrs && rows.back().nrz == row.nrz);
            rows.push_back(row);
        });
    if (twice)
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            return std::tie(a.nrs, a.nrz, a.rowid) < std::tie(b.nrs, b.nrz, b.rowid);
        });
    std::unordered_map<int, Links> links;
    for (const Row &row : rows)
        links[row.nrs].emplace_back(row.nrz, row.sens);
    return links;
}

Powers BayesEngine::pairPowers(int nrz, int nrs) {
    const std::map<int, ArgumentLinks> links = readLinks({nrs}, stepCount() + 1);
    return powersOf(links.at(nrs), nrz);
}

double BayesEngine::sqlReal(const QString &text) {
    // The value the database gives the text where it stands as a literal in a statement.
    double value = 0;
    const std::string bound = text.toStdString();
    m_dm.runPrepared(
        S("SELECT CAST(?1 AS REAL)"), [&](kb::Statement &s) { s.bind(1, std::string_view(bound)); },
        [&](const kb::Statement &r) { value = r.columnDouble(0); });
    return value;
}

bool BayesEngine::buildPowerTable(const std::function<void(int)> &progress) {
    struct Row {
        std::optional<std::string> zieke, sympe;
        double espr1 = 0;
        std::optional<double> cutoff;
        long long nrs = 0, nrz = 0;
        StoredPowers stored;
        double maxpcpe = 0;
    };
    std::vector<Row> rows;
    const bool held = transaction([&] {
        // The table lives with the connection: a build never changes the file's schema.
        keepingCase([&] {
            m_dm.runPrepared(
                S("CREATE TEMP TABLE IF NOT EXISTS POWERTABLE ( ZIEKE VARCHAR(50), Espr1 DOUBLE "
                  "PRECISION, cutoff DOUBLE PRECISION, NRS INTEGER, SYMPE VARCHAR(50), NRZ INTEGER, PC "
                  "INTEGER, PE INTEGER, pwtext VARCHAR(50), Prev INTEGER, PCE_REF VARCHAR(2), Maxpcpe "
                  "DOUBLE PRECISION)"));
            m_dm.runPrepared(S("DELETE FROM temp.POWERTABLE"));
        });
        const int column = stepCount() + 1;
        const QString C = kb::probabilityColumn(column);
        std::vector<std::pair<int, double>> candidates;
        m_dm.runPrepared(
            S("SELECT PROBABILITA.NRZ, 100*(PRCNT(PROBABILITA.") + C +
                S(")) AS Espr1,DIAG.ZIEKE  FROM PROBABILITA INNER JOIN DIAG ON PROBABILITA.NRZ = "
                  "DIAG.NRZ WHERE ((PROBABILITA.") +
                C + S(")>=-2)  ORDER BY PROBABILITA.") + C + S(" DESC;"),
            {}, [&](const kb::Statement &r) { candidates.emplace_back(r.columnInt(0), r.columnDouble(1)); });

        // What need not be asked: entered arguments, present or absent, what they imply, exclude
        // or may cause (one direction of each relation), and the one argument never proposed.
        std::set<long long> skipped{neverProposed};
        m_dm.runPrepared(S("select NRS from SINTOMIS union all select NRSimplies from implies where "
                           "implies.nrs in (select "
                           "nrs from SINTOMIS) union all select NRSexclude from excludes where excludes.nrs "
                           "in (select nrs "
                           "from SINTOMIS) union all select NRSmaycause from maycause where maycause.nrs in "
                           "(select nrs from "
                           "SINTOMIS)"),
                         {}, [&](const kb::Statement &r) {
                             if (!r.isNull(0))
                                 skipped.insert(r.columnInt64(0));
                         });

        // The arguments of a candidate that has reached its cutoff or a probability of 0.01, most
        // probable diagnosis first; rows past the seventh diagnosis would never keep a power.
        std::set<long long> diagnoses;
        for (const auto &[nrz, espr1] : candidates) {
            if (diagnoses.size() == evaluatedDiagnoses)
                break;
            const double e = sqlReal(fixed(espr1 / 100.0, 3, 6));
            m_dm.runPrepared(
                S("SELECT DIAG.ZIEKE, DIAG.cutoff, SYM.NRS, SYM.SYMPE, assocdata.nrz FROM (ASSOCDATA INNER "
                  "JOIN "
                  "DIAG ON ASSOCDATA.NRZ = DIAG.NRZ) INNER JOIN SYM ON ASSOCDATA.NRS = SYM.NRS  WHERE "
                  "(((ASSOCDATA.NRZ) = ?2)And SYM.ttype>1 and ((?1>= DIAG.cutoff) or ?1>=0.01 )) "),
                [&, nrz = nrz](kb::Statement &s) {
                    s.bind(1, e);
                    s.bind(2, nrz);
                },
                [&](const kb::Statement &r) {
                    if (r.isNull(2) || skipped.count(r.columnInt64(2)))
                        return;
                    Row row;
                    row.zieke = optionalText(r, 0);
                    row.espr1 = e;
                    row.cutoff = optionalDouble(r, 1);
                    row.nrs = r.columnInt64(2);
                    row.sympe = optionalText(r, 3);
                    row.nrz = r.columnInt64(4);
                    rows.push_back(row);
                    diagnoses.insert(row.nrz);
                });
        }

        std::set<int> arguments;
        for (const Row &row : rows)
            arguments.insert(static_cast<int>(row.nrs));
        const std::map<int, ArgumentLinks> links = readLinks(arguments, column);
        std::vector<Row> kept;
        for (size_t i = 0; i < rows.size(); ++i) {
            Row &row = rows[i];
            row.stored =
                storedPowers(powersOf(links.at(static_cast<int>(row.nrs)), static_cast<int>(row.nrz)));
            const long long pc = row.stored.pc, pe = row.stored.pe, limit = m_settings.power_lim;
            if (progress)
                progress(static_cast<int>((i + 1) * 100 / rows.size()));
            if ((pc < limit && pe < limit) || (pc == 0 && pe == 0))
                continue;
            row.maxpcpe = pc - pe < 0 ? double(pe) : pc - pe > 0 ? double(pc) : 0.0;
            kept.push_back(row);
        }
        // Written once, in the order in which the rows were found.
        keepingCase([&] {
            for (const Row &row : kept)
                m_dm.runPrepared(
                    S("insert into POWERTABLE (ZIEKE, ESPR1, CUTOFF, NRS, SYMPE, NRZ, PC, PE, PWTEXT, "
                      "PREV, PCE_REF, MAXPCPE) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
                    [&](kb::Statement &s) {
                        bindOptional(s, 1, row.zieke);
                        s.bind(2, row.espr1);
                        if (row.cutoff)
                            s.bind(3, *row.cutoff);
                        else
                            s.bindNull(3);
                        s.bind(4, row.nrs);
                        bindOptional(s, 5, row.sympe);
                        s.bind(6, row.nrz);
                        s.bind(7, row.stored.pc);
                        s.bind(8, row.stored.pe);
                        bindOptional(s, 9, row.sympe);
                        s.bind(10, row.stored.prev);
                        s.bind(11, std::string_view(row.stored.pceRef.toStdString()));
                        s.bind(12, row.maxpcpe);
                    });
        });
        rows = std::move(kept);
    });
    if (!held)
        return false;
    m_powerStale = false;
    if (rows.empty())
        m_dm.messages().ok(S("No more remaining powers"));
    return !rows.empty();
}

} // namespace zembro::engine
