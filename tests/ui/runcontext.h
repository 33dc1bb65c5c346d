#pragma once
#include "kb/recordingmessages.h"

#include "kb/languagesetup.h"
#include "kb/runstate.h"
#include "kb/settings.h"
#include "support/fixturekb.h"
#include "widgets/context.h"
#include <QFile>

#include <QFile>
#include <QTemporaryDir>

// What the windows of a run share, over a copy of the compiled knowledge base, with every
// message recorded.
struct RunContext {
    QTemporaryDir dir;
    zembro::kb::RecordingMessages messages;
    zembro::kb::RunState run{messages};
    zembro::kb::DataModule &dm = run.dm();
    zembro::kb::Settings &settings = run.settings();
    Context context{run, dm, settings, messages, {}, {}};

    RunContext() {
        zembro::test::copyCompiledKb(dir.path());
        // The pictures sit beside the knowledge base, as in the program's folder.
        QFile::copy(QStringLiteral(ZEMBRO_BIN_DIR "/IMAGES_VII.IB"),
                    dir.filePath(QStringLiteral("IMAGES_VII.IB")));
        run.setFolder(dir.path());
    }
    QString kbPath() const { return dir.filePath(QStringLiteral("ZEMBRO_VII.IB")); }

    // Connects the copy with English and Africa applied, as after a confirmed setup.
    void openAsSetUp() {
        dm.attach(zembro::kb::Connection::open(kbPath().toStdString()));
        zembro::kb::readLimits(dm, settings);
        zembro::kb::confirmSetup(dm, settings, {0, 0, false});
    }
};
