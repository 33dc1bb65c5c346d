/*
 * Reads the current case back out of the knowledge base. storedEntries lists the SINTOMIS rows in
 * entry order. levelStatistics fills one LevelStatistics from the IMPUTDATABV rows whose category
 * matches the level, with both sides upper-cased so the match ignores case.
 */
#include "consult/casestate.h"

#include "kb/datamodule.h"
#include "kb/statement.h"

namespace zembro::consult {

std::vector<StoredEntry> storedEntries(kb::DataModule &dm) {
    std::vector<StoredEntry> out;
    // Rows come in numero order, so the vector's order is the entry order; an empty table gives an
    // empty vector.
    dm.forEachRow(QStringLiteral("select numero, nrs, presente, nrs_nm from sintomis order by numero"),
                  [&](const kb::Statement &r) {
                      out.push_back({r.columnInt(0), r.columnInt(1), r.columnInt(2), r.columnString(3)});
                  });
    return out;
}

LevelStatistics levelStatistics(kb::DataModule &dm, const QString &level) {
    LevelStatistics out;
    dm.query(QStringLiteral(
                 "select buget, bef, numcon, dintel, dnotintel, sg, intimcor, intimnotcor, diagcor, sb "
                 "from imputdatabv where upper(categ)=?1"))
        .bind(level.toUpper())
        .run([&](const kb::Statement &r) {
            // Every row of the level counts, the last one standing, as the report has always read them.
            const char *names[] = {"numcon",   "dintel",      "dnotintel", "sg",
                                   "intimcor", "intimnotcor", "diagcor",   "sb"};
            out.buget = r.columnDouble(0);
            out.bef = r.columnDouble(1);
            out.counters.clear();
            for (int c = 0; c < 8; ++c)
                out.counters.emplace_back(names[c], r.columnInt(c + 2));
            // When no row matches the level, found stays false and buget, bef and counters keep
            // their defaults.
            out.found = true;
        });
    return out;
}

} // namespace zembro::consult
