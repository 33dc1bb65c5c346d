/*
 * Checks how GraphData turns a stored case into chart lines. Each test writes entered arguments
 * into SINTOMIS and per-diagnosis log-odds ladders into PROBABILITA, calls setup with a prior
 * label, then reads stepLabels and lines. The cases cover the window of points ending at the
 * latest argument, the -3 threshold, highest-first order with a cap of six, names, the prior label
 * and a repeated setup.
 */
#include "graph/graphdata.h"

#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/sqltext.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace zembro;

namespace {

// Eight diagnoses, enough for the cap of six to leave two out; the doubled quote stores the
// apostrophe that LinesCarryTheDiagnosisNames expects back.
const char *const diagnoses = R"(
INSERT INTO DIAG (NRZ, ZIEKE) VALUES (1, 'Malaria'), (2, 'Typhoid fever'), (3, 'Crohn''s disease'),
  (4, 'Amoebiasis'), (5, 'Shigellosis'), (6, 'Giardiasis'), (7, 'Cholera'), (8, 'Tuberculosis');
)";

// Passed to every setup; expected back as the first step label while the window still reaches the
// prior column.
const QString prior = QStringLiteral("Prior");

QString argumentName(int k) {
    return QStringLiteral("Argument %1").arg(k);
}

class GraphDataTest : public test::KbTest {
protected:
    void SetUp() override { attachFixture({diagnoses}); }
    // Enters arguments from..to in SINTOMIS, as the engine leaves them.
    void enterArguments(int from, int to) {
        for (int k = from; k <= to; ++k)
            dm.query(QStringLiteral("insert into sintomis (numero, nrs, presente, mayuni, nrs_nm) values "
                                    "(?1, ?2, -1, 0, ?3)"))
                .bind(k)
                .bind(100 + k)
                .bind(argumentName(k))
                .run();
    }
    // One PROBABILITA row with PRO1, PRO2, ... as given.
    void addLadder(int nrz, const std::vector<double> &pros) {
        // Column 1 of a ladder is the prior and column k + 1 the log-odds after k arguments; two
        // values make three columns and three placeholders, the diagnosis number bound first.
        QStringList columns{QStringLiteral("nrz")}, values{QStringLiteral("?")};
        for (size_t k = 0; k < pros.size(); ++k) {
            columns << kb::probabilityColumn(static_cast<int>(k) + 1);
            values << QStringLiteral("?");
        }
        kb::Query insert =
            dm.query(QStringLiteral("insert into probabilita (") + columns.join(QLatin1Char(',')) +
                     QStringLiteral(") values (") + values.join(QLatin1Char(',')) + QStringLiteral(")"));
        insert.bind(nrz);
        for (double pro : pros)
            insert.bind(pro);
        insert.run();
    }
    std::vector<int> chartedNrz() const {
        std::vector<int> out;
        for (const graph::GraphLine &line : graph.lines())
            out.push_back(line.nrz);
        return out;
    }
    void expectNoMessages() const {
        EXPECT_TRUE(messages.entries().empty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    }

    // Built on the fixture's data module; each setup call reads the base again, which
    // EachSetupShowsTheCaseAsItIsThen relies on.
    graph::GraphData graph{dm};
};

// ---- which steps are charted ------------------------------------------------

// Log-odds of diagnosis d after step k: distinct per cell, so a value names its column.
double ladderValue(int nrz, int column) {
    // With diagnoses 1 to 3 and at most 13 columns every value lies between -0.89 and -0.57, above
    // -3, so all three lines are charted; diagnosis 2 at column 3 gives -1 + 0.2 + 0.03 = -0.77.
    return -1.0 + 0.1 * nrz + 0.01 * column;
}

struct StepCase {
    const char *name;
    int arguments;
    int points;
    int firstColumn; // PRO column of the first point
    QString firstLabel;
};
void PrintTo(const StepCase &c, std::ostream *os) {
    *os << c.name;
}

class StepWindow : public GraphDataTest, public testing::WithParamInterface<StepCase> {};

TEST_P(StepWindow, ShowsAtMostElevenStepsEndingAtTheCurrentOne) {
    const StepCase &c = GetParam();
    enterArguments(1, c.arguments);
    for (int nrz = 1; nrz <= 3; ++nrz) {
        std::vector<double> pros;
        for (int column = 1; column <= c.arguments + 1; ++column)
            pros.push_back(ladderValue(nrz, column));
        addLadder(nrz, pros);
    }
    graph.setup(prior);
    expectNoMessages();

    // Twelve arguments make 13 columns and 11 points from column 3, so the axis runs from Argument
    // 2 to Argument 12.
    const QStringList &labels = graph.stepLabels();
    ASSERT_EQ(labels.size(), c.points);
    EXPECT_EQ(labels.first(), c.firstLabel);
    EXPECT_EQ(labels.last(), c.arguments == 0 ? prior : argumentName(c.arguments));
    // The prior label shows once while the window starts at column 1, and not at all once it has
    // slid past.
    EXPECT_EQ(labels.count(prior), c.firstLabel == prior ? 1 : 0);

    ASSERT_EQ(graph.lines().size(), 3);
    for (const graph::GraphLine &line : graph.lines()) {
        ASSERT_EQ(line.values.size(), c.points) << line.nrz;
        // Point i must come from column firstColumn + i of the line's own ladder, so a window off
        // by one column fails here.
        for (int i = 0; i < c.points; ++i)
            EXPECT_NEAR(line.values[i], ladderValue(line.nrz, c.firstColumn + i), 1e-12)
                << "diagnosis " << line.nrz << " point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Graph, StepWindow,
    testing::Values(StepCase{"NoArgumentOnlyThePrior", 0, 1, 1, prior},
                    StepCase{"OneArgument", 1, 2, 1, prior},
                    StepCase{"TenArgumentsStillWithThePrior", 10, 11, 1, prior},
                    StepCase{"ElevenArgumentsDropThePrior", 11, 11, 2, argumentName(1)},
                    StepCase{"TwelveArgumentsFromTheSecond", 12, 11, 3, argumentName(2)}),
    [](const testing::TestParamInfo<StepCase> &param) { return std::string(param.param.name); });

// ---- which diagnoses are charted, and in which order -----------------------

struct DiagnosisCase {
    const char *name;
    std::map<int, double> current; // nrz -> log-odds after the one entered argument
    std::vector<int> charted;
};
void PrintTo(const DiagnosisCase &c, std::ostream *os) {
    *os << c.name;
}

class ChartedDiagnoses : public GraphDataTest, public testing::WithParamInterface<DiagnosisCase> {};

TEST_P(ChartedDiagnoses, AreTheLeadingOnesAboveMinusThree) {
    const DiagnosisCase &c = GetParam();
    enterArguments(1, 1);
    // The prior ranks the diagnoses the other way round, so ordering by it shows.
    for (const auto &[nrz, current] : c.current)
        addLadder(nrz, {-current - 3.0, current});
    graph.setup(prior);
    expectNoMessages();

    // Only a current value strictly above -3 is charted, highest first: 0.5, 0.25, -1.0 and -2.0
    // give 2, 4, 1, 3.
    EXPECT_EQ(chartedNrz(), c.charted);
    EXPECT_EQ(graph.stepLabels(), QStringList({prior, argumentName(1)}));
    for (const graph::GraphLine &line : graph.lines()) {
        ASSERT_EQ(line.values.size(), 2);
        // The prior point is -current - 3, so current 0.5 keeps a point at -3.5: only the current
        // value decides whether a line is charted.
        EXPECT_NEAR(line.values[0], -c.current.at(line.nrz) - 3.0, 1e-12);
        EXPECT_NEAR(line.values[1], c.current.at(line.nrz), 1e-12);
    }
}

// -2.99 passes and -3.0 does not, so the bound is strict; in AtMostSix the six highest, -0.1 to
// -0.6, are diagnoses 8 down to 3.
INSTANTIATE_TEST_SUITE_P(
    Graph, ChartedDiagnoses,
    testing::Values(
        DiagnosisCase{"HighestCurrentFirst", {{1, -1.0}, {2, 0.5}, {3, -2.0}, {4, 0.25}}, {2, 4, 1, 3}},
        DiagnosisCase{"MinusThreeItselfIsLeftOut", {{1, -3.0}, {2, -2.99}, {3, -5.0}}, {2}},
        DiagnosisCase{"NoneAboveMinusThreeNoLine", {{1, -3.0}, {2, -4.0}}, {}},
        DiagnosisCase{
            "AtMostSix",
            {{1, -0.8}, {2, -0.7}, {3, -0.6}, {4, -0.5}, {5, -0.4}, {6, -0.3}, {7, -0.2}, {8, -0.1}},
            {8, 7, 6, 5, 4, 3}}),
    [](const testing::TestParamInfo<DiagnosisCase> &param) { return std::string(param.param.name); });

// ---- labels and repeated activation ------------------------------------------

TEST_F(GraphDataTest, LinesCarryTheDiagnosisNames) {
    addLadder(3, {-0.5});
    addLadder(1, {-1.0});
    graph.setup(prior);
    expectNoMessages();
    ASSERT_EQ(graph.lines().size(), 2);
    // Names come from DIAG's ZIEKE by diagnosis number.
    EXPECT_EQ(graph.lines()[0].name, QStringLiteral("Crohn's disease"));
    EXPECT_EQ(graph.lines()[1].name, QStringLiteral("Malaria"));
}

TEST_F(GraphDataTest, PriorLabelShowsAFullStopForEachComma) {
    addLadder(1, {-1.0});
    graph.setup(QStringLiteral("A priori, before the patient's data, nothing"));
    expectNoMessages();
    EXPECT_EQ(graph.stepLabels(),
              QStringList{QStringLiteral("A priori. before the patient's data. nothing")});
}

TEST_F(GraphDataTest, EachSetupShowsTheCaseAsItIsThen) {
    enterArguments(1, 1);
    addLadder(1, {-1.0, -0.5});
    addLadder(2, {-1.2, -0.7});
    addLadder(3, {-1.4, -0.9});
    graph.setup(prior);
    ASSERT_EQ(graph.lines().size(), 3);

    // A second argument leaves only diagnosis 2 above -3; the step tables are rebuilt to match.
    enterArguments(2, 2);
    // PRO3 is the column after the second argument: 0.3 for diagnosis 2 and -3.5, below the
    // threshold, for 1 and 3.
    dm.execute("update probabilita set pro3 = case nrz when 2 then 0.3 else -3.5 end");
    graph.setup(prior);
    expectNoMessages();
    EXPECT_EQ(chartedNrz(), std::vector<int>{2});
    EXPECT_EQ(graph.stepLabels(), QStringList({prior, argumentName(1), argumentName(2)}));
    ASSERT_EQ(graph.lines()[0].values.size(), 3);
    EXPECT_NEAR(graph.lines()[0].values[2], 0.3, 1e-12);
}

} // namespace
