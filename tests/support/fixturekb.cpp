/*
 * Builds the knowledge-base files the logic tests use and attaches them to KbTest's data module.
 * makeFixtureKb creates a fresh base in write-ahead-log mode, with the schema and the given
 * statements in one committed transaction. copyCompiledKb copies the base built into the binary
 * folder. attachCompiled then reads the limits and confirms the language and region setup.
 */
#include "support/fixturekb.h"

#include "kb/connection.h"
#include "kb/languagesetup.h"
#include "kb/schema.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zembro::test {

QString makeFixtureKb(const QString &dir, std::initializer_list<const char *> statements) {
    const QString path = QDir(dir).filePath(QStringLiteral("ZEMBRO_VII.IB"));
    kb::Connection db = kb::Connection::open(path.toStdString(), kb::Connection::Mode::Create);
    db.exec("PRAGMA journal_mode = WAL");
    kb::Transaction transaction(db);
    kb::createKnowledgeSchema(db);
    for (const char *statement : statements)
        db.exec(statement);
    transaction.commit();
    return path;
}

QString copyCompiledKb(const QString &dir) {
    const QString target = QDir(dir).filePath(QStringLiteral("ZEMBRO_VII.IB"));
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEMBRO_BIN_DIR "/ZEMBRO_VII.IB"), target));
    // Owner read and write only, whatever permissions the copy kept, so the tests can change the
    // base.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void KbTest::attachFixture(std::initializer_list<const char *> statements) {
    // ASSERT_TRUE in a void helper returns from this helper only; the test goes on unless it
    // checks HasFatalFailure.
    ASSERT_TRUE(dir.isValid());
    dm.attach(kb::Connection::open(makeFixtureKb(dir.path(), statements).toStdString()));
}

void KbTest::attachCompiled(int language, int region) {
    ASSERT_TRUE(dir.isValid());
    dm.attach(kb::Connection::open(copyCompiledKb(dir.path()).toStdString()));
    kb::readLimits(dm, settings);
    ASSERT_TRUE(kb::confirmSetup(dm, settings, {language, region, false}));
}

} // namespace zembro::test
