/*
 * Reads the lecture browser's lists from the knowledge base and builds the text of the association
 * pop-up. LectureLists keeps two SearchableList objects, one over DIAG and one over the synonym
 * table named in the settings. Their shown() statements feed diagnosisRows and argumentRows, so a
 * quick search narrows what those return. argumentsOf and diagnosesOf fill the detail lists
 * through the shared associations reader, which expects eight columns in a fixed order. The free
 * readArgumentRows overloads let other lists read (NRS, name) rows the same way.
 */
#include "lecture/lecturelists.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <cmath>

namespace zembro::lecture {

using kb::S;

namespace {
QString text(const kb::Statement &row, int column) {
    return row.columnString(column);
}

// Column 0 must be the NRS and column 1 the name; both readArgumentRows overloads rely on that
// order.
kb::Argument argumentRow(const kb::Statement &row) {
    return {row.columnInt(0), text(row, 1)};
}
} // namespace

// Each label is the language's text when the data module has one, else the English default of a
// default-constructed PopupLabels.
PopupLabels popupLabels(kb::DataModule &dm) {
    const PopupLabels english;
    return {dm.textOr(594, english.diagnosis), dm.textOr(595, english.argument),
            dm.textOr(596, english.sensitivity), dm.textOr(597, english.confirmation),
            dm.textOr(598, english.exclusion)};
}

// Example: contSens 0.5, contPc 12.34 and contPe 7.9 give "Sensitivity: 0.50", "Conf.Power: 12.3"
// and "Excl.Power: 7". The truncation goes toward zero, so -7.9 shows as -7.
QString associationPopup(const QString &diagnosis, const QString &argument, const AssociationRow &row,
                         const PopupLabels &labels) {
    // "%3.2f", "%3.1f" and a truncated "%d", as the lecture has always shown them.
    return labels.diagnosis + S(": ") + diagnosis + S("\n") + labels.argument + S(": ") + argument +
           S("\n\n") + labels.sensitivity + S(": ") + QString::asprintf("%3.2f", row.contSens) + S("\n\n") +
           labels.confirmation + S(": ") + QString::asprintf("%3.1f", row.contPc) + S("\n") +
           labels.exclusion + S(": ") + QString::number(static_cast<long long>(std::trunc(row.contPe)));
}

// The synonym table's name comes from the settings. It serves as the argument list's table and as
// the qualifier of its sort column. The diagnosis list searches "zieke" over DIAG; the argument
// list searches "sympe".
LectureLists::LectureLists(kb::DataModule &dm, const kb::Settings &settings)
    : m_dm(dm), m_synonyms(settings.syno_str), m_diagnoses(dm, S("DIAG"), S("zieke"), S("diag_sortnr")),
      m_arguments(dm, settings.syno_str, S("sympe"), m_synonyms + S(".sortnr")) {
    m_diagnoses.setStatement({S("select nrz,zieke from diag"), false, S("diag_sortnr")});
    const QString &s = m_synonyms;
    // The inner join with SYM keeps only names whose NRS exists in SYM. The subquery drops every
    // NRS listed as nrsexp in Expands.
    m_arguments.setStatement({S("SELECT ") + s + S(".NRS, ") + s + S(".SYMPE FROM (") + s +
                                  S(" INNER JOIN SYM ON ") + s + S(".NRS = SYM.NRS) where not ") + s +
                                  S(".NRS in (select nrsexp from Expands)"),
                              true, s + S(".SORTNR")});
    // Repeats the statement's two filters without the table prefix.
    m_arguments.restrictTo(S("not nrs in (select nrsexp from Expands) and nrs in (select nrs from SYM)"));
}

std::vector<kb::Diagnosis> LectureLists::diagnosisRows() {
    std::vector<kb::Diagnosis> out;
    // Reads through the list's current shown statement, so an active quick search narrows the
    // rows. Column 0 is NRZ and column 1 the name.
    m_dm.forEachRow(m_diagnoses.shown(), [&](const kb::Statement &r) {
        out.push_back({r.columnInt(0), text(r, 1)});
    });
    return out;
}

std::vector<kb::Argument> readArgumentRows(kb::DataModule &dm, const QString &sql) {
    std::vector<kb::Argument> out;
    dm.forEachRow(sql, [&](const kb::Statement &r) { out.push_back(argumentRow(r)); });
    return out;
}

std::vector<kb::Argument> readArgumentRows(kb::Query query) {
    std::vector<kb::Argument> out;
    query.run([&](const kb::Statement &r) { out.push_back(argumentRow(r)); });
    return out;
}

std::vector<kb::Argument> LectureLists::argumentRows() {
    return readArgumentRows(m_dm, m_arguments.shown());
}

// Binds nrs into the list's first-row statement, filtered on the synonym table's NRS. Only the
// first row returned is kept; no row gives nullopt.
std::optional<kb::Argument> LectureLists::firstArgumentRow(int nrs) {
    const std::vector<kb::Argument> rows =
        readArgumentRows(m_dm.query(m_arguments.firstRowWhere(m_synonyms + S(".NRS"))).bind(nrs));
    return rows.empty() ? std::nullopt : std::optional<kb::Argument>(rows.front());
}

std::optional<kb::Diagnosis> LectureLists::diagnosis(int nrz) {
    std::optional<kb::Diagnosis> out;
    // With no matching row, out stays empty. With several, the last row read wins.
    m_dm.query(S("select nrz,zieke from diag where nrz=?1")).bind(nrz).run([&](const kb::Statement &r) {
        out = kb::Diagnosis{r.columnInt(0), text(r, 1)};
    });
    return out;
}

// Expected columns: 0 nrz, 1 nrs, 2 name, 3 pce_ref, 4 picture bytes, 5 cont_pc, 6 cont_pe, 7
// cont_sens. Both queries below select in this order. Through the left join, the picture bytes may
// be empty when no pc_pe_bmp row matches.
std::vector<AssociationRow> LectureLists::associations(kb::Query query) {
    std::vector<AssociationRow> out;
    query.run([&](const kb::Statement &r) {
        out.push_back({r.columnInt(0), r.columnInt(1), text(r, 2), text(r, 3),
                       QByteArray::fromStdString(r.columnText(4)), r.columnDouble(5), r.columnDouble(6),
                       r.columnDouble(7)});
    });
    return out;
}

// The sort numbers follow the language's alphabet; SQLite's own order of names is by bytes.
std::vector<AssociationRow> LectureLists::argumentsOf(int nrz) {
    // Joining diag drops associations whose diagnosis is not in DIAG. The left join keeps
    // associations that have no picture.
    return associations(
        m_dm.query(S("select a.nrz, a.nrs, s.sympe, a.pce_ref, p.pce_bmp, a.cont_pc, a.cont_pe, a.cont_sens "
                     "from assocdata a join diag d on d.nrz=a.nrz join sym s on s.nrs=a.nrs "
                     "left join pc_pe_bmp p on p.pce_ref=a.pce_ref where a.nrz=?1 and s.ttype>0 "
                     "order by s.sym_sortnr, s.sympe"))
            .bind(nrz));
}

// The name column here is the diagnosis name, d.zieke. Equal sort numbers fall back to the name.
std::vector<AssociationRow> LectureLists::diagnosesOf(int nrs) {
    return associations(
        m_dm.query(S("select a.nrz, a.nrs, d.zieke, a.pce_ref, p.pce_bmp, a.cont_pc, a.cont_pe, a.cont_sens "
                     "from assocdata a join sym s on s.nrs=a.nrs join diag d on d.nrz=a.nrz "
                     "left join pc_pe_bmp p on p.pce_ref=a.pce_ref where a.nrs=?1 order by d.diag_sortnr, "
                     "d.zieke"))
            .bind(nrs));
}

} // namespace zembro::lecture
