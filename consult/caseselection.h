#pragma once
#include "consult/caselist.h"
#include "consult/caserecord.h"

#include <QString>

namespace zembro::kb {
class RunState;
}

namespace zembro::consult {

// What the case-selection window does besides showing its list: it draws a
// random case or reads back a saved consultation, and fills the case record for the windows
// that follow.
class CaseSelection {
public:
    CaseSelection(kb::RunState &run, CaseRecord &record);

    CaseList &list() { return m_list; }
    CaseRecord &record() { return m_record; }

    // The tutor chose the diagnosis: the start window fixes the rest.
    void choose() { m_record.case_mode = QStringLiteral("choose"); }
    // Draws a disease of the list and its whole start; false (after a message) when nothing
    // can be drawn, and no consultation follows.
    bool drawRandom();
    // Reads and checks a saved consultation, then puts its rows into SINTOMIS2 in one
    // transaction; false, after one message and with nothing changed, when the file is refused.
    bool load(const QString &path);
    // Back to the initial state after a consultation (or a cancelled file dialog).
    void finish();

private:
    kb::RunState &m_run;
    CaseRecord &m_record;
    CaseList m_list;
};

} // namespace zembro::consult
