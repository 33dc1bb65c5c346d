#pragma once
#include "kbc/tsvtable.h"

#include <vector>

namespace zembro::kbc {

struct CompileResult {
    std::vector<SourceError> errors; // faults in the sources; nothing was written
    QString failure;                 // a failure while writing; nothing was left behind
    bool ok() const { return errors.empty() && failure.isEmpty(); }
};

// Compiles the knowledge folder into ZEMBRO_VII.IB and IMAGES_VII.IB in outDir. Each file is
// written under a temporary name and renamed at the end, so a failure never leaves a
// half-written database behind. Needs a QGuiApplication for the class pictures. The picture
// files come from pictureDir, or from sourceDir/pictures when it is empty.
CompileResult compileKnowledgeBase(const QString &sourceDir, const QString &outDir, const QString &pictureDir = {});

} // namespace zembro::kbc
