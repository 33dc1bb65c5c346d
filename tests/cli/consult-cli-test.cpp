/*
 * Tests the consult command of zembro-cli by running it as a child process on a fresh copy of the
 * compiled base, then checking its exit status, its JSON report on standard output, its standard
 * error and what it leaves in the base. consult() runs one command and gathers these three
 * outputs. hiddenCaseOf() turns a random case into the arguments that choose that same case, so
 * several tests draw a random case first and then replay it as a chosen one. sintomis2() snapshots
 * a table so a refused load can be shown to have changed nothing. The statuses checked are 0 for
 * success, 1 for a failed save, 2 for usage errors and cases not offered, 3 for a base that does
 * not exist, 4 for a refused file and 5 for nothing to draw.
 */
#include "consult/savedfile.h"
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
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zembro;

namespace {

// status is the exit code, or -1 when the process did not end with a normal exit; json() yields an
// empty object when out is not a JSON object, so every lookup on it then reads as null.
struct ConsultRun {
    int status;
    QString out;
    QString err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

ConsultRun consult(const QString &kb, const QStringList &words) {
    QProcess p;
    // Running in the base's folder makes relative paths such as "x.xml" resolve beside the copied
    // base.
    p.setWorkingDirectory(QFileInfo(kb).absolutePath());
    // --kb is a global option and must come before the consult subcommand; the test's words follow
    // it.
    p.start(QStringLiteral(ZEMBRO_BIN_DIR "/zembro-cli"), QStringList{"--kb", kb, "consult"} + words);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QStringList sintomis2(const QString &kb) {
    kb::Connection db = kb::Connection::open(kb.toStdString());
    QStringList out;
    try {
        // Each row becomes "numero,nrs,nrs_nm" in rowid order, so two snapshots compare equal only
        // if contents and order match.
        kb::Statement q(db, "select numero || ',' || nrs || ',' || nrs_nm from sintomis2 order by rowid");
        while (q.step())
            out << q.columnString(0);
    } catch (...) {
        // Anything thrown, such as a missing table, still yields a comparable one-line snapshot.
        out << QStringLiteral("no table");
    }
    return out;
}

std::vector<int> column(const QJsonArray &rows, const char *key) {
    std::vector<int> out;
    for (const QJsonValue &v : rows)
        out.push_back(v.toObject()[QString::fromLatin1(key)].toInt());
    return out;
}

// A case the windows offer, taken from a random one: its patient, course and first arguments.
QStringList hiddenCaseOf(const QJsonObject &random) {
    const QJsonArray rows = random["sintomis"].toArray();
    // Three rows mean the patient plus two start arguments with course 0; otherwise row 1 is the
    // course and rows 2 and 3 are the start. For example, rows with nrs 98, 1 and 4 give --patient
    // 98 --course 0 --start 1,4.
    const bool acute = rows.size() == 3;
    const auto nrs = [&](int i) { return QString::number(rows[i].toObject()["nrs"].toInt()); };
    // The usage test relies on these positions: index 3 holds the patient and index 7 the start
    // pair.
    return {"--hidden",  QString::number(random["hidden"].toInt()),
            "--patient", nrs(0),
            "--course",  acute ? QStringLiteral("0") : nrs(1),
            "--start",   nrs(acute ? 1 : 2) + "," + nrs(acute ? 2 : 3)};
}

TEST(CliConsult, ChosenCaseSavedStoppedThenLoaded) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    const ConsultRun randomCase = consult(kb, {"--json", "--random"});
    ASSERT_EQ(randomCase.status, 0) << randomCase.err.toStdString();
    const QStringList hidden = hiddenCaseOf(randomCase.json());

    const QString saveDir = dir.filePath("saved");
    QDir().mkpath(saveDir);
    const ConsultRun chosen = consult(kb, QStringList{"--json"} + hidden +
                                              QStringList{"--save-dir", saveDir, "undo", "save", "stop"});
    ASSERT_EQ(chosen.status, 0) << chosen.err.toStdString();
    const QJsonObject state = chosen.json();
    EXPECT_EQ(state["hidden"].toInt(), randomCase.json()["hidden"].toInt());
    const QJsonArray rows = state["sintomis"].toArray();
    // Every row is still a fixed start entry, so undo on a freshly chosen case removed nothing.
    EXPECT_EQ(state["fixed_count"].toInt(), rows.size()); // undo could remove no start entry
    EXPECT_EQ(column(rows, "presente"), std::vector<int>(size_t(rows.size()), -1));
    const QJsonArray events = state["events"].toArray();
    // One event for each step in order; the third, from save, has no message number and carries
    // the text instead.
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0].toObject()["message"].toInt(), 218);
    EXPECT_EQ(events[1].toObject()["message"].toInt(), 411);
    EXPECT_TRUE(events[2].toObject()["message"].isNull());
    EXPECT_TRUE(events[2].toObject()["text"].toString().startsWith("Saved as "));
    EXPECT_EQ(events[3].toObject()["message"].toInt(), 488);
    EXPECT_TRUE(events[3].toObject()["answer"].toBool());
    EXPECT_EQ(state["imputdatabv"].toObject()["buget"].toDouble(), 100); // statistics zeroed at start
    EXPECT_EQ(state["imputdatabv"].toObject()["numcon"].toInt(), 1);
    const QJsonArray history = state["history"].toArray();
    ASSERT_EQ(history.size(), rows.size());
    for (const QJsonValue &h : history)
        EXPECT_GE(h.toObject()["ref"].toInt(), 1);
    EXPECT_GT(state["history_percent"].toDouble(), 0);

    const QString saved = state["saved"].toString();
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QDir(saveDir).absolutePath());
    // The name starts with DIAG, then hidden padded to three digits, then an underscore; hidden 58
    // gives "DIAG058_".
    EXPECT_TRUE(QFileInfo(saved).fileName().startsWith(
        QStringLiteral("DIAG%1_").arg(state["hidden"].toInt(), 3, 10, QLatin1Char('0'))));

    // --answers no answers the question asked at stop, so the single replay event carries answer
    // false.
    const ConsultRun loaded = consult(kb, {"--load", saved, "--answers", "no", "--json", "stop"});
    ASSERT_EQ(loaded.status, 0) << loaded.err.toStdString();
    const QJsonObject replay = loaded.json();
    EXPECT_EQ(column(replay["sintomis"].toArray(), "nrs"), column(rows, "nrs"));
    ASSERT_EQ(replay["events"].toArray().size(), 1); // a replay says nothing; then the question of 488
    EXPECT_FALSE(replay["events"].toArray()[0].toObject()["answer"].toBool());
    EXPECT_TRUE(replay["history"].isNull());
    EXPECT_TRUE(replay["saved"].isNull());
}

TEST(CliConsult, UsageAndCasesTheWindowsDoNotOfferExitTwo) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    const QStringList hidden = hiddenCaseOf(consult(kb, {"--json", "--random"}).json());
    QStringList otherPatient = hidden;
    // Only the patient is swapped, for a number no window offers.
    otherPatient[3] = "4242";
    QStringList otherSecond = hidden;
    // The first start argument is kept and the second becomes 999999.
    otherSecond[7] = hidden[7].section(',', 0, 0) + ",999999";
    const QStringList cases[] = {
        {},
        {"undo"},
        {"--random", "--load", "x.xml"},
        {"--hidden", "1"},
        {"--random", "ask:x"},
        {"--random", "propose:"},
        {"--random", "--hypothesis", "1,maybe"},
        {"--random", "--picture", "right,left"},
        {"--random", "--seed", "-3"},
        {"--random", "stop", "undo"},
        {"--random", "save", "--json"},
        {"--random", "--level", "Doctor"},
        {"--random", "--answers", "yes,maybe"},
        {"--random", "--frobnicate"},
        {"--random", "redo"},
        otherPatient,
        otherSecond,
        QStringList{"--hidden", "99999"} + hidden.mid(2), // no diagnosis of the list
    };
    for (const QStringList &words : cases) {
        const ConsultRun r = consult(kb, words);
        EXPECT_EQ(r.status, 2) << words.join(' ').toStdString();
        // Even with --json, a rejected command prints nothing on standard output and explains
        // itself on standard error.
        EXPECT_TRUE(r.out.isEmpty()) << words.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(consult(dir.filePath("none.IB"), {"--random"}).status, 3);
}

TEST(CliConsult, RefusedFileAndNothingToDrawSaySoAndWriteNothing) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    const QString good = consult(kb, {"--json", "--random", "save"}).json()["saved"].toString();
    // Loading a good save first shows that the later refusals come from the files, not from
    // loading as such.
    ASSERT_EQ(consult(kb, {"--load", good}).status, 0);
    const QStringList before = sintomis2(kb);
    ASSERT_FALSE(before.isEmpty());

    // A FIFO would block a reader that opened it: refused before.
    const QString fifo = dir.filePath("DIAG058_1.xml");
    // The FIFO is named like a saved case so that only its file type can cause the refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const ConsultRun blocked = consult(kb, {"--json", "--load", fifo});
    EXPECT_EQ(blocked.status, 4);
    EXPECT_TRUE(blocked.err.contains("not a regular file")) << blocked.err.toStdString();

    QFile bad(dir.filePath("DIAG001_1.xml"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<consultation version=\"1\"><row NUMERO=\"1\"/></consultation>");
    bad.close();
    const ConsultRun refused = consult(kb, {"--json", "--load", bad.fileName()});
    EXPECT_EQ(refused.status, 4);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains("cannot be loaded")) << refused.err.toStdString();
    EXPECT_EQ(sintomis2(kb), before);

    // A base whose case list is empty for nurses leaves nothing to draw.
    {
        kb::Connection db = kb::Connection::open(kb.toStdString());
        // Every diagnosis gets startup 2, which leaves the nurse level nothing to draw; the block
        // ends db's lifetime before the child process runs.
        db.exec("UPDATE diag SET startup = 2");
    }
    const ConsultRun none = consult(kb, {"--json", "--random", "--level", "Nurse"});
    EXPECT_EQ(none.status, 5);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains("Nothing to draw")) << none.err.toStdString();
}

} // namespace

namespace {

// The events of one action, by message number (0 for a fixed text).
std::vector<int> messagesOf(const QJsonObject &run, int action) {
    std::vector<int> out;
    for (const QJsonValue &v : run["events"].toArray()) {
        const QJsonObject e = v.toObject();
        // Events whose action is not a number, such as the presentation, are skipped.
        if (e["action"].isDouble() && e["action"].toInt() == action)
            out.push_back(e["message"].toInt());
    }
    return out;
}

QJsonObject firstWith(const QJsonObject &run, const char *key) {
    for (const QJsonValue &v : run["events"].toArray())
        if (v.toObject().contains(QString::fromLatin1(key)))
            return v.toObject();
    // With no match, the empty object makes chained lookups read as null.
    return {};
}

// The three-row acute form that hiddenCaseOf produces: hidden 58, patient 98, course 0, start 1,4.
const QStringList falciparumChild{"--hidden", "58", "--patient", "98", "--course", "0", "--start", "1,4"};

// A falciparum malaria consultation from the first question to the right diagnosis: the blood
// film reveals its parasites through a picture answered wrong, tried again, then right.
TEST(CliConsult, FalciparumMalariaIsWonThroughTheBloodFilm) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    // The picture file is placed beside the base, in the folder where consult runs.
    QFile::copy(QStringLiteral(ZEMBRO_BIN_DIR "/IMAGES_VII.IB"), dir.filePath("IMAGES_VII.IB"));
    // Actions are counted from 0 in the order of the command words, so ask:150 is 0, ask:15 is 1,
    // cutoff is 7, propose:58 is 8 and ask:99999 is 9; seed 3 makes the random choices repeatable.
    const ConsultRun r = consult(
        kb, falciparumChild + QStringList{"--json", "--seed", "3", "--picture", "wrong,right", "--hypothesis",
                                          "58", "ask:150", "ask:15", "ask:117", "ask:3", "ask:542", "ask:168",
                                          "ask:19", "cutoff", "propose:58", "ask:99999"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject run = r.json();
    // Before the first action the presentation has no action.
    EXPECT_TRUE(run["events"].toArray()[0].toObject()["action"].isNull());
    // One charge; the picture (wrong: 237 answered yes, then right); the other children.
    const std::vector<int> film = messagesOf(run, 0);
    ASSERT_GE(film.size(), 5u);
    EXPECT_EQ((std::vector<int>(film.begin(), film.begin() + 4)), (std::vector<int>{378, 399, 237, 238}));
    const QJsonObject picture = firstWith(run, "picture")["picture"].toObject();
    EXPECT_TRUE(picture["present"].toBool());
    EXPECT_FALSE(picture["pad"].toString().isEmpty());
    const int shown = picture["nrs"].toInt();
    // The right answers hold exactly the sign that was shown.
    EXPECT_EQ(picture["right"].toArray(), QJsonArray{shown});
    // Pain in the right upper abdomen fits nothing alive: the chooser, then the explanation.
    EXPECT_EQ(messagesOf(run, 1), (std::vector<int>{215, 144}));
    const QJsonObject explanation = firstWith(run, "explanation")["explanation"].toObject();
    EXPECT_EQ(explanation["nrz"].toInt(), 58);
    EXPECT_EQ(explanation["rank"].toInt(), 1);
    EXPECT_TRUE(explanation["unexplained"].toArray().isEmpty());
    const QJsonArray cutoff = firstWith(run, "cutoff")["cutoff"].toArray();
    EXPECT_EQ(cutoff[0].toObject()["nrz"].toInt(), 58);
    EXPECT_TRUE(cutoff[0].toObject()["green"].toBool());
    EXPECT_EQ(messagesOf(run, 8), (std::vector<int>{532}));
    EXPECT_EQ(messagesOf(run, 9), (std::vector<int>{0})); // not in the list: one event, nothing else
    const QJsonObject stats = run["imputdatabv"].toObject();
    EXPECT_EQ(stats["numcon"].toInt(), 1);
    EXPECT_EQ(stats["dintel"].toInt(), 5);
    EXPECT_EQ(stats["dnotintel"].toInt(), 1);
    EXPECT_EQ(stats["sg"].toInt(), 1);
    EXPECT_EQ(stats["intimcor"].toInt(), 1);
    EXPECT_EQ(stats["intimnotcor"].toInt(), 0);
    bool parasites = false;
    // The shown sign must end among the rows with presente -1.
    for (const QJsonValue &v : run["sintomis"].toArray())
        parasites =
            parasites || (v.toObject()["nrs"].toInt() == shown && v.toObject()["presente"].toInt() == -1);
    EXPECT_TRUE(parasites);
}

// A save that cannot be written says why on standard error, still prints the report, exits 1,
// as other failures of the data layer do.
TEST(CliConsult, FailedSaveExitsOneWithItsReport) {
    QTemporaryDir dir;
    const QString kb = test::copyCompiledKb(dir.path());
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // One folder that does not exist and one path that is a plain file; both must fail the save in
    // the same way.
    for (const QString &folder : {dir.filePath("missing"), plain.fileName()}) {
        const ConsultRun r = consult(kb, {"--json", "--random", "--seed", "3", "--save-dir", folder, "save"});
        EXPECT_EQ(r.status, 1) << folder.toStdString();
        EXPECT_TRUE(r.err.contains("could not be saved")) << r.err.toStdString();
        EXPECT_TRUE(r.json()["saved"].isNull());
        // The report is still printed in full, even though the save failed.
        EXPECT_FALSE(r.json()["sintomis"].toArray().isEmpty());
    }
}

} // namespace
