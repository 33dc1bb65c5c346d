#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/processlock.h"
#include "kb/recordingmessages.h"
#include "kb/statement.h"
#include "shell/startup.h"
#include "support/fixturekb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <grp.h>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zembro;

namespace {

// A leaf page of a table in the middle of the base; 0 when the base has none.
int tablePage(const QString &path) {
    kb::Connection db = kb::Connection::open(path.toStdString());
    kb::Statement q(db, "SELECT pageno FROM dbstat WHERE name = 'ASSOCDATA2' AND pagetype = 'leaf' "
                        "ORDER BY pageno LIMIT 1 OFFSET 5");
    return q.step() ? q.columnInt(0) : 0;
}

// Changes one sensitivity of 0.9 to 0.01 inside a leaf page of the ASSOCDATA_NRS index: the
// table still says 0.9, so only a check comparing index and table finds it.
void damageIndexEntry(const QString &path) {
    int page = 0;
    {
        kb::Connection db = kb::Connection::open(path.toStdString());
        kb::Statement q(db, "SELECT pageno FROM dbstat WHERE name = 'ASSOCDATA_NRS' AND pagetype = 'leaf' "
                            "ORDER BY pageno LIMIT 1");
        ASSERT_TRUE(q.step());
        page = q.columnInt(0);
    }
    const auto bigEndian = [](double value) {
        QByteArray bytes(8, '\0');
        quint64 bits = 0;
        std::memcpy(&bits, &value, 8);
        for (int i = 7; i >= 0; --i, bits >>= 8)
            bytes[i] = static_cast<char>(bits & 0xff);
        return bytes;
    };
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(page - 1) * 4096));
    QByteArray bytes = f.read(4096);
    const qsizetype at = bytes.indexOf(bigEndian(0.9));
    ASSERT_GE(at, 0) << "no sensitivity of 0.9 on page " << page;
    bytes.replace(at, 8, bigEndian(0.01));
    ASSERT_TRUE(f.seek(qint64(page - 1) * 4096));
    f.write(bytes);
}

// Overwrites one page with zeros: damage only a walk over the pages finds.
void zeroPage(const QString &path, int page) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(page - 1) * 4096));
    f.write(QByteArray(4096, '\0'));
}

struct Opened {
    std::optional<QString> refusal;
    kb::RecordingMessages messages;
};

std::optional<QString> tryOpen(const QString &path, kb::RecordingMessages &messages) {
    kb::DataModule dm(messages);
    kb::ProcessLock lock;
    return shell::openKnowledgeBase(dm, path, lock);
}

// Another process that holds the knowledge base as a running program does, until killed.
pid_t holdInAnotherProcess(const QString &path) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        kb::ProcessLock lock;
        const char ok = lock.acquire(path.toStdString()) == kb::ProcessLock::Result::Locked ? '1' : '0';
        [[maybe_unused]] auto written = write(ready[1], &ok, 1);
        for (;;)
            pause();
    }
    char ok = 0;
    [[maybe_unused]] auto got = read(ready[0], &ok, 1);
    close(ready[0]);
    close(ready[1]);
    return ok == '1' ? child : -1;
}

// What a folder holds: every name with its kind, size and, for regular files, content.
std::map<std::string, std::string> folderContents(const QString &folder) {
    std::map<std::string, std::string> out;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        std::string what = entry.isDir()    ? "folder"
                           : entry.isFile() ? std::to_string(entry.size()) + " bytes"
                                            : "other";
        if (entry.isFile() && !entry.isSymLink())
            what += ", sha1 " +
                    QCryptographicHash::hash(test::fileBytes(entry.filePath()), QCryptographicHash::Sha1)
                        .toHex()
                        .toStdString();
        out[entry.fileName().toStdString()] = what;
    }
    return out;
}

struct Attempt {
    bool finished = false;
    std::optional<QString> refusal;
    double seconds = 0;
};

// Runs the start-up check in a child process, so that a start that hangs (a FIFO opened for
// reading waits for a writer) fails the test after the time limit instead of stalling it.
// Unprivileged: as root the child first becomes nobody, since root may write any file.
Attempt attemptOpen(const QString &path, bool unprivileged = false, int limitSeconds = 10) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        kb::RecordingMessages messages;
        const std::optional<QString> refusal = tryOpen(path, messages);
        const QByteArray answer = refusal ? "R" + refusal->toUtf8() : QByteArray("A");
        [[maybe_unused]] auto written =
            write(pipeFds[1], answer.constData(), static_cast<size_t>(answer.size()));
        _exit(0);
    }
    close(pipeFds[1]);
    Attempt attempt;
    QByteArray answer;
    pollfd readable{pipeFds[0], POLLIN, 0};
    const auto deadline = started + std::chrono::seconds(limitSeconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
            attempt.finished = true;
            break;
        }
        answer.append(buffer, got);
    }
    attempt.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    close(pipeFds[0]);
    if (!attempt.finished)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    attempt.finished = attempt.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !answer.isEmpty();
    if (answer.startsWith('R'))
        attempt.refusal = QString::fromUtf8(answer.mid(1));
    return attempt;
}

TEST(Startup, RefusesUnusableFilesAndLeavesThemAlone) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const auto inFolder = [&](const char *name) { return QDir(folder).filePath(QString::fromLatin1(name)); };
    {
        QFile f(inFolder("text.IB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("this is a letter, not a knowledge base\n").repeated(200));
    }
    QTemporaryDir old;
    const QString outdated = test::makeFixtureKb(old.path(), {"DROP TABLE BMP_REF"});
    QTemporaryDir noDiagDir;
    const QString noDiag = test::makeFixtureKb(noDiagDir.path(), {"DROP TABLE DIAG"});
    QFile(inFolder("empty.IB")).open(QIODevice::WriteOnly);
    {
        kb::Connection other =
            kb::Connection::open(inFolder("other.IB").toStdString(), kb::Connection::Mode::Create);
        other.exec("CREATE TABLE notes (id INTEGER, text TEXT)");
    }
    QTemporaryDir indexDir;
    const QString damagedIndex = test::copyCompiledKb(indexDir.path());
    damageIndexEntry(damagedIndex);
    // A FIFO in the log's place, a folder in the shared memory's.
    QTemporaryDir walDir, shmDir;
    const QString walFifo = test::copyCompiledKb(walDir.path());
    ASSERT_EQ(mkfifo((walFifo + "-wal").toUtf8().constData(), 0600), 0);
    const QString shmFolder = test::copyCompiledKb(shmDir.path());
    ASSERT_TRUE(QDir().mkdir(shmFolder + "-shm"));
    ASSERT_EQ(mkfifo(inFolder("fifo.IB").toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder).mkdir("folder.IB"));

    // A copy cut off by its last page: the page count in its header no longer fits the file.
    QTemporaryDir cutDir;
    const QString cutOff = test::copyCompiledKb(cutDir.path());
    ASSERT_TRUE(QFile::resize(cutOff, QFileInfo(cutOff).size() - 4096));
    // A copy with one page of a table overwritten by zeros: only a walk over the pages finds it.
    QTemporaryDir damagedDir;
    const QString damaged = test::copyCompiledKb(damagedDir.path());
    const int damagedPage = tablePage(damaged);
    ASSERT_GT(damagedPage, 0);
    zeroPage(damaged, damagedPage);

    // A file the run may not write, and a writable file in a folder it may not write. As root
    // the attempt runs as nobody, for whom the modes count.
    QTemporaryDir readOnlyFileDir;
    const QString readOnlyFile = test::copyCompiledKb(readOnlyFileDir.path());
    QFile::setPermissions(readOnlyFileDir.path(), QFile::Permissions(0x7777));
    ASSERT_EQ(chmod(readOnlyFile.toUtf8().constData(), 0444), 0);
    QTemporaryDir readOnlyFolder;
    const QString inReadOnlyFolder = test::copyCompiledKb(readOnlyFolder.path());
    ASSERT_EQ(chmod(inReadOnlyFolder.toUtf8().constData(), 0666), 0);
    ASSERT_EQ(chmod(readOnlyFolder.path().toUtf8().constData(), 0555), 0);
    // Writable again at the end, so that the folder can be removed.
    struct Writable {
        QString folder;
        ~Writable() { chmod(folder.toUtf8().constData(), 0700); }
    } writableAgain{readOnlyFolder.path()};

    const struct {
        QString path;
        const char *expected;
        bool unprivileged;
    } cases[] = {
        {inFolder("missing.IB"), "unable to open database file", false},
        {inFolder("text.IB"), "file is not a database", false},
        {outdated, "table BMP_REF missing! Use last version of DB!", false},
        {noDiag, "is not a Zembro knowledge base (it lacks DIAG", false},
        {inFolder("empty.IB"), "is not a Zembro knowledge base", false},
        {inFolder("other.IB"), "is not a Zembro knowledge base", false},
        {damagedIndex, "is damaged: ", false},
        {walFifo, "-wal is not a regular file", false},
        {shmFolder, "-shm is not a regular file", false},
        {inFolder("fifo.IB"), "is not a regular file", false},
        {inFolder("folder.IB"), "is not a regular file", false},
        {cutOff, "database disk image is malformed", false},
        {damaged, "is damaged: *** in database main ***", false},
        {readOnlyFile, "may not be written", true},
        {inReadOnlyFolder, "may not be written", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto before = folderContents(QFileInfo(c.path).absolutePath());
        const Attempt attempt = attemptOpen(c.path, c.unprivileged);
        ASSERT_TRUE(attempt.finished) << "the start-up did not answer within the time limit";
        ASSERT_TRUE(attempt.refusal.has_value());
        EXPECT_TRUE(attempt.refusal->contains(QString::fromUtf8(c.expected)))
            << attempt.refusal->toStdString();
        // No other copy of the program is involved: the message does not send the user to look.
        EXPECT_FALSE(attempt.refusal->contains(shell::alreadyRunningHint)) << attempt.refusal->toStdString();
        // Nothing changed and nothing left beside it: no log, no shared memory, no journal.
        EXPECT_EQ(folderContents(QFileInfo(c.path).absolutePath()), before);
    }
}

// Writes the statement in another process that then dies without closing the base, as a
// killed run would: the committed work stays in the write-ahead log beside the file.
void commitAndDie(const QString &path, const char *sql) {
    const pid_t child = fork();
    if (child == 0) {
        sqlite3 *db = nullptr;
        const bool done =
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        _exit(done ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(path + "-wal"));
}

TEST(Startup, RefusalLeavesALogACrashedRunLeftAsItWas) {
    const struct {
        const char *crashedRun;
        bool damagePage; // and a page of the file itself overwritten
        const char *expected;
    } cases[] = {
        {"DROP TABLE BMP_REF", false, "table BMP_REF missing!"},
        {"UPDATE PARAMTABLE SET PARAM_STR = 'P_ASIA' WHERE NAME = 'p_str'", true, "is damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.crashedRun);
        QTemporaryDir dir;
        const QString path = test::copyCompiledKb(dir.path());
        const int page = tablePage(path);
        ASSERT_GT(page, 0);
        commitAndDie(path, c.crashedRun);
        if (c.damagePage)
            zeroPage(path, page);
        const auto digestOf = [](const QString &file) {
            return QCryptographicHash::hash(test::fileBytes(file), QCryptographicHash::Sha1)
                .toHex()
                .toStdString();
        };
        const std::string file = digestOf(path), log = digestOf(path + "-wal");

        kb::RecordingMessages messages;
        const std::optional<QString> refusal = tryOpen(path, messages);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->contains(QString::fromLatin1(c.expected))) << refusal->toStdString();
        // The log is not merged into a file that is refused: both stay as they were.
        EXPECT_EQ(digestOf(path), file);
        ASSERT_TRUE(QFile::exists(path + "-wal"));
        EXPECT_EQ(digestOf(path + "-wal"), log);
    }

    // Accepted, the base takes the log's work in, and the run's close merges it as usual.
    QTemporaryDir dir;
    const QString path = test::copyCompiledKb(dir.path());
    commitAndDie(path, "UPDATE PARAMTABLE SET PARAM_STR = 'P_ASIA' WHERE NAME = 'p_str'");
    kb::RecordingMessages messages;
    ASSERT_FALSE(tryOpen(path, messages).has_value());
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    kb::Connection db = kb::Connection::open(path.toStdString());
    kb::Statement stored(db, "SELECT param_str FROM paramtable WHERE name = 'p_str'");
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.columnText(0), "P_ASIA");
}

TEST(Startup, BaseHeldForWritingIsRefusedAfterTheBusyTimeout) {
    QTemporaryDir dir;
    const QString path = test::copyCompiledKb(dir.path());
    const QByteArray original = test::fileBytes(path);

    // Another program in a write transaction, without the run's lock: only SQLite's lock tells.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        sqlite3 *db = nullptr;
        const bool holding =
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        [[maybe_unused]] auto written = write(ready[1], holding ? "1" : "0", 1);
        for (;;)
            pause();
    }
    char holding = 0;
    [[maybe_unused]] auto got = read(ready[0], &holding, 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(holding, '1');

    const auto before = folderContents(dir.path());
    const Attempt attempt = attemptOpen(path);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(attempt.finished);
    ASSERT_TRUE(attempt.refusal.has_value());
    EXPECT_TRUE(attempt.refusal->contains("is held for writing by another program"))
        << attempt.refusal->toStdString();
    // It waits out the two-second busy timeout, and no longer.
    EXPECT_GE(attempt.seconds, 1.5);
    EXPECT_LE(attempt.seconds, 3.5);
    EXPECT_EQ(folderContents(dir.path()), before);
    EXPECT_EQ(test::fileBytes(path), original);

    // With the holder gone the same file is accepted.
    const Attempt after = attemptOpen(path);
    ASSERT_TRUE(after.finished);
    EXPECT_FALSE(after.refusal.has_value()) << after.refusal->toStdString();
}

TEST(Startup, SecondCopyIsRefusedUntilTheFirstDies) {
    QTemporaryDir dir;
    const QString path = test::copyCompiledKb(dir.path());
    const pid_t holder = holdInAnotherProcess(path);
    ASSERT_GT(holder, 0);

    kb::RecordingMessages messages;
    const std::optional<QString> refusal = tryOpen(path, messages);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->contains(shell::alreadyRunningHint));

    // A copy killed outright must not lock anyone out.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(tryOpen(path, messages).has_value());
    EXPECT_TRUE(messages.entries().empty());
}

TEST(Startup, NewRunZeroesStatisticsAndDropsLeftoverViews) {
    QTemporaryDir dir;
    const QString path = test::makeFixtureKb(
        dir.path(),
        {"INSERT INTO IMPUTDATABV (CATEG, BUGET, BEF, NUMCON, DINTEL) VALUES ('Junior', 300, 10, 3, 7)",
         "CREATE VIEW MYVIEW3 AS SELECT 1", "CREATE VIEW work_view AS SELECT 2",
         "CREATE VIEW keep_me AS SELECT 3"});
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    kb::ProcessLock lock;
    ASSERT_FALSE(shell::openKnowledgeBase(dm, path, lock).has_value());
    shell::resetForNewRun(dm);
    EXPECT_EQ(dm.readDouble("select buget + numcon + dintel from imputdatabv"), 0.0);
    EXPECT_EQ(dm.readDouble("select bef from imputdatabv"), 10.0);
    EXPECT_FALSE(dm.tableExists("myview3"));
    EXPECT_FALSE(dm.tableExists("work_view"));
    EXPECT_TRUE(dm.tableExists("keep_me"));
    EXPECT_TRUE(messages.entries().empty());
}

} // namespace
