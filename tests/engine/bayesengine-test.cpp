#include "bayes/diagnosislist.h"
#include "engine/bayesengine.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace zembro;
using engine::BayesEngine;
using engine::EntryResult;

namespace {

// Diagnoses 1..3 weigh 1, 1 and 2 (priors 0.25, 0.25, 0.5); 58 and 60 are absent from Africa.
const char *const activeTables = R"(
INSERT INTO DIAG (NRZ, ZIEKE, DIAG_SORTNR, P_AFRICA, P_ASIA, CUTOFF) VALUES
 (1, 'Alpha fever', 1, 1, 1, 0.9), (2, 'Beta disease', 2, 1, 1, 0.9), (3, 'Crohn''s disease', 3, 2, 1, 0.9),
 (58, 'Falciparum malaria', 4, 0, 1, 0.9), (60, 'Vivax malaria', 5, 0, 1, 0.9);
INSERT INTO SYM (NRS, SYMPE, SYM_SORTNR, TTYPE, ALARM, EXPAND, COMUNE, P_AFRICA) VALUES
 (10, 'Fever', 1, 3, 0, 0, 0.1, 1), (11, 'Rash', 2, 3, 0, 0, 0.1, 1), (12, 'Cough', 3, 2, 0, 0, 0.2, 1),
 (13, 'Parasites seen', 4, 4, 1, 0, 0.01, 1), (14, 'Adult man', 5, 0, 0, 0, 0.3, 1),
 (15, 'Vomiting', 6, 2, 0, 0, 0.1, 1), (16, 'Dehydration', 7, 3, 0, 0, 0.1, 1),
 (27, 'Thick smear positive', 8, 4, 0, 0, 0.05, 1), (542, 'Fever by history', 9, 2, 0, 0, 0.2, 1),
 (17, 'Headache', 10, 2, 0, 0, 0.3, 1);
INSERT INTO ASSOCDATA (NRZ, NRS, CONT_SENS, CONT_PC, CONT_PE, PCE_REF) VALUES
 (1, 10, 0.8, 8, 4.5, '21'), (1, 13, 0.9, 90, 10, '42'), (2, 12, 0.5, 2.5, 1.6, '11'), (1, 14, 0.5, 1.6, 1.4, '11'),
 (1, 15, 0.6, 6, 2, '21'), (2, 15, 0.3, 3, 1.3, '11'), (1, 16, 0.7, 7, 3, '21'), (3, 16, 0.4, 4, 1.5, '11'),
 (1, 27, 0.9, 18, 10, '32'), (58, 27, 0.9, 18, 10, '32'), (60, 27, 0.85, 17, 6, '32'),
 (1, 542, 0.9, 4.5, 8, '12'), (3, 17, 0.6, 2, 2, '11'), (2, 17, 0.6, 2, 2, '11');
INSERT INTO EXCLUDES (NRS, NRSEXCLUDE) VALUES (10, 11);
INSERT INTO IMPLIES (NRS, NRSIMPLIES) VALUES (13, 10);
INSERT INTO MAYCAUSE (NRS, NRSMAYCAUSE) VALUES (15, 16);
INSERT INTO SSTRING (NUMBER, MESSAG) VALUES (435, 'Already entered:'), (391, 'The argument'), (480, 'excludes'),
 (394, '!'), (393, 'The argument'), (392, 'already implies'), (443, 'may cause'), (444, ': corrected.');
INSERT INTO PC_PE_BMP (PCE_REF, PCE_BMP) SELECT a || b, x'00' FROM (SELECT '0' a UNION SELECT '1' UNION SELECT '2'
 UNION SELECT '3' UNION SELECT '4') JOIN (SELECT '0' b UNION SELECT '1' UNION SELECT '2' UNION SELECT '3' UNION SELECT '4');
)";

class EngineTest : public test::KbTest {
protected:
    void SetUp() override {
        attachFixture({activeTables});
        settings.power_lim = 0;
        engine.startCase();
    }
    double logodds(int nrz) {
        return dm
            .query(QStringLiteral("select ") + kb::probabilityColumn(engine.stepCount() + 1) +
                   QStringLiteral(" from probabilita where nrz=?1"))
            .bind(nrz)
            .scalar<double>();
    }
    double probability(int nrz) { return 1.0 / (1.0 + std::pow(10.0, -logodds(nrz))); }
    QStringList okTexts() {
        QStringList out;
        for (const auto &e : messages.entries())
            out << e.text;
        return out;
    }

    BayesEngine engine{dm, settings};
};

TEST_F(EngineTest, PriorsAreNormalisedLogOdds) {
    EXPECT_NEAR(logodds(1), -0.4771, 1e-4);
    EXPECT_NEAR(logodds(2), -0.4771, 1e-4);
    EXPECT_NEAR(logodds(3), 0.0, 1e-4);
    EXPECT_EQ(dm.readInt("select count(*) from probabilita"), 3); // 58 and 60 weigh 0 here
    engine.loadPriors();
    EXPECT_EQ(dm.readInt("select count(*) from probabilita"), 3);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(EngineTest, PresentArgumentWorkedExample) {
    ASSERT_EQ(engine.enterArgument(10, true), EntryResult::Entered);
    EXPECT_NEAR(dm.readDouble("select LP2 from probabilita where nrz=1"), 0.9031, 1e-4);
    EXPECT_NEAR(logodds(1), 0.4260, 1e-4);
    EXPECT_NEAR(probability(1), 0.7273, 1e-4);
    EXPECT_NEAR(logodds(2), -1.0000, 1e-4);
    EXPECT_NEAR(logodds(3), -0.6532, 1e-4);
    EXPECT_NEAR(probability(1) + probability(2) + probability(3), 1.0, 1e-4);
    // FALSI = 0.8 / 10^LP2; the unconcerned diagnosis 2 (prior 0.25) was rescaled by FAKTOR.
    EXPECT_NEAR(0.8 / std::pow(10.0, dm.readDouble("select LP2 from probabilita where nrz=1")), 0.1, 1e-9);
    EXPECT_NEAR(probability(2) / 0.25, 0.3636, 1e-4);
    EXPECT_TRUE(messages.entries().empty()) << okTexts().join('\n').toStdString();
}

TEST_F(EngineTest, AbsentArgumentWorkedExample) {
    ASSERT_EQ(engine.enterArgument(10, false), EntryResult::Entered);
    EXPECT_NEAR(dm.readDouble("select LP2 from probabilita where nrz=1"), 0.6532, 1e-4);
    EXPECT_NEAR(logodds(1), -1.1303, 1e-4);
    EXPECT_NEAR(probability(1), 0.0690, 1e-4);
    EXPECT_NEAR(logodds(2), -0.3468, 1e-4);
    EXPECT_NEAR(logodds(3), 0.2139, 1e-4);
    EXPECT_EQ(engine.remainingDiagnoses(), std::nullopt);
}

TEST_F(EngineTest, ArgumentConcerningNoDiagnosisChangesNothing) {
    dm.execute("delete from assocdata where nrs = 12");
    engine.enterArgument(12, true);
    EXPECT_NEAR(logodds(1), std::log10(1.0 / 3.0), 1e-12);
    EXPECT_NEAR(logodds(3), 0.0, 1e-9);
}

TEST_F(EngineTest, RefusalsLeaveTheCaseUnchanged) {
    engine.enterArgument(10, true); // excludes 11
    engine.enterArgument(12, false);
    const struct {
        int nrs;
        bool plus;
        EntryResult expected;
        const char *message;
    } cases[] = {
        {10, false, EntryResult::Duplicate, "Already entered:"},
        {12, true, EntryResult::Duplicate, "Already entered:"},
        {11, true, EntryResult::Excluded, "The argument Fever excludes Rash !"},
        {11, false, EntryResult::Excluded, "The argument Fever excludes Rash !"},
        {999, true, EntryResult::UnknownArgument, "Unknown argument 999"},
    };
    for (const auto &c : cases) {
        messages.clear();
        EXPECT_EQ(engine.enterArgument(c.nrs, c.plus), c.expected) << c.nrs;
        EXPECT_EQ(okTexts(), QStringList{QString::fromUtf8(c.message)}) << c.nrs;
        EXPECT_EQ(engine.stepCount(), 2);
    }
}

TEST_F(EngineTest, ExclusionWorksBothWaysImplicationOneWayAbsentNeverBlocks) {
    engine.enterArgument(11, true); // EXCLUDES (10, 11) read backwards
    EXPECT_EQ(engine.enterArgument(10, true), EntryResult::Excluded);
    engine.removeLastArgument();
    engine.enterArgument(10, true); // IMPLIES (13, 10) does not refuse 13
    EXPECT_EQ(engine.enterArgument(13, true), EntryResult::Entered);
    engine.startCase();
    engine.enterArgument(13, true);
    messages.clear();
    EXPECT_EQ(engine.enterArgument(10, false), EntryResult::Implied);
    EXPECT_EQ(okTexts(), QStringList{"The argument Parasites seen already implies Fever"});
    engine.startCase();
    engine.enterArgument(10, false);
    EXPECT_EQ(engine.enterArgument(11, true), EntryResult::Entered);
}

TEST_F(EngineTest, FiftyNinthArgumentIsTheLast) {
    dm.execute("WITH RECURSIVE n(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM n WHERE x < 160) "
               "INSERT INTO SYM (NRS, SYMPE, TTYPE, COMUNE) SELECT x, 'Finding ' || x, 3, 0.1 FROM n");
    for (int nrs = 100; nrs < 159; ++nrs)
        ASSERT_EQ(engine.enterArgument(nrs, nrs % 2 == 0), EntryResult::Entered) << nrs;
    EXPECT_EQ(engine.stepCount(), 59);
    EXPECT_EQ(engine.enterArgument(159, true), EntryResult::TooMany);
    EXPECT_EQ(okTexts(), QStringList{"Too much arguments"});
    EXPECT_TRUE(messages.databaseErrors().isEmpty());
}

TEST_F(EngineTest, RemovalReturnsToThePriors) {
    engine.enterArgument(10, true);
    ASSERT_TRUE(engine.removeLastArgument());
    EXPECT_EQ(engine.stepCount(), 0);
    EXPECT_NEAR(logodds(1), -0.4771, 1e-4);
    EXPECT_EQ(dm.readDouble("select PRO2 + LP2 from probabilita where nrz = 1"), 0.0);
    const auto list = engine.likelyDiagnoses(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front().nrz, 3);
    EXPECT_NEAR(list.front().percent, 50.0, 1e-9);
    EXPECT_FALSE(engine.removeLastArgument());
}

TEST_F(EngineTest, AlarmArgumentConfinesTheDifferential) {
    engine.enterArgument(13, true);
    EXPECT_LT(logodds(2), -12.0);
    EXPECT_LT(logodds(3), -12.0);
    const auto list = engine.likelyDiagnoses(2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().name, "Alpha fever");
}

TEST_F(EngineTest, DiagnosidFollowsThePresentArguments) {
    // A set left by an earlier case must not narrow this one.
    dm.execute("create table DIAGNOSID (nrz INTEGER)");
    dm.execute("insert into DIAGNOSID values (3)");
    engine.enterArgument(17, false);
    EXPECT_EQ(engine.remainingDiagnoses(), std::nullopt);
    engine.enterArgument(15, true); // first present, though not first: replaces
    EXPECT_EQ(engine.remainingDiagnoses(), (std::vector<int>{1, 2}));
    engine.enterArgument(12, false); // absent: no change
    EXPECT_EQ(engine.remainingDiagnoses(), (std::vector<int>{1, 2}));
    engine.enterArgument(16, true); // later present: intersects
    EXPECT_EQ(engine.remainingDiagnoses(), (std::vector<int>{1}));
    // With every present argument removed the next present one starts the set afresh.
    for (int i = 0; i < 3; ++i)
        engine.removeLastArgument(); // 17 stays, absent
    engine.enterArgument(10, true);
    EXPECT_EQ(engine.remainingDiagnoses(), (std::vector<int>{1}));
    engine.removeLastArgument();
    engine.enterArgument(12, true);
    EXPECT_EQ(engine.remainingDiagnoses(), (std::vector<int>{2}));
}

// The second entry of the smear, after its removal, meets the same case, so the same
// false-positive estimate: only the sensitivity of diagnoses 58 and 60 changes, to 0.95.
TEST_F(EngineTest, RepeatedAbsentSmearUsesTheOverrideAfterRemoval) {
    settings.p_str = "P_ASIA";
    engine.startCase();
    engine.enterArgument(27, false);
    const auto lp2 = [&](int nrz) {
        return dm.query(QStringLiteral("select LP2 from probabilita where nrz=?1"))
            .bind(nrz)
            .scalar<double>();
    };
    // LP2 = log10((1 - falsi) / (1 - sensitivity)) with the sensitivities 0.9, 0.85 and 0.9.
    const double first58 = lp2(58), first60 = lp2(60), first1 = lp2(1);
    EXPECT_TRUE(engine.repeatTests().smear27);
    engine.removeLastArgument();
    engine.enterArgument(27, false);
    EXPECT_NEAR(lp2(58), first58 + std::log10(0.1 / 0.05), 1e-9);
    EXPECT_NEAR(lp2(60), first60 + std::log10(0.15 / 0.05), 1e-9);
    // Other diagnoses keep their own sensitivity.
    EXPECT_NEAR(lp2(1), first1, 1e-12);
}

TEST_F(EngineTest, MayCauseKeepsOnlyTheStrongerRatio) {
    // Vomiting (15) may cause Dehydration (16), which concerns diagnoses 1 and 3. The first
    // argument wrote LP2; rigged, it speaks weakly for diagnosis 1 and strongly for 3.
    engine.enterArgument(15, true);
    engine.enterArgument(12, false);
    dm.execute("update probabilita set LP2 = case nrz when 1 then 0.001 when 3 then 10 else LP2 end");
    messages.clear();
    engine.enterArgument(16, true);
    const auto value = [&](const char *column, int nrz) {
        return dm.query(QStringLiteral("select %1 from probabilita where nrz=?1").arg(QLatin1String(column)))
            .bind(nrz)
            .scalar<double>();
    };
    // Diagnosis 1: both ratios positive and the new one stronger: only its excess counts.
    ASSERT_GT(value("LP4", 1), 0.001);
    EXPECT_EQ(value("PRO4", 1), value("PRO3", 1) + value("LP4", 1) - 0.001);
    // Diagnosis 3: a positive new ratio below the related one adds nothing; a negative one counts.
    const double lp4 = value("LP4", 3);
    EXPECT_EQ(value("PRO4", 3), lp4 > 0 ? value("PRO3", 3) : value("PRO3", 3) + lp4);
    EXPECT_EQ(okTexts(), QStringList{"Vomiting may cause Dehydration : corrected."});
}

TEST_F(EngineTest, MayCauseRunsFromTheThirdArgumentOn) {
    engine.enterArgument(15, true);
    engine.enterArgument(16, true); // second: no correction
    EXPECT_TRUE(messages.entries().empty());
    engine.startCase();
    engine.enterArgument(15, true);
    engine.enterArgument(12, false);
    engine.enterArgument(16, true); // third: corrected and announced
    EXPECT_EQ(okTexts(), QStringList{"Vomiting may cause Dehydration : corrected."});
    // Diagnosis 1: both ratios positive, so only the excess of the new one counts.
    const double lp2 = dm.readDouble("select LP2 from probabilita where nrz=1");
    const double lp4 = dm.readDouble("select LP4 from probabilita where nrz=1");
    const double pro3 = dm.readDouble("select PRO3 from probabilita where nrz=1");
    const double pro4 = dm.readDouble("select PRO4 from probabilita where nrz=1");
    EXPECT_NEAR(pro4, lp4 > lp2 ? pro3 + lp4 - lp2 : pro3, 1e-9);
}

TEST_F(EngineTest, GuardsGiveSoundNumbers) {
    // A diagnosis already certain in double precision, and a sensitivity of exactly 1.
    dm.execute("update probabilita set PRO1 = 20 where nrz = 1");
    dm.execute("update assocdata set cont_sens = 1 where nrz = 1 and nrs = 10");
    engine.enterArgument(10, false);
    EXPECT_TRUE(messages.databaseErrors().isEmpty()) << messages.databaseErrors().join('\n').toStdString();
    for (int nrz : {1, 2, 3})
        EXPECT_FALSE(std::isnan(logodds(nrz)));
    // Its absence pushes the certain diagnosis down hard.
    EXPECT_LT(logodds(1), 20.0 - 3.0);
    engine.enterArgument(12, true);
    EXPECT_TRUE(messages.databaseErrors().isEmpty());
    EXPECT_EQ(dm.readInt("select count(*) from probabilita where PRO3 is null"), 0);
}

TEST_F(EngineTest, PairPowersWorkedExample) {
    // Two linked diagnoses at 0.25, sensitivities 0.8 and 0.4, base rate 0.1.
    dm.execute("update probabilita set PRO1 = LGODD(0.25)");
    dm.execute("update assocdata set cont_sens = 0.4 where nrz = 2 and nrs = 12");
    dm.execute("update sym set comune = 0.1 where nrs = 12");
    dm.execute("insert into assocdata (nrz, nrs, cont_sens) values (1, 12, 0.8)");
    const engine::Powers first = engine.pairPowers(1, 12);
    EXPECT_NEAR(first.prev, 0.25, 1e-6);
    EXPECT_NEAR(first.pw_plus, 4.0, 1e-5);
    EXPECT_NEAR(first.pw_min, 4.0, 1e-5);
    const engine::Powers second = engine.pairPowers(2, 12);
    EXPECT_NEAR(second.pw_plus, 1.2, 1e-5);
    EXPECT_NEAR(second.pw_min, 1.1111, 1e-4);
}

TEST_F(EngineTest, PowerTableFilters) {
    engine.enterArgument(17, true); // linked to 2 and 3
    ASSERT_TRUE(engine.buildPowerTable());
    QList<int> listed;
    for (const auto &row : engine.powerTableRows()) {
        listed << row.nrs;
        EXPECT_EQ(row.pceRef.size(), 2);
        EXPECT_EQ(row.maxpcpe,
                  std::max(row.pc, row.pe) == std::min(row.pc, row.pe) ? 0 : std::max(row.pc, row.pe));
    }
    EXPECT_FALSE(listed.contains(17));  // entered
    EXPECT_FALSE(listed.contains(14));  // patient kind, TTYPE 0
    EXPECT_FALSE(listed.contains(542)); // never proposed
    EXPECT_TRUE(listed.contains(16));
    EXPECT_FALSE(engine.powerStale());

    // The power limit drops rows whose powers are both below it.
    settings.power_lim = 3;
    engine.enterArgument(12, false);
    ASSERT_TRUE(engine.buildPowerTable());
    for (const auto &row : engine.powerTableRows())
        EXPECT_TRUE(row.pc >= 3 || row.pe >= 3) << row.nrs;
    settings.power_lim = 1000000;
    ASSERT_FALSE(engine.buildPowerTable());
    EXPECT_EQ(okTexts().last(), "No more remaining powers");
}

TEST_F(EngineTest, PowerTableCandidatesStopAtLogOddsMinusTwo) {
    // Probability 0.0099 (log-odds -2) still counts: as a fraction with three decimals it is 0.010.
    engine.enterArgument(12, false);
    dm.execute("update probabilita set PRO2 = -2 where nrz = 3");
    dm.execute("update probabilita set PRO2 = -2.01 where nrz = 2");
    ASSERT_TRUE(engine.buildPowerTable());
    EXPECT_GT(dm.readInt("select count(*) from powertable where nrz = 3"), 0);
    EXPECT_EQ(dm.readInt("select count(*) from powertable where nrz = 2"), 0);
}

TEST_F(EngineTest, PowerTableTakesTheSevenMostProbableDiagnoses) {
    dm.execute("WITH RECURSIVE n(x) AS (SELECT 200 UNION ALL SELECT x + 1 FROM n WHERE x < 209) "
               "INSERT INTO DIAG (NRZ, ZIEKE, P_AFRICA, CUTOFF) SELECT x, 'Extra ' || x, 1, 0.9 FROM n");
    dm.execute("WITH RECURSIVE n(x) AS (SELECT 200 UNION ALL SELECT x + 1 FROM n WHERE x < 209) "
               "INSERT INTO ASSOCDATA (NRZ, NRS, CONT_SENS) SELECT x, 11, 0.5 + (x - 200) / 100.0 FROM n");
    engine.startCase();
    engine.enterArgument(12, false);
    ASSERT_TRUE(engine.buildPowerTable());
    const int evaluated = dm.readInt("select count(distinct nrz) from powertable where pc <> 0 or pe <> 0");
    EXPECT_EQ(evaluated, 7);
}

TEST_F(EngineTest, DiagnosisListShowsPriorsUntilTheFirstStepThenTheLikelyOnes) {
    bayes::DiagnosisList list(engine);
    EXPECT_EQ(list.rows().size(), 3u); // by prior, every diagnosis
    engine.enterArgument(13, true);
    ASSERT_EQ(list.rows().size(), 1u);
    engine.removeLastArgument(); // back at the priors, but filtered above -2
    EXPECT_EQ(list.rows().size(), 3u);
    EXPECT_NEAR(list.rows().front().percent, 50.0, 1e-9);
    engine.startCase();
    EXPECT_EQ(list.rows().size(), 3u);
}

// A near-certain diagnosis that a finding does not concern keeps its log-odds when the finding
// lowers another diagnosis, present or absent. FAKTOR then exceeds 1 and the rescaled
// probability of the near-certain one would pass 1: its odds would turn negative and floor it.
TEST_F(EngineTest, NearCertainDiagnosisSurvivesAFindingThatLowersAnother) {
    dm.execute("insert into ASSOCDATA (NRZ, NRS, CONT_SENS, CONT_PC, CONT_PE, PCE_REF) values (2, 11, 0.02, "
               "0.2, 1, '01')");
    for (const auto &[nrs, present] : {std::pair{12, false}, std::pair{11, true}}) {
        engine.startCase();
        dm.execute("update probabilita set PRO1 = case nrz when 3 then 6 when 2 then -5 else -7 end");
        ASSERT_EQ(engine.enterArgument(nrs, present), EntryResult::Entered);
        EXPECT_LT(logodds(2), -5.0) << nrs; // the finding did lower Beta disease
        EXPECT_EQ(logodds(3), 6.0) << nrs;
        EXPECT_TRUE(messages.databaseErrors().isEmpty());
    }
}

// Beside a near-certain diagnosis the sum of the concerned probabilities, rounded to five
// decimals, divided by its tiny remainder put the false-positive estimate far above 1; the absent
// update then took the log of a negative number and the step failed.
TEST_F(EngineTest, RoundingBesideANearCertainDiagnosisLeavesItsLogOdds) {
    dm.execute(
        "insert into ASSOCDATA (NRZ, NRS, CONT_SENS, CONT_PC, CONT_PE, PCE_REF) values (1, 12, 0.712346, "
        "3.6, 2.8, '11')");
    dm.execute("update probabilita set PRO1 = case nrz when 1 then 8 else -9 end");
    ASSERT_EQ(engine.enterArgument(12, false), EntryResult::Entered);
    EXPECT_TRUE(messages.databaseErrors().isEmpty()) << messages.databaseErrors().join('\n').toStdString();
    EXPECT_NEAR(logodds(1), 8.0, 1e-9);
}

TEST_F(EngineTest, AFailingStatementRollsTheWholeStepBackAndSaysSo) {
    expectsDatabaseErrors = true;
    engine.enterArgument(10, true);
    const double before = logodds(1);
    // The step's write-back needs the ladder columns of the second argument: without them the
    // update fails part-way.
    dm.execute("create table keep as select * from probabilita");
    dm.execute("drop table probabilita");
    dm.execute("create table probabilita as select NRZ, PRO1, PRO2, LP2 from keep");
    dm.execute("drop table keep");
    const int failuresBefore = dm.failures();
    messages.clear();
    EXPECT_EQ(engine.enterArgument(27, false), EntryResult::Failed);
    EXPECT_EQ(dm.failures(), failuresBefore + 1); // the first failure ends the step: one report
    EXPECT_EQ(messages.databaseErrors().size(), 1);
    EXPECT_EQ(engine.stepCount(), 1);           // the SINTOMIS row went with the rollback
    EXPECT_FALSE(engine.repeatTests().smear27); // and so did the flag
    EXPECT_EQ(logodds(1), before);
}

// The work of a step and the power table live with the connection: a case changes the file's
// schema only by the tables made when missing, so the file is not rewritten and no prepared
// statement of the connection expires.
TEST_F(EngineTest, ACaseLeavesTheFilesTablesAsTheyWere) {
    const auto schema = [&] {
        std::map<QString, QString> objects;
        dm.forEachRow("select type || ' ' || name, ifnull(sql, '') from main.sqlite_master",
                      [&](const kb::Statement &r) { objects[r.columnString(0)] = r.columnString(1); });
        return objects;
    };
    const std::map<QString, QString> before = schema();
    for (const auto &[nrs, present] : {std::pair{10, true}, std::pair{12, false}, std::pair{15, true}})
        ASSERT_EQ(engine.enterArgument(nrs, present), EntryResult::Entered);
    ASSERT_TRUE(engine.buildPowerTable());
    engine.pairPowers(1, 16);
    ASSERT_TRUE(engine.removeLastArgument());
    ASSERT_TRUE(engine.buildPowerTable());
    EXPECT_FALSE(engine.powerTableRows().empty());
    const std::map<QString, QString> after = schema();
    for (const auto &[object, sql] : before) {
        ASSERT_TRUE(after.count(object)) << object.toStdString() << " is gone";
        EXPECT_EQ(after.at(object), sql) << object.toStdString();
    }
    const QStringList mayBeAdded{"table DIAGNOSID", "table SINTOMIS2", "table MYSELECTED2", "table BMP_REF"};
    for (const auto &[object, sql] : after) {
        if (!before.count(object)) {
            EXPECT_TRUE(mayBeAdded.contains(object, Qt::CaseInsensitive))
                << object.toStdString() << " was added";
        }
    }
    EXPECT_TRUE(messages.databaseErrors().isEmpty());
}

// A sensitivity of 0 makes the ratio's logarithm fail; the step fails as its statement did,
// with the statement's own text, and leaves the case as it was.
TEST_F(EngineTest, ALogarithmOfZeroFailsTheStepAsItsStatementDid) {
    expectsDatabaseErrors = true;
    dm.execute("update assocdata set cont_sens = 0 where nrz = 1 and nrs = 10");
    messages.clear();
    EXPECT_EQ(engine.enterArgument(10, true), EntryResult::Failed);
    EXPECT_EQ(messages.databaseErrors(),
              QStringList{"kb::Error error runsql:update myrelated SET LP2= LG10(cont_sens/falsi), "
                          "PRO2=PRO1+LG10(cont_sens/falsi) where (not cont_sens is null),\n\rwith message : "
                          "\n\rLG10: argument must be greater than 0"});
    EXPECT_EQ(engine.stepCount(), 0);
    EXPECT_EQ(dm.readInt("select count(*) from probabilita where PRO2 is not null or LP2 is not null"), 0);
}

TEST_F(EngineTest, RepeatTestFlagsCanLiveOutsideTheEngine) {
    kb::RepeatTestFlags shared;
    engine::EngineOptions options;
    options.repeatTests = &shared;
    options.duplicateText = "Argument already exists";
    BayesEngine consult(dm, settings, options);
    consult.startCase();
    consult.enterArgument(27, false);
    EXPECT_TRUE(shared.smear27);
    EXPECT_FALSE(engine.repeatTests().smear27);
    messages.clear();
    consult.enterArgument(27, true);
    EXPECT_EQ(okTexts(), QStringList{"Argument already exists"});
}

} // namespace

namespace {

// The log-odds and ratio of every diagnosis in the case's last column, to the last bit.
std::map<int, std::pair<double, double>> lastColumn(kb::DataModule &dm, BayesEngine &engine) {
    std::map<int, std::pair<double, double>> out;
    const int column = engine.stepCount() + 1;
    dm.forEachRow(QStringLiteral("select nrz, PRO%1, LP%1 from probabilita").arg(column),
                  [&](const kb::Statement &r) {
                      out[r.columnInt(0)] = {r.columnDouble(1), r.columnDouble(2)};
                  });
    return out;
}

} // namespace

// The engine keeps the case in memory between steps; whatever else changes the table, a
// rollback, another window's engine or a statement that makes the table again, the next step
// starts from what the table holds, as an engine that never kept anything does.
TEST_F(EngineTest, TheCaseKeptInMemoryFollowsRollbacksAndOtherWriters) {
    expectsDatabaseErrors = true;
    QTemporaryDir otherDir;
    kb::RecordingMessages otherMessages;
    kb::DataModule otherDm{otherMessages};
    otherDm.attach(kb::Connection::open(test::makeFixtureKb(otherDir.path(), {activeTables}).toStdString()));
    const auto reference = [&](std::initializer_list<std::pair<int, bool>> entries) {
        BayesEngine fresh{otherDm, settings};
        fresh.startCase();
        for (const auto &[nrs, present] : entries)
            EXPECT_EQ(fresh.enterArgument(nrs, present), EntryResult::Entered);
        return lastColumn(otherDm, fresh);
    };
    const auto enter = [&](BayesEngine &e, int nrs, bool present) {
        ASSERT_EQ(e.enterArgument(nrs, present), EntryResult::Entered);
    };

    // An enclosing transaction that fails takes the steps it held with it.
    enter(engine, 10, true);
    EXPECT_FALSE(dm.inTransaction([&] {
        engine.removeLastArgument();
        engine.enterArgument(17, true);
        dm.reportFailed("select 1", "the enclosing work failed");
    }));
    enter(engine, 15, false);
    EXPECT_EQ(lastColumn(dm, engine), reference({{10, true}, {15, false}}));

    // Another window's engine takes the last argument back and enters another.
    engine.startCase();
    enter(engine, 10, true);
    enter(engine, 15, false);
    BayesEngine otherWindow{dm, settings};
    ASSERT_TRUE(otherWindow.removeLastArgument());
    enter(otherWindow, 16, false);
    enter(engine, 17, true);
    EXPECT_EQ(lastColumn(dm, engine), reference({{10, true}, {16, false}, {17, true}}));

    // The table made again from a copy of itself, its rows in another order: a statement that
    // makes a table counts no row change.
    engine.startCase();
    enter(engine, 10, true);
    enter(engine, 16, false);
    dm.execute("create table keep as select * from probabilita");
    dm.execute("drop table probabilita");
    dm.execute("create table probabilita as select * from keep order by nrz desc");
    dm.execute("drop table keep");
    enter(engine, 12, false);
    const auto expected = reference({{10, true}, {16, false}, {12, false}});
    auto actual = lastColumn(dm, engine);
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto &[nrz, value] : expected) { // summed in the table's new order
        EXPECT_NEAR(actual[nrz].first, value.first, 1e-12) << nrz;
        EXPECT_NEAR(actual[nrz].second, value.second, 1e-12) << nrz;
    }
    EXPECT_EQ(messages.databaseErrors().size(), 1); // the enclosing work's own failure
}

// A pair linked twice, which the compiler refuses, is taken in the table's order as the
// statements took it, whatever order the argument index holds its links in.
TEST_F(EngineTest, APairLinkedTwiceIsTakenInTheTablesOrder) {
    const char *twice = "INSERT INTO ASSOCDATA (NRZ, NRS, CONT_SENS, CONT_PC, CONT_PE, PCE_REF) VALUES "
                        "(2, 12, 0.2, 1, 1, '11'), (3, 17, 0.1, 1, 1, '11'), (2, 15, 0.1, 1, 1, '11')";
    dm.execute(twice);
    QTemporaryDir otherDir;
    kb::RecordingMessages otherMessages;
    kb::DataModule otherDm{otherMessages};
    otherDm.attach(kb::Connection::open(test::makeFixtureKb(otherDir.path(), {activeTables}).toStdString()));
    otherDm.execute(twice);
    // The index of the files made before the sensitivity joined it: links of a pair by rowid.
    otherDm.execute("drop index ASSOCDATA_NRS");
    otherDm.execute("create index ASSOCDATA_NRS on ASSOCDATA (NRS, NRZ)");
    BayesEngine before{otherDm, settings};
    before.startCase();
    for (BayesEngine *e : {&engine, &before}) {
        ASSERT_EQ(e->enterArgument(17, true), EntryResult::Entered);
        ASSERT_EQ(e->enterArgument(12, false), EntryResult::Entered);
    }
    EXPECT_EQ(lastColumn(dm, engine), lastColumn(otherDm, before));
    const engine::Powers now = engine.pairPowers(2, 15), then = before.pairPowers(2, 15);
    EXPECT_EQ(now.pw_plus, then.pw_plus);
    EXPECT_EQ(now.pw_min, then.pw_min);
    ASSERT_TRUE(engine.buildPowerTable());
    ASSERT_TRUE(before.buildPowerTable());
    ASSERT_EQ(engine.powerTableRows().size(), before.powerTableRows().size());
    for (size_t i = 0; i < engine.powerTableRows().size(); ++i)
        EXPECT_EQ(engine.powerTableRows()[i].maxpcpe, before.powerTableRows()[i].maxpcpe);
}
