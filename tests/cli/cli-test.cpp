/*
 * Runs the zembro-cli program as a child process against copies of the compiled knowledge base and
 * checks its contract. It must exit 2 for usage errors, 3 for a base it refuses, 1 when a
 * statement fails and 0 otherwise, with usage and failure text on standard error. Database effects
 * are read through a separate connection with scalarText, including a snapshot compared across a
 * failed setup and integrity checks. One test runs the desktop program offscreen to check that its
 * lock keeps the command-line program out until it is killed. The case and powertable commands are
 * read back through their --json output.
 */
#include "kb/connection.h"
#include "kb/statement.h"
#include "support/fixturekb.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace zembro;

namespace {

// The folder holding both zembro-cli and the desktop zembro program, taken from the ZEMBRO_BIN_DIR
// macro.
const QString binDir = QStringLiteral(ZEMBRO_BIN_DIR);

struct CliRun {
    int status;
    QString out;
    QString err;
};

// Waits at most 30000 ms for the program. A crash gives status -1, which matches none of the
// expected exit codes. Both output streams are read whole after the wait.
CliRun cli(const QStringList &args) {
    QProcess p;
    p.start(binDir + "/zembro-cli", args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Opens its own connection on each call, so each read sees what the child process committed. A
// query that returns no row gives an empty string.
std::string scalarText(const QString &kb, const char *sql) {
    kb::Connection db = kb::Connection::open(kb.toStdString());
    kb::Statement q(db, sql);
    return q.step() ? q.columnText(0) : std::string();
}

TEST(Cli, UsageErrorsExitTwo) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    // Covers no words, --kb without a path, no command, an unknown command, setup without options,
    // an unknown language, an unknown region, a trailing word and a lower-case language. Each must
    // print usage and leave standard output empty.
    const QStringList cases[] = {
        {},
        {"--kb"},
        {"--kb", kb},
        {"--kb", kb, "frobnicate"},
        {"--kb", kb, "setup"},
        {"--kb", kb, "setup", "--lang", "XX", "--region", "P_ASIA"},
        {"--kb", kb, "setup", "--lang", "EN", "--region", "P_MARS"},
        {"--kb", kb, "setup", "--lang", "EN", "--region", "P_ASIA", "extra"},
        {"--kb", kb, "setup", "--lang", "en", "--region", "P_ASIA"},
    };
    for (const QStringList &args : cases) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage: zembro-cli")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(Cli, UnusableKnowledgeBaseExitsThree) {
    QTemporaryDir dir;
    const QString missing = dir.path() + "/none.IB";
    QFile text(dir.path() + "/text.IB");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a regular file that is not a database. It is refused when the
    // catalogue is read, with the engine's "file is not a database".
    text.write(QByteArray(4096, 'x'));
    text.close();
    QTemporaryDir old;
    // Only BMP_REF is dropped, so the missing list is exactly that table and openKnowledgeBase
    // returns outdatedKnowledgeBase instead of the generic refusal.
    const QString outdated = test::makeFixtureKb(old.path(), {"DROP TABLE BMP_REF"});
    // A FIFO must be refused at once, not read: cli() gives up after 30 s.
    const QString fifo = dir.path() + "/fifo.IB";
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const struct {
        QString kb;
        const char *message;
    } cases[] = {{missing, "unable to open database file"},
                 {text.fileName(), "file is not a database"},
                 {outdated, "table BMP_REF missing! Use last version of DB!"},
                 {fifo, "is not a regular file"},
                 {dir.path(), "is not a regular file"}};
    // The FIFO and the folder both get openKnowledgeBase's "is not a regular file" message; every
    // case must exit 3.
    for (const auto &c : cases) {
        const CliRun r = cli({"--kb", c.kb, "setup", "--lang", "EN", "--region", "P_ASIA"});
        EXPECT_EQ(r.status, 3) << c.kb.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // Refusing a missing path must not create the file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Cli, SetupRebuildsAndStoresTheChoice) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    const CliRun r = cli({"--kb", kb, "setup", "--lang", "FR", "--region", "P_TRAVEL"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // The choice is stored in paramtable, the language under str_str and the region under p_str.
    EXPECT_EQ(scalarText(kb, "SELECT param_str FROM paramtable WHERE name = 'str_str'"), "FR");
    EXPECT_EQ(scalarText(kb, "SELECT param_str FROM paramtable WHERE name = 'p_str'"), "P_TRAVEL");
    EXPECT_EQ(scalarText(kb, "SELECT param_int FROM paramtable WHERE name = 'cont_29'"), "8");
    // Every diagnosis name now equals its linguediag ziekf text, and string 579 equals its fr
    // column: the rebuild took the French texts.
    EXPECT_EQ(
        scalarText(kb,
                   "SELECT count(*) FROM diag d JOIN linguediag l ON l.nrz = d.nrz WHERE d.zieke <> l.ziekf"),
        "0");
    EXPECT_EQ(scalarText(kb, "SELECT messag FROM sstring WHERE number = 579"),
              scalarText(kb, "SELECT fr FROM linguestring WHERE number = 579"));
    EXPECT_EQ(scalarText(kb, "PRAGMA integrity_check"), "ok");
}

// Setup rebuilds several tables before it reaches the missing column: all of it rolls back.
TEST(Cli, SetupWithAFailingStatementExitsOneAndChangesNothing) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    // The rebuild's insert into SYM fails half-way through the setup.
    kb::Connection::open(kb.toStdString())
        .exec("CREATE TRIGGER refuse_sym BEFORE INSERT ON SYM BEGIN SELECT RAISE(ABORT, 'refused by a test "
              "trigger'); END");
    const char *const contents[] = {
        "SELECT group_concat(name || '=' || ifnull(param_str, ''), ';') FROM paramtable",
        "SELECT group_concat(nrs || ':' || sympe || ':' || sym_sortnr || ':' || comune, ';') FROM (SELECT * "
        "FROM sym ORDER BY nrs)",
        "SELECT group_concat(nrz || ':' || zieke || ':' || p_africa, ';') FROM (SELECT * FROM diag ORDER BY "
        "nrz)",
        "SELECT count(*) || ':' || sum(cont_sens) || ':' || sum(cont_pc) FROM assocdata",
        "SELECT group_concat(messag, ';') FROM (SELECT * FROM sstring ORDER BY number)",
    };
    // Reads paramtable, SYM, DIAG, ASSOCDATA and SSTRING before the failing run; each must read
    // back identically afterwards.
    std::vector<std::string> before;
    for (const char *sql : contents)
        before.push_back(scalarText(kb, sql));

    const CliRun r = cli({"--kb", kb, "setup", "--lang", "FR", "--region", "P_ASIA"});
    // The failing run exits 1 and passes the trigger's text to standard error.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("refused by a test trigger")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(scalarText(kb, contents[i]), before[i]) << contents[i];
    // The stored language stays EN, the copy's own choice, so the stored choice is rolled back
    // along with the tables.
    EXPECT_EQ(scalarText(kb, "SELECT param_str FROM paramtable WHERE name = 'str_str'"), "EN");
    EXPECT_EQ(scalarText(kb, "PRAGMA integrity_check"), "ok");
}

// The desktop program, run from a folder of its own so it uses that folder's knowledge base.
TEST(Cli, RunningProgramLocksOutOthersUntilKilled) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    const QString program = dir.path() + "/zembro";
    ASSERT_TRUE(QFile::copy(binDir + "/zembro", program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess running;
    running.setProcessEnvironment([] {
        auto env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }());
    running.start(program, {});
    ASSERT_TRUE(running.waitForStarted());
    // Wait until the program holds its lock, watching the kernel's lock table rather than
    // trying the lock: a try of our own could make the starting program find it taken.
    const QString pid = QString::number(running.processId());
    bool locked = false;
    // Polls up to 200 times, 50 ms apart, so it waits about 10 s before giving up.
    for (int attempt = 0; attempt < 200 && !locked; ++attempt) {
        QFile locks("/proc/locks");
        if (locks.open(QIODevice::ReadOnly))
            for (const QByteArray &line : locks.readAll().split('\n'))
                locked = locked || (QString::fromLatin1(line).contains("FLOCK") &&
                                    QString::fromLatin1(line).simplified().split(' ').contains(pid));
        if (!locked)
            QThread::msleep(50);
    }
    ASSERT_TRUE(locked) << "the program did not take its lock";
    const QStringList args{"--kb", kb, "setup", "--lang", "EN", "--region", "P_ASIA"};
    CliRun r = cli(args);
    // While the lock is held, the command-line program exits 3 with alreadyRunningHint, which
    // openKnowledgeBase adds through heldFailure.
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.contains("Please check if zembro was already running")) << r.err.toStdString();

    running.kill(); // SIGKILL: no clean-up of any kind
    running.waitForFinished();
    // The kernel drops a flock when its holder dies, so setup now succeeds and the base still
    // passes integrity_check, whatever the killed run left beside it.
    r = cli(args);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(scalarText(kb, "PRAGMA integrity_check"), "ok");
}

} // namespace

namespace {

// Runs a command with --json and the given items. It expects exit 0 and output that parses as
// JSON, and returns the top-level object.
QJsonObject caseJson(const QString &kb, const QStringList &items, const char *command = "case") {
    const CliRun r = cli(QStringList{"--kb", kb, QString::fromLatin1(command), "--json"} + items);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    return doc.object();
}

TEST(CliCase, ReportsStepsMessagesDiagnosesAndDiagnosid) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    // Fever present, the smear absent, fever again (refused), then one undo too many.
    const QJsonObject fresh = caseJson(kb, {});
    // A case with no items has no steps and a null diagnosid.
    EXPECT_TRUE(fresh["steps"].toArray().isEmpty());
    EXPECT_TRUE(fresh["diagnosid"].isNull());

    const QJsonObject state = caseJson(kb, {"-27", "+1", "+1", "undo", "undo", "undo"});
    // The three undos remove the two accepted steps and then find nothing left, which gives the
    // second message.
    EXPECT_TRUE(state["steps"].toArray().isEmpty());
    const QJsonArray messages = state["messages"].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].toString(), "No argument to remove");
    // DIAGNOSID keeps the set of the present argument once entered.
    EXPECT_FALSE(state["diagnosid"].toArray().isEmpty());

    const QJsonObject one = caseJson(kb, {"+1"});
    const QJsonArray steps = one["steps"].toArray();
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].toObject()["nrs"].toInt(), 1);
    EXPECT_TRUE(steps[0].toObject()["present"].toBool());
    const QJsonArray diagnoses = one["diagnoses"].toArray();
    ASSERT_FALSE(diagnoses.isEmpty());
    // previous starts huge so the first diagnosis always passes the ordering check.
    double previous = 1e300, total = 0;
    for (const QJsonValue &v : diagnoses) {
        const QJsonObject d = v.toObject();
        EXPECT_LE(d["logodds"].toDouble(), previous);
        previous = d["logodds"].toDouble();
        // Percent follows 100/(1+10^-logodds): logodds 0 gives 50, logodds 1 gives 100/1.1 ≈
        // 90.91, and logodds −1 gives 100/11 ≈ 9.09.
        EXPECT_NEAR(d["percent"].toDouble(), 100.0 / (1.0 + std::pow(10.0, -previous)), 1e-9);
        total += d["percent"].toDouble();
    }
    // The percentages must sum to 100 within one point.
    EXPECT_NEAR(total, 100.0, 1.0);
}

TEST(CliCase, PowerTableInDisplayOrder) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    const QJsonObject state = caseJson(kb, {"+1", "+2"}, "powertable");
    const QJsonArray rows = state["powertable"].toArray();
    ASSERT_FALSE(rows.isEmpty());
    for (const char *key : {"nrz", "zieke", "nrs", "sympe", "pc", "pe", "pce_ref", "maxpcpe", "espr1"})
        EXPECT_TRUE(rows[0].toObject().contains(key)) << key;
    // Rows come in non-increasing espr1 order.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].toObject()["espr1"].toDouble(), rows[i].toObject()["espr1"].toDouble());
}

// A statement that fails rolls its step back; the report still shows what stands, with the
// database's message, and the exit status says the numbers are not the case asked for.
TEST(CliCase, FailedStatementExitsOneAndStillPrintsTheReport) {
    const struct {
        const char *damage;
        const char *command;
        QStringList items;
        int stepsStanding;
        bool powerTableShown;
    } cases[] = {
        // Every entry fails as it writes its row: +1 fails, +2 then fails the same way.
        {"CREATE TRIGGER refuse BEFORE INSERT ON SINTOMIS BEGIN SELECT RAISE(ABORT, 'refused by a test "
         "trigger'); END",
         "case",
         {"+1", "+2"},
         0,
         false},
        // The same before a power table, which is then built on the priors that stand.
        {"CREATE TRIGGER refuse BEFORE INSERT ON SINTOMIS BEGIN SELECT RAISE(ABORT, 'refused by a test "
         "trigger'); END",
         "powertable",
         {"+1", "+2"},
         0,
         true},
    };
    // Each case damages a fresh copy, so one case's trigger cannot reach the other.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.damage) + " / " + c.command);
        QTemporaryDir dir;
        const QString kb = test::copyCompiledKb(dir.path());
        kb::Connection::open(kb.toStdString()).exec(c.damage);
        const CliRun r = cli(QStringList{"--kb", kb, QString::fromLatin1(c.command), "--json"} + c.items);
        // The run exits 1, yet standard output must still parse as a full report.
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        // No step stands, the first message carries the trigger's text, and the power table
        // appears only for the powertable command. Diagnoses are still listed from the priors that
        // stand.
        EXPECT_EQ(report["steps"].toArray().size(), c.stepsStanding);
        const QJsonArray messages = report["messages"].toArray();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages[0].toString().contains("refused by a test trigger"))
            << messages[0].toString().toStdString();
        EXPECT_EQ(report.contains("powertable"), c.powerTableShown);
        EXPECT_FALSE(report["diagnoses"].toArray().isEmpty());
        EXPECT_EQ(scalarText(kb, "PRAGMA integrity_check"), "ok");
    }
}

TEST(CliCase, WordsThatAreNotItemsExitTwo) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    // Rejects a number without a sign, a bare sign, a non-number, an option, an unknown word, a
    // double sign, leading zeros, a trailing newline and a leading space.
    for (const char *word : {"1", "+", "+x", "--verbose", "redo", "+-1", "+00136", "+136\n", " +136"})
        EXPECT_EQ(cli({"--kb", kb, "case", word}).status, 2) << word;
    // A well-formed item with a missing knowledge base exits 3, not 2.
    EXPECT_EQ(cli({"--kb", dir.path() + "/none.IB", "case", "+1"}).status, 3);
}

} // namespace
