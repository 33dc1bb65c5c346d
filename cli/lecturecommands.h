#pragma once
#include "cli/commands.h"

namespace zembro::cli {

// zembro-cli lecture --json (--diagnosis NRZ | --argument NRS): a detail list of the lecture
// browser with its pop-up texts.
int runLecture(const QStringList &words, const QString &kbPath, Streams io);

// zembro-cli patterns --json [--side NRZ] ITEM...: a fresh pattern search driven as its window
// drives it.
int runPatterns(const QStringList &words, const QString &kbPath, Streams io);

} // namespace zembro::cli
