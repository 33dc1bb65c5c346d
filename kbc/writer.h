#pragma once
#include "kbc/tsvtable.h"

#include <vector>

namespace zembro::kbc {

struct CompileResult {
    std::vector<SourceError> errors; // faults in the sources; nothing was written
    QString failure;                 // a failure while writing; nothing was left behind
    bool ok() const { return errors.empty() && failure.isEmpty(); }
};

// Compiles the knowledge folder into ZEMBRO_VII.IB and IMAGES_VII.IB in outDir. Both files are
// written under temporary names, synced and only then renamed, so a failure leaves both old
// files and a kill leaves no half-written database. Temporaries of an earlier compile that died
// are removed first, or, when it died between its two renames, put in place. Needs a
// QGuiApplication for the class pictures. The picture files come from pictureDir, which must
// exist, or from sourceDir/pictures (when present) if it is empty.
CompileResult compileKnowledgeBase(const QString &sourceDir, const QString &outDir,
                                   const QString &pictureDir = {});

} // namespace zembro::kbc
