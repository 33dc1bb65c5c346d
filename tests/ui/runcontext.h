#pragma once
#include "app/context.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "shell/settings.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>

// What the windows of a run share, over a copy of the compiled knowledge base, with every
// message recorded.
struct RunContext {
    QTemporaryDir dir;
    zembro::kb::RecordingMessages messages;
    zembro::kb::DataModule dm{messages};
    zembro::shell::Settings settings;
    Context context{dm, settings, messages, {}, {}};

    RunContext() { zembro::test::copyCompiledKb(dir.path()); }
    QString kbPath() const { return dir.filePath(QStringLiteral("ZEMBRO_VII.IB")); }
};
