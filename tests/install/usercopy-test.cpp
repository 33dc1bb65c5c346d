#include "install/usercopy.h"
#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/statement.h"
#include "support/fixturekb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zembro;

namespace {

// Both compiled bases keep these file names wherever they are placed, so the tests can build every
// expected path from them.
const QString kbName = QStringLiteral("ZEMBRO_VII.IB");
const QString picturesName = QStringLiteral("IMAGES_VII.IB");

// An installed tree (prefix/bin, prefix/share/zembro holding the compiled bases) and one user's
// data and documents folders, all under a temporary folder.
class UserCopyTest : public testing::Test {
protected:
    // The program folder is left without a base, so place() copies into the user folder unless a
    // test first puts a base beside the program.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(shipped()));
        ASSERT_TRUE(QDir().mkpath(program()));
        for (const QString &name : {kbName, picturesName})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBRO_BIN_DIR "/") + name, shippedFile(name)));
    }

    QString program() const { return root.filePath(QStringLiteral("usr/bin")); }
    QString shipped() const { return root.filePath(QStringLiteral("usr/share/zembro")); }
    QString shippedFile(const QString &name) const { return QDir(shipped()).filePath(name); }
    // The user parameter lets a second user be placed under the same root without changing the
    // other helpers.
    QString data(const QString &user = QStringLiteral("ann")) const {
        return root.filePath(QStringLiteral("home/") + user + QStringLiteral("/.local/share/Zembro/zembro"));
    }
    QString documents() const { return root.filePath(QStringLiteral("home/ann/Documents")); }
    QString userFile(const QString &name = kbName) const { return QDir(data()).filePath(name); }

    // The time is fixed, so the dated name given to a set-aside damaged copy is the same on every
    // run.
    install::Placement place(const QString &user = QStringLiteral("ann")) {
        return install::UserCopy({program(), data(user), documents()},
                                 QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)))
            .place();
    }

    // What setup stores and the active tables hold, read back from a base.
    static std::pair<QString, QString> storedChoice(const QString &path) {
        // The stored choice holds indexes; passing them through selectLanguage and selectRegion
        // turns them into the codes, such as "IT" and "P_ASIA", that the tests compare.
        kb::RecordingMessages messages;
        kb::DataModule dm(messages);
        dm.attach(kb::Connection::open(path.toStdString()));
        const kb::SetupChoice c = kb::readStoredChoice(dm);
        kb::Settings s;
        kb::selectLanguage(s, c.language);
        kb::selectRegion(s, c.region);
        return {s.str_str, s.p_str};
    }

    // Limits are read into the settings before confirmSetup. The last field of the choice is the
    // nurse flag, left off here.
    static void setUp(const QString &path, const QString &language, const QString &region) {
        kb::RecordingMessages messages;
        kb::DataModule dm(messages);
        dm.attach(kb::Connection::open(path.toStdString()));
        kb::Settings settings;
        kb::readLimits(dm, settings);
        ASSERT_TRUE(
            kb::confirmSetup(dm, settings, {kb::languageIndex(language), kb::regionIndex(region), false}));
    }

    // Raising user_version on the installed base makes it look like a newer edition than the
    // user's copy.
    static void stamp(const QString &path, int edition) {
        kb::Connection db = kb::Connection::open(path.toStdString());
        db.exec("PRAGMA user_version = " + std::to_string(edition));
    }

    // Every path the tests use lies under this folder, which is removed together with the fixture.
    QTemporaryDir root;
};

// A base beside the program wins over the installed ones: nothing is copied and no user data
// folder is created.
TEST_F(UserCopyTest, BaseBesideTheProgramIsUsedInPlace) {
    ASSERT_TRUE(QFile::copy(shippedFile(kbName), QDir(program()).filePath(kbName)));
    const install::Placement p = place();
    EXPECT_FALSE(p.installed);
    EXPECT_EQ(p.knowledgeBase, QDir(program()).filePath(kbName));
    EXPECT_EQ(p.folder, program());
    EXPECT_EQ(p.saveFolder, program());
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data()));
}

// The installed files are made read-only, so the test shows the copies get their own write
// permission instead of inheriting the installed one.
TEST_F(UserCopyTest, FirstStartCopiesBothBasesAsTheUsersOwn) {
    const QByteArray shippedBytes = test::fileBytes(shippedFile(kbName));
    // The installed files are read-only; the copy must still be the user's to write.
    for (const QString &name : {kbName, picturesName})
        QFile::setPermissions(shippedFile(name), QFileDevice::ReadOwner | QFileDevice::ReadOther);

    const install::Placement p = place();
    EXPECT_TRUE(p.installed);
    EXPECT_TRUE(p.failure.isEmpty()) << p.failure.toStdString();
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_EQ(p.knowledgeBase, userFile());
    EXPECT_EQ(p.folder, data());
    EXPECT_EQ(p.saveFolder, QDir(documents()).filePath(QStringLiteral("Zembro")));
    // The save folder is only named here; it must not exist yet.
    EXPECT_FALSE(QFileInfo::exists(p.saveFolder)) << "made only when a consultation is saved";
    for (const QString &name : {kbName, picturesName}) {
        EXPECT_EQ(test::fileBytes(userFile(name)), test::fileBytes(shippedFile(name)));
        EXPECT_TRUE(QFileInfo(userFile(name)).isWritable());
    }
    EXPECT_EQ(test::fileBytes(shippedFile(kbName)), shippedBytes);
    // entryList sorts by name, so the pictures base comes before the knowledge base.
    EXPECT_EQ(QDir(data()).entryList(QDir::Files), (QStringList{picturesName, kbName}));

    // Another user gets a copy of their own.
    EXPECT_EQ(place(QStringLiteral("bob")).knowledgeBase,
              root.filePath(QStringLiteral("home/bob/.local/share/Zembro/zembro/")) + kbName);
}

// A second placement at the same edition must leave the copy byte for byte as the user's setup
// left it.
TEST_F(UserCopyTest, ACopyOfTheSameEditionIsKeptWithTheUsersChoice) {
    place();
    setUp(userFile(), QStringLiteral("IT"), QStringLiteral("P_ASIA"));
    const QByteArray mine = test::fileBytes(userFile());
    const install::Placement p = place();
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_EQ(test::fileBytes(userFile()), mine);
    EXPECT_EQ(storedChoice(userFile()), std::make_pair(QStringLiteral("IT"), QStringLiteral("P_ASIA")));
}

// Stamping the installed base one edition higher forces a replacement. The test expects one
// message naming the user's file, the new edition in the copy, and the earlier language and region
// carried over.
TEST_F(UserCopyTest, ANewerInstalledBaseReplacesTheCopyKeepingLanguageAndRegion) {
    place();
    setUp(userFile(), QStringLiteral("GE"), QStringLiteral("P_TRAVEL"));
    const int edition = install::UserCopy::edition(shippedFile(kbName));
    ASSERT_GE(edition, 1) << "the compiler stamps the edition";
    stamp(shippedFile(kbName), edition + 1);

    const install::Placement p = place();
    ASSERT_TRUE(p.failure.isEmpty()) << p.failure.toStdString();
    ASSERT_EQ(p.messages.size(), 1);
    EXPECT_TRUE(p.messages[0].contains(userFile())) << p.messages[0].toStdString();
    EXPECT_EQ(install::UserCopy::edition(userFile()), edition + 1);
    EXPECT_EQ(QDir(data()).entryList(QDir::Files), (QStringList{picturesName, kbName}))
        << "no temporary left";
    EXPECT_EQ(storedChoice(userFile()), std::make_pair(QStringLiteral("GE"), QStringLiteral("P_TRAVEL")));
    // The active tables were rebuilt for that choice, as setup would.
    kb::Connection db = kb::Connection::open(userFile().toStdString());
    // GE selects the ziekd column of linguediag, so a count above zero with no differing names
    // shows the diag table was filled in German for every row.
    kb::Statement names(db,
                        "SELECT count(*), sum(d.zieke <> l.ziekd) FROM diag d JOIN linguediag l USING (nrz)");
    ASSERT_TRUE(names.step());
    EXPECT_GT(names.columnInt(0), 0);
    EXPECT_EQ(names.columnInt(1), 0);
}

// Each damage runs from a fresh copy: a file that is not a database, a file cut to a third of its
// size, and a run of overwritten pages.
TEST_F(UserCopyTest, ADamagedCopyIsSetAsideUnderADatedNameAndReplaced) {
    const std::vector<std::pair<const char *, std::function<void(const QString &)>>> damages{
        {"not a database",
         [](const QString &f) {
             QFile file(f);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write("hello");
         }},
        {"cut off", [](const QString &f) { QFile(f).resize(QFileInfo(f).size() / 3); }},
        {"a page overwritten",
         [](const QString &f) {
             QFile file(f);
             file.open(QIODevice::ReadWrite);
             // Eight 4096-byte pages are overwritten, starting 20 pages into the file.
             file.seek(4096 * 20);
             file.write(QByteArray(4096 * 8, '\x5a'));
         }},
    };
    for (const auto &[what, damage] : damages) {
        SCOPED_TRACE(what);
        // Clearing the folder removes the copy and the set-aside file left by the previous round,
        // so each damage is checked alone.
        QDir(data()).removeRecursively();
        place();
        const QByteArray fresh = test::fileBytes(userFile());
        damage(userFile());
        const QByteArray damaged = test::fileBytes(userFile());

        const install::Placement p = place();
        // The expected name keeps the stem and extension and inserts "damaged-" with the fixed
        // time from place(), down to the second.
        const QString aside =
            QDir(data()).filePath(QStringLiteral("ZEMBRO_VII.damaged-2026-03-14-092653.IB"));
        ASSERT_TRUE(p.failure.isEmpty()) << p.failure.toStdString();
        EXPECT_EQ(test::fileBytes(aside), damaged);
        EXPECT_EQ(test::fileBytes(userFile()), fresh);
        ASSERT_EQ(p.messages.size(), 1);
        EXPECT_TRUE(p.messages[0].contains(aside) && p.messages[0].contains(userFile()))
            << p.messages[0].toStdString();
    }
}

// A plain file where the data folder should be makes the folder impossible to create, and the
// failure must name that path.
TEST_F(UserCopyTest, AUserFolderThatCannotBeMadeStopsTheRun) {
    QDir().mkpath(QFileInfo(data()).absolutePath());
    QFile blocker(data());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    const install::Placement p = place();
    EXPECT_TRUE(p.failure.contains(data())) << p.failure.toStdString();
}

// edition() returns the stamped user_version, and -1 for a file that is not a database or does not
// exist.
TEST(UserCopyEdition, IsReadFromTheHeaderAndRefusesWhatIsNotADatabase) {
    QTemporaryDir dir;
    const QString kb = test::makeFixtureKb(dir.path(), {"PRAGMA user_version = 70003"});
    EXPECT_EQ(install::UserCopy::edition(kb), 70003);
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 200 bytes is more than the 100-byte SQLite header, so the -1 below comes from the content,
    // not from a short file.
    f.write(QByteArray(200, 'x'));
    f.close();
    EXPECT_EQ(install::UserCopy::edition(text), -1);
    EXPECT_EQ(install::UserCopy::edition(dir.filePath(QStringLiteral("missing"))), -1);
}

} // namespace
