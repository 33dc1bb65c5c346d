// A save must never leave a half-written or emptied file: every call of the write is failed,
// or the writer stopped there as a kill would, in turn.
#include "kb/durablefile.h"
#include "support/fixturekb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace zembro;

namespace {

struct Stopped {};

// Counts the calls of a write; the one numbered `at` fails (ENOSPC) or stops the writer.
class FaultyOps : public kb::FileOps {
public:
    enum class Mode { Fail, Stop };
    FaultyOps(int at, Mode mode) : m_at(at), m_mode(mode) {}
    int calls = 0;

    int create(const QByteArray &path) override { return hit() ? -1 : FileOps::create(path); }
    bool write(int fd, const char *data, qint64 size, qint64 &written) override {
        // Short writes, as a pipe or a nearly full disk gives them.
        return hit() ? false : FileOps::write(fd, data, std::min<qint64>(size, 7), written);
    }
    bool sync(int fd) override { return hit() ? false : FileOps::sync(fd); }
    bool close(int fd) override {
        if (hit()) {
            FileOps::close(fd);
            return false;
        }
        return FileOps::close(fd);
    }
    bool rename(const QByteArray &from, const QByteArray &to) override {
        return hit() ? false : FileOps::rename(from, to);
    }

private:
    bool hit() {
        if (++calls != m_at)
            return false;
        if (m_mode == Mode::Stop)
            throw Stopped{};
        errno = ENOSPC;
        return true;
    }
    int m_at;
    Mode m_mode;
};

const QByteArray before = "<earlier consultation, whole/>";
const QByteArray after = "<the new consultation, longer than the earlier one and written in pieces/>";

} // namespace

TEST(DurableFile, EveryFailedCallLeavesTheEarlierFileAndNoTemporary) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("case.xml");
    FaultyOps counting(0, FaultyOps::Mode::Fail);
    ASSERT_FALSE(kb::writeFileDurably(path, after, counting));
    ASSERT_GT(counting.calls, 4);
    for (int at = 1; at <= counting.calls; ++at) {
        for (auto mode : {FaultyOps::Mode::Fail, FaultyOps::Mode::Stop}) {
            ASSERT_TRUE(QFile::remove(path));
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write(before);
            earlier.close();
            FaultyOps ops(at, mode);
            if (mode == FaultyOps::Mode::Fail) {
                const std::optional<QString> failed = kb::writeFileDurably(path, after, ops);
                ASSERT_TRUE(failed) << at;
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"case.xml"}) << at;
            } else {
                EXPECT_THROW(kb::writeFileDurably(path, after, ops), Stopped) << at;
            }
            // A kill between the rename and the folder sync may already show the new file; never
            // anything in between.
            const QByteArray now = test::fileBytes(path);
            EXPECT_TRUE(now == before || (mode == FaultyOps::Mode::Stop && now == after))
                << at << now.toStdString();
            // The next save over a cut-off one works and leaves no temporary behind.
            ASSERT_FALSE(kb::writeFileDurably(path, after));
            EXPECT_EQ(test::fileBytes(path), after);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"case.xml"}) << at;
        }
    }
}

TEST(DurableFile, RefusesWhatIsNotAFolderOrARegularFile) {
    QTemporaryDir dir;
    const QString fifo = QDir(dir.path()).filePath("fifo.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile plain(QDir(dir.path()).filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {QDir(dir.path()).filePath("missing/case.xml"), "does not exist"},
        {QDir(dir.path()).filePath("plain/case.xml"), "does not exist"},
        {fifo, "not a regular file"},
        {dir.path(), "not a regular file"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> failed = kb::writeFileDurably(c.path, after);
        ASSERT_TRUE(failed) << c.path.toStdString();
        EXPECT_TRUE(failed->contains(QLatin1String(c.reason))) << failed->toStdString();
    }
    EXPECT_EQ(*kb::notARegularFile(fifo), "it is not a regular file");
    EXPECT_EQ(*kb::notARegularFile(dir.path()), "it is a folder");
    EXPECT_FALSE(kb::notARegularFile(plain.fileName()));
}
