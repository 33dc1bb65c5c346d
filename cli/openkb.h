#pragma once
#include "kb/languagesetup.h"
#include "kb/processlock.h"
#include "kb/recordingmessages.h"
#include "kb/runstate.h"
#include "shell/startup.h"

#include <QFileInfo>
#include <optional>

namespace zembro::cli {

// The run as the desktop program holds it, the knowledge base locked, checked, connected.
struct OpenKb {
    kb::RecordingMessages messages;
    kb::RunState run{messages};
    kb::ProcessLock lock;

    std::optional<QString> open(const QString &path) {
        run.setFolder(QFileInfo(path).absolutePath());
        return shell::openKnowledgeBase(run.dm(), path, lock);
    }

    // The language and region setup stored, into the run's settings: the active tables
    // already hold them.
    void applyStoredChoice() {
        const kb::SetupChoice stored = kb::readStoredChoice(run.dm());
        kb::selectLanguage(run.settings(), stored.language);
        kb::selectRegion(run.settings(), stored.region);
    }
};

} // namespace zembro::cli
