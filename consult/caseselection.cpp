/*
 * Fills the CaseRecord that the following windows read. drawRandom draws a diagnosis from the case
 * list and then the rest of its start. load checks a saved consultation step by step before
 * writing anything: file name, regular file, size and row format, diagnosis known, every argument
 * known. Only then does it rewrite SINTOMIS2 in one transaction and mark the record as loaded.
 * finish clears the loaded flag and the list's search for the next consultation.
 */
#include "consult/caseselection.h"

#include "consult/randomcase.h"
#include "consult/savedfile.h"
#include "kb/durablefile.h"
#include "kb/runstate.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <QFile>
#include <QFileInfo>

namespace zembro::consult {

using kb::S;

CaseSelection::CaseSelection(kb::RunState &run, CaseRecord &record)
    : m_run(run), m_record(record), m_list(run.dm(), run.settings()) {}

bool CaseSelection::drawRandom() {
    // The mode is set before drawing, so it stays "random" even when the draw fails.
    m_record.case_mode = S("random");
    kb::DataModule &dm = m_run.dm();
    const int nrz = drawRandomDiagnosis(dm, m_list.listQuery(), m_run.random());
    // A diagnosis number of 0 means nothing could be drawn, and drawRandomCase is then not called.
    return nrz != 0 && drawRandomCase(dm, nrz, m_run.random(), m_record);
}

bool CaseSelection::load(const QString &path) {
    kb::DataModule &dm = m_run.dm();
    // Each refusal gives one message naming the file's base name and the reason, and returns
    // false; that is what lets every check below be a single return.
    const auto refuse = [&](const QString &why) {
        dm.messages().ok(S("The consultation ") + QFileInfo(path).fileName() + S(" cannot be loaded: ") +
                         why + S("."));
        return false;
    };
    const std::optional<int> nrz = diagnosisOfFileName(path);
    if (!nrz)
        return refuse(S("its name does not hold DIAG and the number of a diagnosis"));
    // A FIFO or a device would block the read: only a regular file is opened.
    if (QFileInfo::exists(path))
        if (const std::optional<QString> why = kb::notARegularFile(path))
            return refuse(*why);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // One byte over the limit is enough to refuse it; the rest is never read.
    const QByteArray bytes = file.read(savedFileLimit + 1);
    std::vector<SavedRow> rows;
    if (const std::optional<QString> why = readSavedRows(bytes, rows))
        return refuse(*why);
    // Every check runs before the transaction, so a refused file leaves SINTOMIS2 and the record
    // as they were.
    if (dm.query(S("select count(*) from diag where nrz=?1")).bind(*nrz).scalar<int>() == 0)
        return refuse(S("its name announces diagnosis ") + QString::number(*nrz) +
                      S(", which the region does not know"));
    for (const SavedRow &row : rows)
        if (dm.query(S("select count(*) from sym where nrs=?1")).bind(row.nrs).scalar<int>() == 0)
            return refuse(S("row ") + QString::number(row.numero) + S(": argument ") +
                          QString::number(row.nrs) + S(" is not an argument of the region"));

    // SINTOMIS2 is emptied if it exists, or created, and then filled with one insert per row.
    const bool held = dm.inTransaction([&] {
        if (dm.tableExists(S("SINTOMIS2")))
            dm.execute(S("delete from SINTOMIS2"));
        else
            dm.execute(
                S("CREATE TABLE SINTOMIS2 (NUMERO INTEGER,NRS INTEGER,PRESENTE SMALLINT NOT NULL,MAYUNI "
                  "SMALLINT NOT NULL,NRS_NM VARCHAR(50))"));
        dm.execute(S("insert into SINTOMIS2 ( NUMERO,NRS,PRESENTE,MAYUNI,NRS_NM) VALUES (?,?,?,?,?)"),
                   static_cast<int>(rows.size()), [&](kb::Statement &s, int i) {
                       const SavedRow &row = rows[static_cast<size_t>(i)];
                       s.bind(1, row.numero);
                       s.bind(2, row.nrs);
                       s.bind(3, row.presente);
                       s.bind(4, row.mayuni);
                       const std::string name = row.nrs_nm.toStdString();
                       s.bind(5, std::string_view(name));
                   });
    });
    // When the transaction fails, the record is left unchanged.
    if (!held)
        return false;
    m_record.case_mode = S("loaded");
    m_record.case_nrz = *nrz;
    m_record.case_loaded = true;
    return true;
}

// Resetting the search makes the list show every case again when the window returns.
void CaseSelection::finish() {
    m_record.case_loaded = false;
    m_list.reset();
}

} // namespace zembro::consult
