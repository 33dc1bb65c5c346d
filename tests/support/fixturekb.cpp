#include "support/fixturekb.h"

#include "kb/connection.h"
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
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEMBRO_BIN_DIR "/ZEMBRO_VII.IB"), target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace zembro::test
