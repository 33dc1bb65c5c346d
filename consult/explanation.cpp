#include "consult/explanation.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <cmath>

namespace zembro::consult {

namespace {

using kb::S;

// The column of PROBABILITA that holds the log-odds after every argument asked so far.
QString currentColumn(kb::DataModule &dm) {
    return kb::probabilityColumn(dm.readInt(S("select count( * ) from SINTOMIS")) + 1);
}

// The rows (NRS, name) of a statement whose ?1 is the diagnosis.
std::vector<kb::Argument> arguments(kb::DataModule &dm, const QString &sql, int nrz) {
    std::vector<kb::Argument> out;
    dm.query(sql).bind(nrz).run([&](const kb::Statement &row) {
        out.push_back({row.columnInt(0), row.columnString(1)});
    });
    return out;
}

} // namespace

Explanation explainDiagnosis(kb::DataModule &dm, int nrz, const QString &name) {
    Explanation e;
    e.nrz = nrz;
    e.name = name;
    const QString column = currentColumn(dm);
    const QString own = S("(select ") + column + S(" from PROBABILITA where nrz=?1)");
    // Compared with the stored value itself: a rounded copy of it could count the diagnosis
    // above itself.
    e.rank = 1 + dm.query(S("select count(distinct ") + column + S(") from PROBABILITA where ") + column +
                          S(" > ") + own)
                     .bind(nrz)
                     .scalar<int>();
    const double odds = std::pow(
        10.0,
        dm.query(S("select ") + column + S(" from PROBABILITA where nrz=?1")).bind(nrz).scalar<double>());
    e.probability = kb::fixed(100.0 * odds / (odds + 1.0), 2, 7);

    // The asked arguments the diagnosis (?1) has, with the columns given.
    const auto asked = [](const char *columns) {
        return S("SELECT ") + S(columns) +
               S(" FROM (ASSOCDATA INNER JOIN SINTOMIS ON ASSOCDATA.NRS = SINTOMIS.NRS) INNER JOIN SYM ON "
                 "SINTOMIS.NRS = SYM.NRS WHERE (((ASSOCDATA.NRZ)=?1");
    };
    e.fitPresent =
        arguments(dm, asked("SINTOMIS.NRS, SYM.SYMPE") + S(") AND ((SINTOMIS.Presente)=-1))"), nrz);
    e.fitAbsent = arguments(dm, asked("SINTOMIS.NRS, SYM.SYMPE") + S(") AND ((SINTOMIS.Presente)=0))"), nrz);
    // Whatever their answer; a subquery rather than a stored view, so the file's schema stays
    // as it is.
    e.unexplained = arguments(dm,
                              S("SELECT  SINTOMIS.NRS, SYM.SYMPE, sintomis.presente FROM SINTOMIS INNER "
                                "JOIN SYM ON SINTOMIS.NRS = SYM.NRS  WHERE (sintomis.nrs not in (") +
                                  asked("SINTOMIS.NRS") + S(")))) AND ((SINTOMIS.Presente)=-1)"),
                              nrz);
    return e;
}

std::vector<CutoffLine> cutoffLines(kb::DataModule &dm) {
    const QString column = currentColumn(dm);
    std::vector<CutoffLine> out;
    dm.forEachRow(
        S("SELECT PROBABILITA.NRZ, prcnt(") + column +
            S(") AS Espr1 , DIAG.cutoff , DIAG.zieke FROM PROBABILITA INNER JOIN DIAG ON PROBABILITA.NRZ = "
              "DIAG.NRZ ORDER BY PROBABILITA.") +
            column + S(" DESC, PROBABILITA.NRZ LIMIT 6"),
        [&](const kb::Statement &row) {
            out.push_back({row.columnInt(0), row.columnString(3), row.columnDouble(1) > row.columnDouble(2)});
        },
        " open2sql error, with message : ");
    return out;
}

} // namespace zembro::consult
