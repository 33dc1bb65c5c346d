/*
 * Holds the diagnoses a student may propose. The statement is fixed at construction by user level,
 * and the list stays empty until ok hands that statement to the quick search. offers checks a
 * diagnosis number against the same base query, whether or not ok has run.
 */
#include "consult/diagnosischooser.h"

#include "kb/datamodule.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

namespace zembro::consult {

using kb::S;

// Inserts a blank line after the first full stop: "Pick one. Then OK" becomes "Pick one.", a blank
// line, then " Then OK". With no full stop, indexOf gives -1, so the blank line goes in front of
// the whole message.
QString splitAfterFirstSentence(const QString &message) {
    const qsizetype stop = message.indexOf(QLatin1Char('.'));
    return message.left(stop + 1) + S("\r\n\r\n") + message.mid(stop + 1);
}

DiagnosisChooser::DiagnosisChooser(kb::DataModule &dm, const kb::Settings &settings)
    : m_dm(dm), m_search(dm, S("DIAG"), S("zieke"), S("DIAG_SORTNR")),
      m_explanation(splitAfterFirstSentence(dm.text(215))) {
    if (settings.user_level == S("Nurse")) {
        // Only the diagnoses common enough in the region; letters found only in the others
        // are refused rather than shown as an empty list.
        const QString common = kb::commonInRegion(settings.region_field);
        m_statement = {S("SELECT nrz, zieke,TELLER FROM DIAG WHERE ") + common, true, S("DIAG_SORTNR")};
        m_search.restrictTo(common);
    } else {
        m_statement = {S("SELECT DIAG.NRZ, DIAG.ZIEKE,TELLER FROM DIAG"), false, S("DIAG_SORTNR")};
    }
}

// Only the first call sets the statement; later calls change nothing.
void DiagnosisChooser::ok() {
    if (m_choosing)
        return;
    m_choosing = true;
    m_search.setStatement(m_statement);
}

std::vector<ChosenDiagnosis> DiagnosisChooser::rows() {
    std::vector<ChosenDiagnosis> out;
    // Empty until ok has been called.
    if (!m_choosing)
        return out;
    m_dm.forEachRow(
        m_search.shown(),
        [&](const kb::Statement &row) {
            out.push_back({row.columnInt(0), row.columnString(1)});
        },
        " open error, with message : ");
    return out;
}

// Counts the base query's rows with that nrz; for nurses only diagnoses common in the region
// count.
bool DiagnosisChooser::offers(int nrz) {
    return m_dm.query(S("select count(*) from (") + m_statement.base + S(") where nrz=?1"))
               .bind(nrz)
               .scalar<int>() > 0;
}

} // namespace zembro::consult
