/*
 * Checks explainDiagnosis and cutoffLines on a case with four asked arguments and seven diagnoses.
 * An explanation gives a diagnosis's rank among the current log-odds and its percentage. It also
 * splits the asked arguments into those that fit present, those that fit absent and those present
 * but unexplained. The cutoff lines mark which leaders pass their CUTOFF, and neither function may
 * change the file's schema.
 */
#include "consult/explanation.h"

#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zembro;

namespace {

// Four arguments asked (Fever present, Rash absent, Cough present, Diarrhoea absent): the
// current column is PRO5. Malaria leads with log-odds whose single-precision text is above
// the stored value; Cholera follows exactly at its cutoff (PRCNT(0) = 0.5); Typhoid and Crohn
// share the third place.
const char *const caseSoFar = R"(
INSERT INTO DIAG (NRZ, ZIEKE, DIAG_SORTNR, CUTOFF) VALUES (1, 'Malaria', 1, 0.5), (2, 'Typhoid fever', 2, 0.2),
  (3, 'Crohn''s disease', 3, 0.9), (4, 'Cholera', 4, 0.5), (5, 'Leprosy', 5, 0), (6, 'Brucellosis', 6, 1),
  (7, 'Amoebiasis', 7, 0.01);
INSERT INTO SYM (NRS, SYMPE) VALUES (1, 'Fever'), (2, 'Rash'), (3, 'Cough'), (5, 'Diarrhoea');
INSERT INTO ASSOCDATA (NRZ, NRS) VALUES (1, 1), (1, 2), (2, 1), (2, 3), (2, 5), (3, 5);
INSERT INTO SINTOMIS (NUMERO, NRS, PRESENTE, MAYUNI, NRS_NM) VALUES (1, 1, -1, 0, 'Fever'), (2, 2, 0, 0, 'Rash'),
  (3, 3, -1, 0, 'Cough'), (4, 5, 0, 0, 'Diarrhoea');
INSERT INTO PROBABILITA (NRZ, PRO1, PRO5) VALUES (1, -1, 0.12345678912), (2, -1, -0.5), (3, -1, -0.5),
  (4, -1, 0), (5, -1, -3), (6, -1, -2), (7, -1, -4);
)";

// Argument numbers of a list, kept in the order returned.
std::vector<int> numbers(const std::vector<kb::Argument> &list) {
    std::vector<int> out;
    for (const auto &a : list)
        out.push_back(a.nrs);
    return out;
}

class ExplanationTest : public test::KbTest {
protected:
    void SetUp() override { attachFixture({caseSoFar}); }
};

TEST_F(ExplanationTest, LeadingDiagnosisIsFirstAndSortsTheAskedArguments) {
    const consult::Explanation e = consult::explainDiagnosis(dm, 1, QStringLiteral("Malaria"));
    EXPECT_EQ(e.rank, 1); // never above itself
    // 10^0.12345678912 is about 1.3288, and 1.3288 / 2.3288 gives 57.06 %, written with two
    // decimals in seven characters.
    EXPECT_EQ(e.probability, QStringLiteral("  57.06"));
    // Malaria is linked in ASSOCDATA to 1 and 2. Fever is asked present, so it fits present, and
    // Rash is asked absent, so it fits absent. Cough is present but not linked, so it is
    // unexplained.
    EXPECT_EQ(numbers(e.fitPresent), std::vector<int>{1});
    EXPECT_EQ(e.fitPresent.front().name, QStringLiteral("Fever"));
    EXPECT_EQ(numbers(e.fitAbsent), std::vector<int>{2});
    EXPECT_EQ(numbers(e.unexplained), std::vector<int>{3}); // Diarrhoea is absent: in no list
}

TEST_F(ExplanationTest, RankCountsDistinctValuesAbove) {
    // Rank is one more than the count of distinct higher values. Typhoid and Crohn, both at -0.5,
    // have 0.123 and 0 above them, so both get rank 3. Brucellosis at -2 has three distinct values
    // above, so it gets rank 4.
    const std::pair<int, int> cases[] = {{2, 3}, {3, 3}, {4, 2}, {6, 4}, {5, 5}, {7, 6}};
    for (const auto &[nrz, rank] : cases)
        EXPECT_EQ(consult::explainDiagnosis(dm, nrz, QString()).rank, rank) << nrz;
    // Log-odds 0 gives 1 / (1 + 1), exactly 50 %.
    EXPECT_EQ(consult::explainDiagnosis(dm, 4, QString()).probability, QStringLiteral("  50.00"));
}

TEST_F(ExplanationTest, DiagnosisWithoutAskedArgumentsExplainsNoPresentOne) {
    const consult::Explanation e = consult::explainDiagnosis(dm, 7, QStringLiteral("Amoebiasis"));
    EXPECT_TRUE(e.fitPresent.empty());
    EXPECT_TRUE(e.fitAbsent.empty());
    std::vector<int> unexplained = numbers(e.unexplained);
    // Sorted so the check does not depend on the order the lists come back in.
    std::sort(unexplained.begin(), unexplained.end());
    // Amoebiasis has no ASSOCDATA rows, so nothing fits and both present asked arguments are
    // unexplained.
    EXPECT_EQ(unexplained, (std::vector<int>{1, 3}));

    const consult::Explanation typhoid = consult::explainDiagnosis(dm, 2, QString());
    std::vector<int> present = numbers(typhoid.fitPresent);
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, (std::vector<int>{1, 3}));
    EXPECT_EQ(numbers(typhoid.fitAbsent), std::vector<int>{5});
    EXPECT_TRUE(typhoid.unexplained.empty());
}

TEST_F(ExplanationTest, CutoffLinesAreTheSixLeadersGreenOnlyStrictlyAbove) {
    const std::vector<consult::CutoffLine> lines = consult::cutoffLines(dm);
    ASSERT_EQ(lines.size(), 6u);
    // Lines follow falling PRO5 and stop at six, so Amoebiasis, lowest at -4, is left out. Typhoid
    // and Crohn, tied at -0.5, come 2 before 3.
    const std::pair<int, bool> expected[] = {
        {1, true},  // 57 % over 50 %
        {4, false}, // exactly at its cutoff
        {2, true},  // 24 % over 20 %
        {3, false}, // 24 % under 90 %
        {6, false}, // a cutoff of 1 is never reached
        {5, true},  // a cutoff of 0 always is
    };
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].nrz, expected[k].first) << k;
        EXPECT_EQ(lines[k].green, expected[k].second) << k;
    }
    EXPECT_EQ(lines[3].name, QStringLiteral("Crohn's disease"));
}

TEST_F(ExplanationTest, FewerCutoffLinesWhenFewerDiagnoses) {
    // With only two probability rows left, the list shrinks to two lines.
    dm.execute(QStringLiteral("delete from probabilita where nrz > 2"));
    const std::vector<consult::CutoffLine> lines = consult::cutoffLines(dm);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, QStringLiteral("Malaria"));
    EXPECT_EQ(lines[1].name, QStringLiteral("Typhoid fever"));
}

TEST_F(ExplanationTest, LeavesTheFileSchemaAsItWas) {
    // Counting sqlite_master before and after catches any table, index or view the calls create
    // and leave behind.
    const int before = dm.readInt(QStringLiteral("select count(*) from sqlite_master"));
    consult::explainDiagnosis(dm, 1, QStringLiteral("Malaria"));
    consult::cutoffLines(dm);
    EXPECT_EQ(dm.readInt(QStringLiteral("select count(*) from sqlite_master")), before);
}

} // namespace
