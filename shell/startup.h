#pragma once
#include <QString>
#include <optional>

namespace zembro::kb {
class DataModule;
class ProcessLock;
} // namespace zembro::kb

namespace zembro::shell {

inline const QString alreadyRunningHint =
    QStringLiteral("Please check if zembro was already running and restart it in that case");
inline const QString outdatedKnowledgeBase = QStringLiteral("table BMP_REF missing! Use last version of DB!");

// Takes the run's lock on the knowledge base, connects it and checks it is a database of the
// expected version. On success the data module holds the connection and nothing was written;
// otherwise returns the start-up message and the file is left untouched.
std::optional<QString> openKnowledgeBase(kb::DataModule &dm, const QString &path, kb::ProcessLock &lock);

// The start of every run: zero the tutor statistics and drop the views a previous run left.
void resetForNewRun(kb::DataModule &dm);

} // namespace zembro::shell
