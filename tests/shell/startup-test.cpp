#include "kb/datamodule.h"
#include "kb/processlock.h"
#include "kb/recordingmessages.h"
#include "shell/startup.h"
#include "support/fixturekb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zembro;

namespace {

struct Opened {
    std::optional<QString> refusal;
    kb::RecordingMessages messages;
};

std::optional<QString> tryOpen(const QString &path, kb::RecordingMessages &messages)
{
    kb::DataModule dm(messages);
    kb::ProcessLock lock;
    return shell::openKnowledgeBase(dm, path, lock);
}

// Another process that holds the knowledge base as a running program does, until killed.
pid_t holdInAnotherProcess(const QString &path)
{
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

TEST(Startup, RefusesUnusableFilesAndLeavesThemAlone)
{
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath("missing.IB");
    const QString notADatabase = QDir(dir.path()).filePath("text.IB");
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("this is a letter, not a knowledge base\n").repeated(200));
    }
    QTemporaryDir old;
    const QString outdated = test::makeFixtureKb(old.path(), {"DROP TABLE BMP_REF"});

    const struct {
        QString path;
        const char *expected;
    } cases[] = {
        {missing, "Please check if zembro was already running and restart it in that case"},
        {notADatabase, "file is not a database"},
        {outdated, "table BMP_REF missing! Use last version of DB!"},
    };
    for (const auto &c : cases) {
        const QByteArray before = test::fileBytes(c.path);
        kb::RecordingMessages messages;
        const std::optional<QString> refusal = tryOpen(c.path, messages);
        ASSERT_TRUE(refusal.has_value()) << c.path.toStdString();
        EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.expected))) << refusal->toStdString();
        EXPECT_EQ(test::fileBytes(c.path), before);
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Startup, SecondCopyIsRefusedUntilTheFirstDies)
{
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

TEST(Startup, NewRunZeroesStatisticsAndDropsLeftoverViews)
{
    QTemporaryDir dir;
    const QString path = test::makeFixtureKb(
        dir.path(), {"INSERT INTO IMPUTDATABV (CATEG, BUGET, BEF, NUMCON, DINTEL) VALUES ('Junior', 300, 10, 3, 7)",
                     "CREATE VIEW MYVIEW3 AS SELECT 1", "CREATE VIEW work_view AS SELECT 2",
                     "CREATE VIEW keep_me AS SELECT 3"});
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    kb::ProcessLock lock;
    ASSERT_FALSE(shell::openKnowledgeBase(dm, path, lock).has_value());
    shell::resetForNewRun(dm);
    EXPECT_EQ(dm.get_float("select buget + numcon + dintel from imputdatabv"), 0.0);
    EXPECT_EQ(dm.get_float("select bef from imputdatabv"), 10.0);
    EXPECT_FALSE(dm.TableExists("myview3"));
    EXPECT_FALSE(dm.TableExists("work_view"));
    EXPECT_TRUE(dm.TableExists("keep_me"));
    EXPECT_TRUE(messages.entries().empty());
}

} // namespace
