// The step and the powers computed over plain rows: no database.
#include "engine/steparithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zembro;
using engine::CaseRow;
using engine::SqlValue;
using engine::StepInput;
using engine::StepRow;

namespace {

double literal(const QString &text) {
    return std::strtod(text.toLatin1().constData(), nullptr);
}

double logodds(double p) {
    return std::log10(p / (1 - p));
}

double probability(double logOdds) {
    const double odds = std::pow(10.0, logOdds);
    return odds / (1 + odds);
}

// Diagnoses 1 (p 0.2) and 2 (p 0.1) are linked to the argument with sensitivities 0.9 and 0.3;
// diagnosis 3 (p 0.7) is not. Base rate 0.1.
struct Step {
    std::vector<StepRow> rows;
    StepInput input;

    explicit Step(bool present, double secondSensitivity = 0.3) {
        const std::vector<CaseRow> caseRows{
            {1, logodds(0.2), {}}, {2, logodds(0.1), {}}, {3, logodds(0.7), {}}};
        rows = engine::stepRows(caseRows, {{1, {0.9}}, {2, {secondSensitivity}}});
        input.present = present;
        input.baseRate = 0.1;
        input.oldColumn = "PRO1";
        input.newColumn = "PRO2";
        input.ratioColumn = "LP2";
    }
    std::optional<QString> run() { return engine::computeStep(rows, input, literal); }
    const StepRow &row(long long nrz) const {
        for (const StepRow &r : rows)
            if (r.nrz == nrz)
                return r;
        throw std::out_of_range("no such row");
    }
};

} // namespace

TEST(StepRows, OneRowPerLinkAndOneForEveryUnlinkedDiagnosis) {
    const std::vector<CaseRow> caseRows{{1, 0.0, {}}, {2, 0.0, {}}, {std::nullopt, 0.0, {}}};
    const std::vector<StepRow> rows = engine::stepRows(caseRows, {{1, {0.5, 0.7}}, {9, {0.1}}});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].sensitivity, SqlValue(0.5));
    EXPECT_EQ(rows[1].sensitivity, SqlValue(0.7));
    EXPECT_FALSE(rows[2].concerned());
    EXPECT_FALSE(rows[3].nrz.has_value());
    EXPECT_EQ(rows[3].caseRow, 2u);
}

// False-positive rates: (SOMPR - sens * p + (1 - P1) * base rate) / (1 - p), with SOMPR 0.21
// and P1 0.3: 0.125 for diagnosis 1, 0.25 / 0.9 for diagnosis 2.
TEST(ComputeStep, LikelihoodRatiosOfPresentAndAbsentFindings) {
    const struct {
        bool present;
        double ratio1, ratio2;
    } cases[] = {{true, std::log10(0.9 / 0.125), std::log10(0.3 / (0.25 / 0.9))},
                 {false, std::log10((1 - 0.125) / (1 - 0.9)), std::log10((1 - 0.25 / 0.9) / (1 - 0.3))}};
    for (const auto &c : cases) {
        Step step(c.present);
        ASSERT_FALSE(step.run());
        const double sign = c.present ? 1 : -1;
        EXPECT_NEAR(*step.row(1).ratio, c.ratio1, 1e-9) << c.present;
        EXPECT_NEAR(*step.row(2).ratio, c.ratio2, 1e-9) << c.present;
        EXPECT_NEAR(*step.row(1).updated, logodds(0.2) + sign * c.ratio1, 1e-9);
        // The diagnosis the finding does not concern takes up the rest of the probability.
        double total = 0;
        for (const StepRow &row : step.rows)
            total += probability(*row.updated);
        EXPECT_NEAR(total, 1.0, 1e-6) << c.present;
        EXPECT_FALSE(step.row(3).ratio.has_value());
    }
}

TEST(ComputeStep, AnAlarmDropsEveryDiagnosisItDoesNotConcern) {
    Step step(true);
    step.input.alarm = true;
    ASSERT_FALSE(step.run());
    EXPECT_LT(*step.row(3).updated, -12.0);
}

TEST(ComputeStep, NullStaysNull) {
    Step step(true);
    step.rows[2].old.reset();
    ASSERT_FALSE(step.run());
    EXPECT_FALSE(step.row(3).updated.has_value());
}

// A sensitivity of 1 would divide by zero in the absent update: it counts as 0.9999.
TEST(ComputeStep, AbsenceOfACertainFindingIsCapped) {
    Step step(false, 1.0);
    ASSERT_FALSE(step.run());
    EXPECT_NEAR(*step.row(2).ratio, std::log10((1 - 0.25 / 0.9) / (1 - 0.9999)), 1e-6);
}

// A logarithm of zero fails the statement it stands for, before any row changes.
TEST(ComputeStep, ASensitivityOfZeroFailsThePresentUpdate) {
    Step step(true, 0.0);
    const std::optional<QString> failed = step.run();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->startsWith("update myrelated SET LP2= LG10(cont_sens/falsi), PRO2=PRO1+"))
        << failed->toStdString();
    EXPECT_FALSE(step.row(1).ratio.has_value());
}

// Only the excess of the stronger ratio counts where an earlier argument may cause this one.
TEST(ComputeStep, MayCauseKeepsOnlyTheExcessOfTheStrongerRatio) {
    Step step(true);
    const std::unordered_map<long long, SqlValue> earlier{{1, 0.5}, {2, 0.5}};
    step.input.mayCauseRatios = &earlier;
    ASSERT_FALSE(step.run());
    EXPECT_NEAR(*step.row(1).updated, logodds(0.2) + std::log10(7.2) - 0.5, 1e-9);
    // The earlier argument already gave diagnosis 2 more than this one does.
    EXPECT_NEAR(*step.row(2).updated, logodds(0.1), 1e-12);
}

// A repeated negative thick smear weighs with its own sensitivity for the malarias.
TEST(ComputeStep, RepeatedTestUsesItsOwnSensitivityForTheMalarias) {
    std::vector<CaseRow> caseRows{{58, logodds(0.2), {}}, {1, logodds(0.2), {}}, {3, logodds(0.6), {}}};
    std::vector<StepRow> rows = engine::stepRows(caseRows, {{58, {0.9}}, {1, {0.9}}});
    StepInput input;
    input.present = false;
    input.baseRate = 0.1;
    input.repeatedTestSensitivity = "0.95";
    ASSERT_FALSE(engine::computeStep(rows, input, literal));
    const double falsePositive = (0.36 - 0.18 + 0.6 * 0.1) / 0.8;
    EXPECT_NEAR(*rows[0].ratio, std::log10((1 - falsePositive) / 0.05), 1e-9);
    EXPECT_NEAR(*rows[1].ratio, std::log10((1 - falsePositive) / (1 - 0.9)), 1e-9);
}

TEST(PowersOf, ConfirmationAndExclusionOfAPair) {
    // Two linked diagnoses at 0.25, sensitivities 0.8 and 0.4, base rate 0.1: false-positive
    // rate (0.3 - 0.2 + 0.05) / 0.75 = 0.2 for the first.
    engine::ArgumentLinks argument;
    argument.baseRate = 0.1;
    argument.links = {{1, 0.25, 0.8, 0.2}, {2, 0.25, 0.4, 0.1}};
    const engine::Powers powers = engine::powersOf(argument, 1);
    EXPECT_NEAR(powers.prev, 0.25, 1e-6);
    EXPECT_NEAR(powers.pw_plus, 4.0, 1e-5);
    EXPECT_NEAR(powers.pw_min, 4.0, 1e-5);
    // A diagnosis the argument does not concern has no powers over it.
    EXPECT_EQ(engine::powersOf(argument, 7).pw_plus, 0.0);
}

TEST(PowerClass, DigitsFromTruncatedPowers) {
    const std::pair<double, char> cases[] = {{0.99, '0'}, {1, '1'},    {5.7, '1'}, {5.99, '1'},
                                             {6, '2'},    {16.9, '2'}, {17, '3'},  {57.99, '3'},
                                             {58, '4'},   {1e9, '4'},  {0.4, '0'}, {-2, '0'}};
    for (const auto &[power, digit] : cases)
        EXPECT_EQ(engine::powerClassDigit(power), digit) << power;
}

// The table stores rounded powers but classes them by their truncated values, so a stored
// pair and its class code may seem to disagree; both are what the window shows.
TEST(PowerClass, StoredPowersRoundWhileTheCodeTruncates) {
    const struct {
        double pc, pe;
        long long storedPc, storedPe;
        const char *code;
    } cases[] = {{4.4, 1.1, 4, 1, "11"},     {5.7, 0.4, 6, 0, "10"}, {0.5, 0.49, 1, 0, "00"},
                 {16.5, 57.5, 17, 58, "23"}, {58, 6, 58, 6, "42"},   {0.999, 1, 1, 1, "01"},
                 {2.5, 17.49, 3, 17, "13"}};
    for (const auto &c : cases) {
        const engine::StoredPowers stored = engine::storedPowers({0, c.pc, c.pe});
        EXPECT_EQ(stored.pc, c.storedPc) << c.pc;
        EXPECT_EQ(stored.pe, c.storedPe) << c.pe;
        EXPECT_EQ(stored.pceRef, c.code) << c.pc << " " << c.pe;
    }
}
