/*
 * Implements the durable write with POSIX calls behind FileOps. A temporary file named after the
 * target plus ".saving" is created exclusively and filled by a loop that handles partial writes.
 * It is then fsynced, closed, renamed over the target, and the folder is fsynced. Any failure
 * before the rename closes and removes the temporary file and returns a reason built from errno.
 * notARegularFile uses stat, which follows links, while writeFileDurably checks the target with
 * lstat, so a symbolic link at the target is refused.
 */
#include "kb/durablefile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zembro::kb {

int FileOps::create(const QByteArray &path) {
    // O_EXCL fails if anything already has this name, so the call never writes through an existing
    // file or link; 0644 is reduced by the umask.
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool FileOps::write(int fd, const char *data, qint64 size, qint64 &written) {
    // May write fewer bytes than asked; written reports how many, and the caller loops for the
    // rest.
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0)
        return false;
    written = n;
    return true;
}

bool FileOps::sync(int fd) {
    return ::fsync(fd) == 0;
}

bool FileOps::close(int fd) {
    return ::close(fd) == 0;
}

bool FileOps::rename(const QByteArray &from, const QByteArray &to) {
    return ::rename(from.constData(), to.constData()) == 0;
}

bool FileOps::syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The descriptor is closed whether or not fsync succeeded.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void FileOps::remove(const QByteArray &path) {
    ::unlink(path.constData());
}

namespace {

QString systemError(const char *what) {
    // Must run straight after the failing call, before anything else can change errno.
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::optional<QString> notARegularFile(const QString &path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return systemError("cannot read it");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    return std::nullopt;
}

std::optional<QString> writeFileDurably(const QString &path, const QByteArray &bytes, FileOps &ops) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("the folder ") + folder + QStringLiteral(" does not exist");
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("it exists and is not a regular file");

    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray temporary = finalName + ".saving";
    // Needed because create uses O_EXCL and would fail on a leftover file.
    ops.remove(temporary); // left by an earlier save that was cut off
    const int fd = ops.create(temporary);
    if (fd < 0)
        return systemError("cannot create the file");
    const auto fail = [&](const char *what, bool open) {
        // The reason is taken first, because the close and remove below may overwrite errno.
        const QString reason = systemError(what);
        if (open)
            ops.close(fd);
        ops.remove(temporary);
        return reason;
    };
    for (qint64 done = 0; done < bytes.size();) {
        qint64 written = 0;
        if (!ops.write(fd, bytes.constData() + done, bytes.size() - done, written))
            return fail("cannot write", true);
        // A write that reports 0 bytes would loop forever, so it is treated as a full disk and the
        // message gives that reason.
        if (written <= 0) {
            errno = ENOSPC;
            return fail("cannot write", true);
        }
        done += written;
    }
    if (!ops.sync(fd))
        return fail("cannot write it to the disk", true);
    // After a failed close the descriptor is not closed a second time.
    if (!ops.close(fd))
        return fail("cannot close", false);
    // The temporary file sits in the target's own folder, so the rename stays on one file system
    // and replaces the target in one step.
    if (!ops.rename(temporary, finalName))
        return fail("cannot replace the file", false);
    // The rename is done; a folder that cannot be synced still holds one whole file.
    ops.syncFolder(QFile::encodeName(folder));
    return std::nullopt;
}

std::optional<QString> writeFileDurably(const QString &path, const QByteArray &bytes) {
    // The default FileOps makes the real system calls.
    FileOps ops;
    return writeFileDurably(path, bytes, ops);
}

} // namespace zembro::kb
