/*
 * Checks ConsultationHistory on the consultation fixture. build turns each asked argument's change
 * of log-odds into a likelihood ratio and a signed class, named by the SSTRING texts 85 to 89. It
 * also writes one POTERIREPLEX2 row per asked argument. ensurePictures recreates BMP_REF from
 * picture files in the folder only when the table is missing.
 */
#include "consult/consultfixture.h"
#include "consult/history.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zembro;
using kb::S;

namespace {

// One asked argument: the log-odds change it causes, its answer, and the ratio and signed class
// expected from build.
struct Step {
    double delta; // change of the hidden disease's log-odds
    bool present;
    long long lr;
    int ref;
};

// The asked arguments' likelihood ratios, from the change of log-odds rounded to two decimals,
// and the class bands 1.6, 6, 17 and 58.
TEST(History, ClassesFollowTheRoundedLikelihoodRatio) {
    test::ConsultFixture f;
    kb::DataModule &dm = f.dm();
    dm.execute(S("update sstring set messag='Strong''s' where number=88")); // quoted, not pasted
    // Traced: 10^0.17 is 1.48 and rounds to 1, while 10^0.18 is 1.51 and rounds to 2. 10^0.75 is
    // 5.62, so 6, the first ratio in class 3. 0.176 rounds to 0.18 before the power and gives 2.
    // An absent answer makes the class negative.
    const Step steps[] = {
        {0.17, true, 1, 1},  {0.18, true, 2, 2},  {0.74, true, 5, 2},   {0.75, true, 6, 3},
        {1.21, true, 16, 3}, {1.22, true, 17, 4}, {1.75, true, 56, 4},  {1.76, true, 58, 5},
        {0.176, true, 2, 2}, {-0.5, true, 0, 1},  {-0.5, false, 0, -1},
    };
    const int n = static_cast<int>(std::size(steps));
    // PRO1 holds disease 1's prior of -1. Disease 2's row is one that build(1) must not report.
    dm.execute(S("insert into probabilita (nrz, pro1) values (1, -1.0), (2, 0.5)"));
    double logodds = -1.0;
    for (int i = 0; i < n; ++i) {
        logodds += steps[i].delta;
        // Argument i + 1 gets NRS 100 + i, and its log-odds go to column i + 2, the column after
        // the previous step's.
        dm.query(S("insert into sintomis (numero, nrs, presente, mayuni, nrs_nm) values (?1, ?2, ?3, 0, ?4)"))
            .bind(i + 1)
            .bind(100 + i)
            .bind(steps[i].present ? -1 : 0)
            .bind(S("Arg ") + QString::number(i + 1))
            .run();
        dm.query(S("update probabilita set ") + kb::probabilityColumn(i + 2) + S("=?1 where nrz=1"))
            .bind(logodds)
            .run();
    }

    const consult::History history = consult::ConsultationHistory(dm).build(1);
    EXPECT_EQ(history.disease, S("Malaria"));
    // Percentage on the final log-odds L: 100 · 10^L / (10^L + 1).
    const double expected = 100 * std::pow(10.0, logodds) / (std::pow(10.0, logodds) + 1);
    EXPECT_NEAR(history.percent, expected, 1e-9);
    EXPECT_EQ(history.percentText, kb::fixed(expected, 2, 5) + S(" %"));
    ASSERT_EQ(history.rows.size(), size_t(n));
    // Indexed by the class size minus one; the class 5 text is expected with a space on each side.
    const QString names[] = {S("None"), S("Weak"), S("Moderate"), S("Strong's"), S(" Very strong ")};
    for (int i = 0; i < n; ++i) {
        const consult::HistoryRow &row = history.rows[static_cast<size_t>(i)];
        EXPECT_EQ(row.numero, i + 1);
        EXPECT_EQ(row.lr, steps[i].lr) << "step " << i + 1;
        EXPECT_EQ(row.ref, steps[i].ref) << "step " << i + 1;
        EXPECT_EQ(row.klas, names[std::abs(steps[i].ref) - 1]) << "step " << i + 1;
        EXPECT_EQ(row.present, steps[i].present);
        EXPECT_EQ(row.plusmin, steps[i].present ? S("+") : S("-"));
        EXPECT_TRUE(row.picture.isEmpty()); // the fixture has no class pictures, yet every row is listed
    }
    // One POTERIREPLEX2 row per asked argument.
    EXPECT_EQ(dm.readInt(S("select count(*) from poterireplex2 where nrz=1")), n);
    EXPECT_TRUE(f.messages.databaseErrors().isEmpty())
        << f.messages.databaseErrors().join('\n').toStdString();
}

TEST(History, NothingAskedShowsThePrior) {
    test::ConsultFixture f;
    f.dm().execute(S("insert into probabilita (nrz, pro1) values (1, 0)"));
    const consult::History history = consult::ConsultationHistory(f.dm()).build(1);
    EXPECT_TRUE(history.rows.empty());
    // Log-odds 0 with no steps gives 50 %.
    EXPECT_EQ(history.percentText, S("50.00 %"));
}

TEST(History, MakesTheClassPicturesWhenTheyAreMissing) {
    test::ConsultFixture f;
    kb::DataModule &dm = f.dm();
    consult::ConsultationHistory history(dm);
    // BMP_REF already exists in the fixture, so the call adds no rows.
    history.ensurePictures(f.dir.path()); // the table is there: nothing happens
    EXPECT_EQ(dm.readInt(S("select count(*) from bmp_ref")), 0);

    dm.execute(S("drop table bmp_ref"));
    QFile picture(QDir(f.dir.path()).filePath(S("pc_2.bmp")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // The explicit length keeps the embedded zero byte, and all ten bytes are written.
    picture.write("BM\0picture", 10);
    picture.close();
    QDir(f.dir.path()).mkdir(S("pe_0.bmp")); // a folder of that name: unreadable as a picture
    history.ensurePictures(f.dir.path());
    // Rebuilt with ten rows whose REF values sum to zero. Only one row holds the ten-byte file;
    // the nine others keep a null BMP, including the one whose name is a folder.
    EXPECT_EQ(dm.readInt(S("select count(*) from bmp_ref")), 10);
    EXPECT_EQ(dm.readInt(S("select sum(ref) from bmp_ref")), 0);
    EXPECT_EQ(dm.readInt(S("select length(bmp) from bmp_ref where ref=3")), 10);
    EXPECT_EQ(dm.readInt(S("select count(*) from bmp_ref where bmp is null")), 9);
    EXPECT_TRUE(f.messages.databaseErrors().isEmpty())
        << f.messages.databaseErrors().join('\n').toStdString();
}

} // namespace
