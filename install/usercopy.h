#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zembro::install {

// The folders a run's files are looked up in.
struct Folders {
    QString program;   // the folder of the executable
    QString userData;  // the user's own data folder (QStandardPaths::AppDataLocation)
    QString documents; // the user's documents folder
};

// Where one run works, decided once before the knowledge base is opened.
struct Placement {
    QString knowledgeBase; // the file the run opens
    QString folder;        // the folder of that file, which also holds the picture base
    QString saveFolder;    // where consultations are saved by default
    bool installed = false;
    QStringList messages; // what the user must be told: a replaced or set-aside copy
    QString failure;      // not empty: the user's copy could not be made and the run must stop
};

// Decides which knowledge base a run uses, and keeps each user's copy of an installed one.
//
// Portable layout: the base beside the executable is used in place. Installed layout (the base
// in ../share/zembro/ from the executable): the shipped files are never written; each user
// works on a copy in their data folder, made on first start, replaced when the shipped base is
// of a newer edition (the language and region chosen are carried over), and set aside under a
// dated name when it is damaged.
class UserCopy {
public:
    explicit UserCopy(Folders folders, QDateTime now = QDateTime::currentDateTime());

    Placement place();

    // The folders of this user, from the standard locations of the platform.
    static Folders standardFolders(const QString &programDir);
    // Names the application, so that every program of the project shares one data folder.
    static void setApplicationIdentity();
    // The edition stamped into a knowledge base by the compiler (its PRAGMA user_version), read
    // from the file's header without opening it; -1 when the file is not a database.
    static int edition(const QString &file);

private:
    bool damaged(const QString &file) const;
    bool copyShipped(const QString &name, QString &failure) const;
    bool replaceWithNewer(const QString &userBase, QString &failure) const;
    QString setAside(const QString &file) const;

    Folders m_folders;
    QString m_shipped;
    QDateTime m_now;
};

} // namespace zembro::install
