#pragma once
#include "kb/recordingmessages.h"
#include "kb/runstate.h"

#include <QTemporaryDir>
#include <memory>

namespace zembro::test {

// A small knowledge base for the consultation, already set up for English, Africa, doctor
// level. Diagnoses: 1 Malaria (the three adult and child kinds, all courses), 2 Typhoid fever
// (baby only, acute only), 3 Crohn's disease (adult woman, chronic), 4 Amoebiasis (not
// startable, one first argument and no second), 5 Brucellosis (no patient kind), 6 Leprosy (not
// startable, no first argument). Arguments 1 to 7 are startable complaints;
// 136 excludes 6, 7 excludes the chronic course 8, 3 excludes 2, 1 implies 2, 1 may cause 4;
// group 20 has the children 27 and 117.
struct ConsultFixture {
    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::RunState run{messages};

    ConsultFixture();
    kb::DataModule &dm() { return run.dm(); }
    kb::Settings &settings() { return run.settings(); }
    QString kbPath() const;
    // The messages shown since the last call, and forget them.
    QStringList takeMessages();
};

} // namespace zembro::test
