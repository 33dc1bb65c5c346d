#include "shell/startup.h"

#include "kb/datamodule.h"
#include "kb/durablefile.h"
#include "kb/error.h"
#include "kb/processlock.h"
#include "kb/schema.h"
#include "kb/statement.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

namespace zembro::shell {

namespace {

QString connectFailure(const QString &engineMessage) {
    return QString::fromLatin1(kb::Error::className) + QStringLiteral(" with message : \n\r") + engineMessage;
}

// Where another copy of the program may be the cause, the message says what to do about it.
QString heldFailure(const QString &engineMessage) {
    return connectFailure(engineMessage) + QStringLiteral("\n\r\n\r\n\r") + alreadyRunningHint;
}

} // namespace

std::optional<QString> openKnowledgeBase(kb::DataModule &dm, const QString &path, kb::ProcessLock &lock) {
    const std::string file = path.toStdString();
    switch (lock.acquire(file)) {
    case kb::ProcessLock::Result::Missing:
        return connectFailure(QStringLiteral("unable to open database file ") + path);
    case kb::ProcessLock::Result::NotAFile:
        return connectFailure(QStringLiteral("database ") + path + QStringLiteral(" is not a regular file"));
    case kb::ProcessLock::Result::Busy:
        return heldFailure(QStringLiteral("database ") + path +
                           QStringLiteral(" is in use by another program"));
    case kb::ProcessLock::Result::Locked:
        break;
    }
    // A file or folder the run may not write would be opened read-only and leave journal
    // files behind: refuse it before the engine touches it.
    const QFileInfo info(path);
    if (::access(file.c_str(), R_OK | W_OK) != 0 ||
        ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK) != 0)
        return connectFailure(QStringLiteral("database ") + path + QStringLiteral(" may not be written"));
    // The engine would open a FIFO or a folder in the log's or the shared memory's place (and
    // replace the one, leave an empty log beside the other): refuse before it touches anything.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (QFileInfo(side).exists() || QFileInfo(side).isSymLink())
            if (const std::optional<QString> why = kb::notARegularFile(side))
                return connectFailure(QStringLiteral("database ") + path + QStringLiteral(": ") + side +
                                      QStringLiteral(" is not a regular file"));
    }
    // A log a killed run left beside the file holds committed work. Closing a refused
    // connection would merge it into the file, even into one found damaged: keep it as it is.
    const bool logLeftBehind = QFileInfo::exists(path + QStringLiteral("-wal"));
    try {
        kb::Connection db = kb::Connection::open(file);
        if (logLeftBehind)
            sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Reading the catalogue is what tells a database from any other file.
        kb::Statement(db, "SELECT count(*) FROM sqlite_master").step();
        if (sqlite3_db_readonly(db.handle(), "main") != 0)
            return connectFailure(QStringLiteral("database ") + path + QStringLiteral(" may not be written"));
        // A write transaction, rolled back at once, proves no other process holds the file for
        // writing; the connection's busy timeout bounds the wait.
        try {
            kb::Transaction writeProbe(db);
        } catch (const kb::Error &e) {
            const bool busy = e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED;
            return busy ? heldFailure(QStringLiteral("database ") + path +
                                      QStringLiteral(" is held for writing by another program"))
                        : connectFailure(QString::fromUtf8(e.what()));
        }
        // A damaged or cut-off copy would silently lose diagnoses; a damaged index would give
        // other numbers than its table, which only the full check compares.
        std::string verdict = "no answer";
        if (kb::Statement check(db, "PRAGMA integrity_check(1)"); check.step())
            verdict = check.columnText(0);
        if (verdict != "ok")
            return connectFailure(QStringLiteral("database ") + path + QStringLiteral(" is damaged: ") +
                                  QString::fromStdString(verdict));
        // Every table and column the program reads must be there: any other SQLite file, or an
        // empty one, is refused here rather than failing in every statement later.
        const QStringList missing = kb::missingFromKnowledgeSchema(db);
        if (missing == QStringList{QStringLiteral("BMP_REF")})
            return outdatedKnowledgeBase;
        if (!missing.isEmpty())
            return connectFailure(QStringLiteral("database ") + path +
                                  QStringLiteral(" is not a Zembro knowledge base (it lacks ") +
                                  missing.mid(0, 5).join(QStringLiteral(", ")) +
                                  (missing.size() > 5 ? QStringLiteral(", ...)") : QStringLiteral(")")));
        db.exec("PRAGMA synchronous = NORMAL");
        dm.attach(std::move(db));
    } catch (const kb::Error &e) {
        return connectFailure(QString::fromUtf8(e.what()));
    }
    // Accepted: the run's close merges the log as usual.
    sqlite3_db_config(dm.connection().handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

void resetForNewRun(kb::DataModule &dm) {
    dm.execute(QStringLiteral("UPDATE imputdatabv SET Buget= 0, NumCon=0,DiagCor=0,DIntel=0,DNotIntel=0,"
                              "IntImCor=0,IntImNotCor=0,SG=0,SB=0"));
    for (const char *view : {"myview5", "myview4", "myview3", "myview2", "myview1", "myview", "Elencomalcgui",
                             "quidata1", "quidata2", "workview2", "workview", "view_work", "args_view",
                             "work_view3", "work_view2", "work_view"})
        dm.dropView(QString::fromLatin1(view));
}

} // namespace zembro::shell
