#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace zembro::kb {

// The few file-system calls a durable write makes, behind a seam so that tests can fail or
// stop any one of them. Each returns false (and sets errno) on failure.
class FileOps {
public:
    virtual ~FileOps() = default;
    // Creates a new file for writing; -1 on failure.
    virtual int create(const QByteArray &path);
    virtual bool write(int fd, const char *data, qint64 size, qint64 &written);
    virtual bool sync(int fd);
    virtual bool close(int fd);
    virtual bool rename(const QByteArray &from, const QByteArray &to);
    virtual bool syncFolder(const QByteArray &folder);
    virtual void remove(const QByteArray &path);
};

// Writes bytes to path so that path holds either its earlier content or all of the new one:
// the bytes go to a temporary file beside it, every write is checked, the file is synced and
// closed, and only then renamed over path (and the folder synced). On failure the temporary
// file is removed, path is left as it was, and the reason is returned. A regular file only:
// anything else at path (a folder, a FIFO, a device) is refused before anything is written.
std::optional<QString> writeFileDurably(const QString &path, const QByteArray &bytes, FileOps &ops);
std::optional<QString> writeFileDurably(const QString &path, const QByteArray &bytes);

// Why path cannot be read as a regular file (missing, a folder, a FIFO, a device), or nothing.
// Checked before opening, so that a FIFO never blocks the reader.
std::optional<QString> notARegularFile(const QString &path);

} // namespace zembro::kb
