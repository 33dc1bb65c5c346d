/*
 * Turns the case so far into a per-argument history for one disease. build reads the disease's
 * log-odds columns in PROBABILITA and writes one poterireplex2 row per SINTOMIS row, in one
 * transaction. Each row gets the whole-number likelihood ratio of that step, a class set by a
 * cascade of updates, and a sign from presence. The table is then read back, left-joined to
 * BMP_REF on the signed class for its picture. ensurePictures fills BMP_REF once.
 */
#include "consult/history.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace zembro::consult {

using kb::S;

// The comparisons are against a whole number, so 1.6 acts as 2. For example, lr 1 gives 1, lr 2
// gives 2, lr 16 gives 3, lr 17 gives 4 and lr 58 gives 5.
int historyClass(long long lr) {
    if (lr >= 58)
        return 5;
    if (lr >= 17)
        return 4;
    if (lr >= 6)
        return 3;
    if (lr >= 1.6)
        return 2;
    return 1;
}

void ConsultationHistory::ensurePictures(const QString &folder) {
    // An existing table is left alone, so pictures already stored are never reread or replaced.
    if (m_dm.tableExists(S("bmp_ref")))
        return;
    m_dm.inTransaction([&] {
        m_dm.execute(S("CREATE TABLE BMP_REF (    REF  INTEGER,    BMP  BLOB)"));
        m_dm.execute(S("insert into BMP_REF (REF, BMP) values (?, ?)"), 10, [&](kb::Statement &s, int i) {
            // Each i makes one row. For example, i = 6 gives k = 3 and even, so pc_3.bmp is stored
            // with REF 4; i = 7 gives pe_3.bmp with REF -4.
            const int k = i / 2;
            const bool confirming = i % 2 == 0;
            QFile file(
                QDir(folder).filePath((confirming ? S("pc_") : S("pe_")) + QString::number(k) + S(".bmp")));
            const QByteArray picture = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            s.bind(1, confirming ? k + 1 : -(k + 1));
            // A missing or unreadable file stores NULL, so the history row for that class shows no
            // picture.
            if (picture.isEmpty())
                s.bindNull(2);
            else
                s.bindBlob(2, picture.constData(), static_cast<int>(picture.size()));
        });
    });
}

History ConsultationHistory::build(int nrz) {
    History history;
    const int n = m_dm.readInt(S("select count(*) from sintomis"));
    const double p = m_dm.query(S("select ") + kb::probabilityColumn(n + 1) +
                                S(" from Probabilita where probabilita.nrz=?1"))
                         .bind(nrz)
                         .scalar<double>();
    // Turns log-odds L into percent. For example, L = 0 gives 50 and L = 1 gives 10/11, 90.91.
    history.percent = 100 * std::pow(10.0, p) / (std::pow(10.0, p) + 1);
    history.percentText = kb::fixed(history.percent, 2, 5) + S(" %");
    history.disease = m_dm.query(S("select zieke from diag where nrz=?1")).bind(nrz).scalar<QString>();

    m_dm.inTransaction([&] {
        m_dm.execute(S("delete from poterireplex2"));
        // The table is emptied and refilled for this disease, one row per asked argument. Each row
        // starts with LR 0.01 and a placeholder class until the loop below sets LR by numero.
        m_dm
            .query(S(
                "insert into poterireplex2 ( nrz,numero,nrs,nrs_nm,LR,klas,presente, ref,plusmin ) SELECT  "
                "?1 as nrz,numero,s.nrs,s.nrs_nm, 1E-2 as LR, 'class' as klas, s.presente,0,'+-' as plusmin "
                "from sintomis s"))
            .bind(nrz)
            .run();
        for (int i = 1; i <= n; ++i) {
            // The step's change of the disease's log-odds, as text with two decimals; its
            // likelihood ratio 10^d rounded to a whole number decides the class.
            const QString d =
                kb::fixed(m_dm.query(S("select ") + kb::probabilityColumn(i + 1) + S("-") +
                                     kb::probabilityColumn(i) + S(" from probabilita where nrz=?1"))
                              .bind(nrz)
                              .scalar<double>(),
                          2, 15);
            // Because d was rounded to two decimals first, a change of 0.2 becomes 10^0.20 ≈
            // 1.585, which rounds to 2 (class 2). A change of -0.5 gives 0.316, which rounds to 0
            // (class 1).
            const long long lr = std::llround(std::pow(10.0, d.toDouble()));
            m_dm.query(S("update poterireplex2 set lr=?1 where numero=?2")).bind(lr).bind(i).run();
        }
        // The class statements hold for every row at once; the last run of them decides.
        const auto classText = [&](int number) { return m_dm.text(number); };
        // Each later update overwrites the earlier ones for smaller ratios. For example, lr 10
        // gets 4, then 3 from the lr < 17 update, and keeps 3. Class 5's name is padded with
        // spaces.
        m_dm.execute(S("update Poterireplex2 SET ref=5, klas=") +
                     kb::quoted(S(" ") + classText(89) + S(" ")) + S(" where lr >=58"));
        m_dm.execute(S("update Poterireplex2 SET ref=4, klas=") + kb::quoted(classText(88)) +
                     S(" where lr <58"));
        m_dm.execute(S("update Poterireplex2 SET ref=3, klas=") + kb::quoted(classText(87)) +
                     S(" where lr <17"));
        m_dm.execute(S("update Poterireplex2 SET ref=2, klas=") + kb::quoted(classText(86)) +
                     S(" where lr <6"));
        m_dm.execute(S("update Poterireplex2 SET ref=1, klas=") + kb::quoted(classText(85)) +
                     S(" where lr <1.6"));
        m_dm.execute(S("update Poterireplex2 SET plusmin='+' where presente=-1"));
        // The negation runs after all class updates. An absent argument of class 3 becomes -3, the
        // REF given to pe_2.bmp.
        m_dm.execute(S("update Poterireplex2 SET ref=-ref, plusmin='-' where presente<>-1"));
    });

    // Every asked argument is listed, also one whose class has no picture.
    m_dm.forEachRow(
        S("select p.numero, p.nrs, p.nrs_nm, p.presente, p.lr, p.klas, p.ref, p.plusmin, r.bmp from "
          "Poterireplex2 p left join bmp_ref r on p.ref=r.ref order by numero"),
        [&](const kb::Statement &r) {
            HistoryRow row;
            row.numero = r.columnInt(0);
            row.nrs = r.columnInt(1);
            row.name = r.columnString(2);
            row.present = r.columnInt(3) == -1;
            row.lr = r.columnInt64(4);
            row.klas = r.columnString(5);
            row.ref = r.columnInt(6);
            row.plusmin = r.columnString(7);
            row.picture = QByteArray::fromStdString(r.columnText(8));
            history.rows.push_back(std::move(row));
        },
        " open2sql error , with message : ");
    return history;
}

} // namespace zembro::consult
