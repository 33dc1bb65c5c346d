/*
 * Tests kb::DataModule, which runs SQL over an attached kb::Connection and reports failures to a
 * Messages sink, together with the quoted() and fixed() text helpers. Each test attaches a fresh
 * in-memory database with a scratch table t, and a sstring table that text() and textOr() read.
 * The readers return the first column of the first row, or zero or empty for no row, a NULL or a
 * failed statement. A failure is reported once and does not block later calls. inTransaction
 * groups execute calls, rolls back on any failure or exception, and lets nested calls join the
 * outer transaction.
 */
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/sqltext.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zembro::kb;

namespace {

class DataModuleTest : public testing::Test {
protected:
    void SetUp() override {
        // An in-memory database starts empty for each test and is gone with the fixture.
        dm.attach(Connection::open(":memory:", Connection::Mode::Create));
        dm.connection().exec(
            "CREATE TABLE t (a INTEGER, b DOUBLE PRECISION, c VARCHAR(50));"
            "CREATE TABLE sstring (number INTEGER, messag VARCHAR(255), synonym VARCHAR(255));");
    }
    // messages must be declared before dm: members are built in declaration order, and dm is built
    // with a reference to messages.
    RecordingMessages messages;
    DataModule dm{messages};
};

TEST_F(DataModuleTest, ReadersYieldZeroOrEmptyOnNoRowsAndNulls) {
    EXPECT_EQ(dm.readInt("select count(*) from t"), 0);
    // t is empty here, so no row comes back and the reader still gives 0 without reporting
    // anything.
    EXPECT_EQ(dm.readInt("select a from t"), 0);
    dm.execute("insert into t (a, b, c) values (NULL, NULL, NULL)");
    EXPECT_EQ(dm.readDouble("select b from t"), 0.0);
    EXPECT_EQ(dm.readSum("select sum(b) from t"), 0.0);
    EXPECT_EQ(dm.readString("select c from t"), QString());
    EXPECT_EQ(dm.readFlag("select a from t"), 0);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(DataModuleTest, ReadersTakeFirstColumnOfFirstRow) {
    dm.execute("insert into t (a, b, c) values (7, 2.5, 'x'), (8, 3.5, 'y')");
    // Two rows and two columns come back; only a from the first row in the given order is used.
    EXPECT_EQ(dm.readInt("select a, c from t order by a"), 7);
    EXPECT_EQ(dm.readDouble("select b from t order by b desc"), 3.5);
    EXPECT_EQ(dm.readString("select c from t order by a"), QStringLiteral("x"));
    // An integer reader rounds a stored fraction instead of truncating it.
    EXPECT_EQ(dm.readInt("select 2.6"), 3);
}

TEST_F(DataModuleTest, TableExistsIgnoresCaseForTablesAndViews) {
    dm.connection().exec("CREATE TABLE MIXED_Case (x); CREATE VIEW SOME_VIEW AS SELECT 1");
    EXPECT_TRUE(dm.tableExists("mixed_case"));
    EXPECT_TRUE(dm.tableExists("some_view"));
    EXPECT_TRUE(dm.tableExists("T"));
    EXPECT_FALSE(dm.tableExists("absent"));
    // A name full of quotes is looked up as it stands and is reported absent.
    EXPECT_FALSE(dm.tableExists("x' or '1'='1"));
}

TEST_F(DataModuleTest, DropOfAbsentObjectsIsSilent) {
    dm.dropView("no_such_view");
    dm.dropTable("no_such_table");
    EXPECT_TRUE(messages.entries().empty());
    dm.dropTable("t");
    EXPECT_FALSE(dm.tableExists("t"));
}

TEST_F(DataModuleTest, RecreateViewReplacesDefinitionUnderUpperCaseName) {
    dm.execute("insert into t (a) values (1), (2)");
    dm.recreateView("work_view", "", "select a from t where a = 1");
    // The second call replaces the first definition. The parenthesised list names the view's
    // columns, so cont_sens holds a * 10, giving 20 for the row with a = 2.
    dm.recreateView("work_view", "(NRZ,cont_sens)", "select a, a * 10 from t where a = 2");
    EXPECT_EQ(dm.readInt("select cont_sens from work_view"), 20);
    EXPECT_EQ(dm.readString("select name from sqlite_master where type = 'view'"),
              QStringLiteral("WORK_VIEW"));
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(DataModuleTest, FailedRunsqlReportsOnceAndNextCallWorks) {
    // The closing parenthesis is missing on purpose. The report repeats the statement, then
    // "\n\rwith message : \n\r", then the database's text.
    dm.execute("insert into t values (1, 2.0, 'a'");
    ASSERT_EQ(messages.databaseErrors().size(), 1);
    const QString report = messages.databaseErrors().first();
    EXPECT_TRUE(
        report.startsWith("kb::Error error runsql:insert into t values (1, 2.0, 'a',\n\rwith message : \n\r"))
        << report.toStdString();
    // After the failure, the corrected statement runs normally and no second report is added.
    dm.execute("insert into t values (1, 2.0, 'a')");
    EXPECT_EQ(dm.readInt("select count(*) from t"), 1);
    EXPECT_EQ(messages.databaseErrors().size(), 1);
}

// Each reader reports under its own name, such as get_integer or get_string, and still returns 0
// or empty.
TEST_F(DataModuleTest, FailedReadersReportWithTheirOwnText) {
    EXPECT_EQ(dm.readInt("select x from nowhere"), 0);
    EXPECT_EQ(dm.readString("select LGODD(1)"), QString());
    ASSERT_EQ(messages.databaseErrors().size(), 2);
    EXPECT_TRUE(
        messages.databaseErrors()[0].startsWith("kb::Error get_integer, with message : no such table"))
        << messages.databaseErrors()[0].toStdString();
    EXPECT_TRUE(messages.databaseErrors()[1].startsWith("kb::Error get_string, with message : LGODD"));
}

// '&File' loses its '&', and 'Salt && pepper' keeps one of its two. textOr falls back to its
// default both for a missing number (99) and for an empty text (4).
TEST_F(DataModuleTest, LangStringRemovesOnlyTheFirstAmpersand) {
    dm.execute(
        "insert into sstring (number, messag) values (1, '&File'), (2, 'Salt && pepper'), (3, 'Plain'),"
        " (4, '')");
    EXPECT_EQ(dm.text(1), QStringLiteral("File"));
    EXPECT_EQ(dm.text(2), QStringLiteral("Salt & pepper"));
    EXPECT_EQ(dm.text(3), QStringLiteral("Plain"));
    EXPECT_EQ(dm.text(99), QString());
    EXPECT_EQ(dm.textOr(99, "YES"), QStringLiteral("YES"));
    EXPECT_EQ(dm.textOr(4, "NO"), QStringLiteral("NO"));
    EXPECT_EQ(dm.textOr(1, "NO"), QStringLiteral("File"));
}

// quoted() doubles each apostrophe, so the name is stored and matched unchanged.
TEST_F(DataModuleTest, QuotedTextSurvivesApostrophes) {
    const QString name = QStringLiteral("Crohn's disease, Kaposi's sarcoma ''");
    dm.execute("insert into t (c) values (" + quoted(name) + ")");
    EXPECT_EQ(dm.readString("select c from t where c = " + quoted(name)), name);
    EXPECT_TRUE(messages.entries().empty());
}

// Under a German default locale the decimal point must stay a point. The width pads on the left, 0
// means no padding, and a longer number is not cut: 12345678.5 with 5 decimals gives 14 characters
// in a width of 10.
TEST(SqlText, FixedPointIgnoresLocale) {
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(fixed(0.05, 6, 10), QStringLiteral("  0.050000"));
    EXPECT_EQ(fixed(3, 5, 10), QStringLiteral("   3.00000"));
    EXPECT_EQ(fixed(-0.123456789, 12, 0), QStringLiteral("-0.123456789000"));
    EXPECT_EQ(fixed(12345678.5, 5, 10), QStringLiteral("12345678.50000"));
    // The C locale is restored so later tests format as usual.
    QLocale::setDefault(QLocale::c());
}

TEST_F(DataModuleTest, TransactionCommitsOnlyWhenEveryStatementHeld) {
    EXPECT_TRUE(dm.inTransaction([&] { dm.execute("insert into t (a) values (1)"); }));
    EXPECT_EQ(dm.readInt("select count(*) from t"), 1);

    // A failure inside rolls back what came before it and skips what follows.
    const int failures = dm.failures();
    EXPECT_FALSE(dm.inTransaction([&] {
        dm.execute("insert into t (a) values (2)");
        dm.execute("insert into no_such_table values (3)");
        dm.execute("insert into t (a) values (4)");
    }));
    EXPECT_EQ(dm.failures(), failures + 1);
    EXPECT_EQ(messages.databaseErrors().size(), 1);
    // The first insert was rolled back and the last one never ran, so the count stays 1.
    EXPECT_EQ(dm.readInt("select count(*) from t"), 1);

    // Nested calls join the outer transaction: an inner failure dooms the outer work too.
    EXPECT_FALSE(dm.inTransaction([&] {
        dm.execute("insert into t (a) values (5)");
        EXPECT_FALSE(dm.inTransaction([&] { dm.execute("insert into t (x) values (6)"); }));
        // The inner failure marks the shared transaction as doomed, so the outer call returns
        // false and the insert of 5 is rolled back too.
        EXPECT_TRUE(dm.doomed());
    }));
    EXPECT_EQ(dm.readInt("select count(*) from t"), 1);
    EXPECT_TRUE(dm.inTransaction([&] {
        dm.execute("insert into t (a) values (7)");
        EXPECT_TRUE(dm.inTransaction([&] { dm.execute("insert into t (a) values (8)"); }));
    }));
    // Both the outer insert (7) and the nested one (8) are committed, bringing the count from 1 to
    // 3.
    EXPECT_EQ(dm.readInt("select count(*) from t"), 3);

    // An exception rolls back and passes through; the next transaction starts clean.
    EXPECT_THROW(dm.inTransaction([&] {
        dm.execute("insert into t (a) values (9)");
        throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    // After the exception the doomed mark is cleared and the insert of 9 is rolled back.
    EXPECT_FALSE(dm.doomed());
    EXPECT_EQ(dm.readInt("select count(*) from t"), 3);
    EXPECT_TRUE(dm.inTransaction([&] { dm.execute("insert into t (a) values (10)"); }));
    EXPECT_EQ(dm.readInt("select count(*) from t"), 4);
}

} // namespace
