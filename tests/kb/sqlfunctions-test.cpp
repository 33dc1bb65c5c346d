/*
 * Checks the custom SQL functions LGODD, PRCNT and LG10 and accent-aware UPPER and lower through
 * an in-memory database. Each case prepares a SELECT, steps it once and compares the first column.
 * Domain errors must surface as a thrown Error from step, and NULL arguments must come back as
 * NULL.
 */
#include "kb/connection.h"
#include "kb/error.h"
#include "kb/statement.h"

#include <gtest/gtest.h>

using zembro::kb::Connection;
using zembro::kb::Statement;

namespace {

// Each test opens its own fresh database, so no case sees rows or state left by another.
Connection memoryDb() {
    return Connection::open(":memory:", Connection::Mode::Create);
}

struct Numeric {
    const char *expression;
    double expected;
};

class NumericFunction : public testing::TestWithParam<Numeric> {};

TEST_P(NumericFunction, Evaluates) {
    Connection db = memoryDb();
    Statement q(db, std::string("SELECT ") + GetParam().expression);
    ASSERT_TRUE(q.step());
    // The tolerance is absolute, 1e-12, so PRCNT(400) must come out as 1 to that precision and not
    // as NaN or a rounded value.
    EXPECT_NEAR(q.columnDouble(0), GetParam().expected, 1e-12) << GetParam().expression;
}

// The expected values fit base-10 log-odds. LGODD(0.25) = log10(0.25/0.75) = -0.4771, and PRCNT(1)
// = 10/(1+10) = 10/11, so PRCNT undoes LGODD, as the round trip through 0.123 checks.
INSTANTIATE_TEST_SUITE_P(Functions, NumericFunction,
                         testing::Values(Numeric{"LGODD(0.5)", 0.0},
                                         Numeric{"LGODD(0.25)", -0.47712125471966244},
                                         Numeric{"PRCNT(0)", 0.5}, Numeric{"PRCNT(1)", 10.0 / 11.0},
                                         Numeric{"PRCNT(LGODD(0.123))", 0.123},
                                         // Large log-odds must not overflow to NaN.
                                         Numeric{"PRCNT(400)", 1.0}, Numeric{"PRCNT(-400)", 0.0},
                                         Numeric{"LG10(1000)", 3.0}, Numeric{"lg10(0.0000000000001)", -13.0},
                                         Numeric{"LGODD(3/4.0)", 0.47712125471966244}));

// Probabilities 0 and 1 have no finite log-odds, and LG10 has no value at 0 or below; each must
// make step throw instead of yielding a row.
TEST(SqlFunctions, DomainErrorsFailTheStatement) {
    Connection db = memoryDb();
    for (const char *expression : {"LGODD(1)", "LGODD(0)", "LG10(0)", "LG10(-1)"}) {
        Statement q(db, std::string("SELECT ") + expression);
        EXPECT_THROW(q.step(), zembro::kb::Error) << expression;
    }
}

TEST(SqlFunctions, NullYieldsNull) {
    Connection db = memoryDb();
    // UPPER is checked beside the three numeric functions so that the case-folding UPPER keeps
    // NULL as NULL too.
    Statement q(db, "SELECT LGODD(NULL), PRCNT(NULL), LG10(NULL), UPPER(NULL)");
    ASSERT_TRUE(q.step());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(q.isNull(i));
}

TEST(SqlFunctions, CaseFoldingKnowsAccents) {
    Connection db = memoryDb();
    // 'crohn''s' is SQL's doubled quote, so the folded text holds a single apostrophe.
    Statement q(db, "SELECT UPPER('fièvre, céphalée, ñandú, ça'), lower('ÖDEM ÉRUPTION'), upper('crohn''s')");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.columnText(0), "FIÈVRE, CÉPHALÉE, ÑANDÚ, ÇA");
    EXPECT_EQ(q.columnText(1), "ödem éruption");
    EXPECT_EQ(q.columnText(2), "CROHN'S");
}

} // namespace
