#pragma once
#include "cli/commands.h"

#include <functional>

namespace zembro::cli {

// The consult command: a tutored consultation built as the windows build it (chosen, random or
// loaded), then the actions undo, save and stop, reported as JSON or text. usage reports a
// usage error and gives its exit status. save writes into --save-dir, else saveDir (created when
// needed), else the folder of the knowledge base.
int runConsult(const QStringList &words, const QString &kbPath, const QString &saveDir, Streams io,
               const std::function<int(const QString &)> &usage);

} // namespace zembro::cli
