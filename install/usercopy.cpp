#include "install/usercopy.h"

#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/error.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <sqlite3.h>

namespace zembro::install {

namespace {

const QString knowledgeName = QStringLiteral("ZEMBRO_VII.IB");
const QString pictureName = QStringLiteral("IMAGES_VII.IB");
const QStringList sideSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm")};

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The log and shared memory of a base belong to that file alone: a log left beside a new file
// would be replayed into it.
void removeSideFiles(const QString &file) {
    for (const QString &suffix : sideSuffixes)
        QFile::remove(file + suffix);
}

// A temporary name of this process's own: two runs starting at once never write into one file.
QString temporaryName(const QString &file) {
    return file + S(".part-") + QString::number(QCoreApplication::applicationPid());
}

// Replaces target in one step, so a killed run leaves the old file or the new one.
bool renameOver(const QString &from, const QString &to, QString &why) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    if (error)
        why = QString::fromStdString(error.message());
    return !error;
}

} // namespace

UserCopy::UserCopy(Folders folders, QDateTime now)
    : m_folders(std::move(folders)), m_shipped(QDir::cleanPath(m_folders.program + S("/../share/zembro"))),
      m_now(std::move(now)) {}

Folders UserCopy::standardFolders(const QString &programDir) {
    return {programDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

void UserCopy::setApplicationIdentity() {
    QCoreApplication::setOrganizationName(S("Zembro"));
    QCoreApplication::setApplicationName(S("zembro"));
}

int UserCopy::edition(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return -1;
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(header[i])); };
    // The header keeps user_version big-endian at offset 60.
    return static_cast<int>(byte(60) << 24 | byte(61) << 16 | byte(62) << 8 | byte(63));
}

Placement UserCopy::place() {
    Placement p;
    const QDir program(m_folders.program);
    const QString beside = program.filePath(knowledgeName);
    const QString shipped = QDir(m_shipped).filePath(knowledgeName);
    if (QFileInfo::exists(beside) || !QFileInfo::exists(shipped)) {
        // Portable: the files beside the program, used in place (a missing one is refused later).
        p.knowledgeBase = beside;
        p.folder = program.absolutePath();
        p.saveFolder = p.folder;
        return p;
    }
    p.installed = true;
    p.folder = QDir(m_folders.userData).absolutePath();
    p.knowledgeBase = QDir(p.folder).filePath(knowledgeName);
    p.saveFolder = QDir(m_folders.documents).filePath(S("Zembro"));
    if (!QDir().mkpath(p.folder)) {
        p.failure = S("The folder ") + p.folder + S(" for your copy of the knowledge base cannot be created");
        return p;
    }
    bool picturesToo = !QFileInfo::exists(QDir(p.folder).filePath(pictureName));
    if (!QFileInfo::exists(p.knowledgeBase)) {
        picturesToo = copyShipped(knowledgeName, p.failure);
    } else if (damaged(p.knowledgeBase)) {
        const QString aside = setAside(p.knowledgeBase);
        if (aside.isEmpty()) {
            p.failure = S("Your copy of the knowledge base ") + p.knowledgeBase +
                        S(" is damaged and cannot be set aside");
            return p;
        }
        if (copyShipped(knowledgeName, p.failure))
            p.messages << S("Your copy of the knowledge base ") + p.knowledgeBase +
                              S(" was damaged: it was set aside as ") + aside +
                              S(" and replaced by a copy of ") + shipped;
    } else if (const int userEdition = edition(p.knowledgeBase), shippedEdition = edition(shipped);
               shippedEdition > userEdition) {
        picturesToo = replaceWithNewer(p.knowledgeBase, p.failure);
        if (picturesToo)
            p.messages << S("Your copy of the knowledge base ") + p.knowledgeBase +
                              S(" was replaced by the newer one installed (edition ") +
                              QString::number(shippedEdition) + S(", yours was ") +
                              QString::number(userEdition) + S("); your language and region were kept");
    }
    if (p.failure.isEmpty() && picturesToo)
        copyShipped(pictureName, p.failure);
    return p;
}

// A copy that the engine cannot open, or whose pages do not check out, would lose diagnoses.
bool UserCopy::damaged(const QString &file) const {
    if (edition(file) < 0)
        return true;
    try {
        kb::Connection db = kb::Connection::open(QFile::encodeName(file).toStdString());
        // A log a killed run left stays as it is: the run merges it once the copy is accepted.
        if (QFileInfo::exists(file + S("-wal")))
            sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        kb::Statement check(db, "PRAGMA integrity_check");
        return !check.step() || check.columnText(0) != "ok";
    } catch (const kb::Error &) {
        return true;
    }
}

// Copies a shipped file under a temporary name, makes it the user's own (the installed files
// are read-only), then puts it in place.
bool UserCopy::copyShipped(const QString &name, QString &failure) const {
    const QString from = QDir(m_shipped).filePath(name);
    const QString to = QDir(m_folders.userData).filePath(name);
    const QString part = temporaryName(to);
    QString why;
    QFile::remove(part);
    removeSideFiles(part);
    QFile source(from);
    if (!source.copy(part))
        why = source.errorString();
    else if (!QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        why = S("cannot make it writable");
    else if (removeSideFiles(to); renameOver(part, to, why))
        return true;
    QFile::remove(part);
    failure = S("The knowledge base could not be copied from ") + from + S(" to ") + to + S(": ") + why;
    return false;
}

// The user's copy is of an older edition: a new copy takes the language and region stored in
// it before it replaces it.
bool UserCopy::replaceWithNewer(const QString &userBase, QString &failure) const {
    kb::SetupChoice choice;
    {
        kb::RecordingMessages messages;
        kb::DataModule dm(messages);
        try {
            dm.attach(kb::Connection::open(QFile::encodeName(userBase).toStdString()));
            choice = kb::readStoredChoice(dm);
        } catch (const kb::Error &) {
            // Nothing readable to carry over: the new copy keeps its own defaults.
        }
    }
    const QString part = temporaryName(userBase);
    QString why;
    QFile::remove(part);
    removeSideFiles(part);
    QFile source(QDir(m_shipped).filePath(knowledgeName));
    if (!source.copy(part)) {
        why = source.errorString();
    } else if (!QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        why = S("cannot make it writable");
    } else {
        kb::RecordingMessages messages;
        {
            kb::DataModule dm(messages);
            try {
                dm.attach(kb::Connection::open(QFile::encodeName(part).toStdString()));
                kb::Settings settings;
                kb::readLimits(dm, settings);
                kb::confirmSetup(dm, settings, choice);
            } catch (const kb::Error &e) {
                messages.databaseError(QString::fromUtf8(e.what()));
            }
        }
        why = messages.databaseErrors().join(S("; "));
        if (why.isEmpty() && (removeSideFiles(userBase), renameOver(part, userBase, why)))
            return true;
    }
    QFile::remove(part);
    removeSideFiles(part);
    failure =
        S("The knowledge base ") + userBase + S(" could not be replaced by the newer one installed: ") + why;
    return false;
}

// Renames a damaged copy, with its log, under a name that tells when it was set aside.
QString UserCopy::setAside(const QString &file) const {
    const QFileInfo info(file);
    const QString stem = info.dir().filePath(info.completeBaseName() + S(".damaged-") +
                                             m_now.toString(S("yyyy-MM-dd-HHmmss")));
    QString aside = stem + S(".") + info.suffix();
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + S("-") + QString::number(n) + S(".") + info.suffix();
    QString why;
    if (!renameOver(file, aside, why))
        return {};
    for (const QString &suffix : sideSuffixes)
        if (QFileInfo::exists(file + suffix))
            renameOver(file + suffix, aside + suffix, why);
    return aside;
}

} // namespace zembro::install
