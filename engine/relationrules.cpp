/*
 * Answers relation questions about one argument by joining SINTOMIS to EXCLUDES, IMPLIES or
 * MAYCAUSE, where Presente = -1 marks an entered argument as present. Each answer comes from the
 * first row found, and nullopt means no present argument qualifies.
 */
#include "engine/relationrules.h"

#include "kb/datamodule.h"
#include "kb/statement.h"

#include <cmath>

namespace zembro::engine {

// Keeps column 0 of the first row the query returns and ignores the later rows. It returns nullopt
// when there are no rows; nrs is bound as ?1.
std::optional<QString> RelationRules::firstEnteredName(const QString &sql, int nrs) {
    std::optional<QString> name;
    m_dm.query(sql).bind(nrs).run([&](const kb::Statement &row) {
        if (!name)
            name = row.columnString(0);
    });
    return name;
}

std::optional<QString> RelationRules::excludedBy(int nrs) {
    // ?1 serves both halves of the union, so a present argument matches whether it is stored as
    // excluding this one or as excluded by it.
    return firstEnteredName(
        QStringLiteral(
            "select SINTOMIS.NRS_NM from SINTOMIS inner join EXCLUDES on SINTOMIS.nrs=excludes.nrs "
            "where ((excludes.nrsexclude=?1) AND ((SINTOMIS.Presente)=-1)) union  select "
            "SINTOMIS.NRS_NM from SINTOMIS inner join EXCLUDES on SINTOMIS.nrs=excludes.nrsexclude "
            "where ((excludes.nrs=?1) AND ((SINTOMIS.Presente)=-1))"),
        nrs);
}

std::optional<QString> RelationRules::impliedBy(int nrs) {
    return firstEnteredName(
        QStringLiteral("select SINTOMIS.NRS_NM from SINTOMIS inner join IMPLIES on SINTOMIS.nrs=implies.nrs "
                       "where ((implies.nrsimplies=?1) AND ((SINTOMIS.Presente)=-1))"),
        nrs);
}

std::optional<RelationRules::Related> RelationRules::mayCauseRelated(int nrs) {
    // The cause direction is tried before the effect direction. Each query is limited to one row
    // and leaves out this argument itself.
    for (const char *candidates :
         {"select nrs from maycause m where m.nrs in ( select nrs from sintomis s where s.presente=-1 and "
          "s.nrs<>?1) and m.nrsmaycause=?1 LIMIT 1",
          "select nrsmaycause from maycause m where m.nrsmaycause in ( select nrs from sintomis s where "
          "s.presente=-1 and s.nrs<>?1) and m.nrs=?1 LIMIT 1"}) {
        std::optional<int> related;
        m_dm.query(QString::fromUtf8(candidates)).bind(nrs).run([&](const kb::Statement &r) {
            related = r.columnInt(0);
        });
        if (!related)
            continue;
        Related out;
        m_dm.query(QStringLiteral("select sympe from sym where nrs=?1"))
            .bind(*related)
            .run([&](const kb::Statement &r) {
                if (out.name.isNull())
                    out.name = r.columnString(0);
            });
        // found stops later rows from overwriting the step. A NULL numero leaves 0, and llround
        // turns a stored 2.5 into 3.
        bool found = false;
        m_dm.query(QStringLiteral("select numero from sintomis where nrs=?1"))
            .bind(*related)
            .run([&](const kb::Statement &r) {
                if (!found && !r.isNull(0))
                    out.numero = static_cast<int>(std::llround(r.columnDouble(0)));
                found = true;
            });
        return out;
    }
    return std::nullopt;
}

} // namespace zembro::engine
