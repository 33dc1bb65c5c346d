#pragma once
#include "kb/domain.h"
#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace zembro::kb {
class DataModule;
class RunState;
} // namespace zembro::kb

namespace zembro::consult {

class Consultation;

// What a picture question needs to know of the argument asked.
struct PictureAsk {
    int argument = 0;
    QString name;
    bool present = false; // the hidden disease has it: the finding itself is shown
    bool detail = false;  // reached as a child of a group question
    int disease = 0;      // the hidden disease
    bool counts = true;   // false when the question was answered before in this consultation
};

// The tutor's windows beyond yes/no and ok: modal windows in the program, a script on the
// command line, a recorder in tests.
class TutorDialogs {
public:
    virtual ~TutorDialogs() = default;
    // The diagnosis chooser; the diagnosis the student picked, or nullopt.
    virtual std::optional<kb::Diagnosis> chooseDiagnosis() = 0;
    // The explanation of a diagnosis at this point of the case.
    virtual void explain(const kb::Diagnosis &diagnosis) = 0;
    // The picture question; false when no picture could be shown.
    virtual bool askPicture(const PictureAsk &ask) = 0;
};

// The tutor of one consultation: judges every question, single or group, answers it as the
// hidden disease has it, charges it and enters it; or counts it as not intelligent and
// explains. Judges proposed diagnoses.
class Tutor {
public:
    Tutor(kb::RunState &run, Consultation &consultation, TutorDialogs &dialogs);

    enum class Question {
        Refused,        // already asked, in conflict with what is entered, or too many
        NotIntelligent, // counted, nothing charged or entered
        Cancelled,      // the student declined the charge: nothing entered or counted
        Answered,       // charged and entered
    };
    // A question from the right list: a group reveals its children, any other argument is
    // asked on its own.
    Question ask(int nrs);
    // A question from the power table: always a single argument.
    Question askFromPowerTable(int nrs);

    enum class Verdict {
        Implausible, // 537, the explanation offered
        BelowCutoff, // 214
        Threatened,  // 529: the strong arguments still to ask could bring it below its cutoff
        Right,       // 532
        Wrong,       // 213
    };
    Verdict propose(int nrz);

    bool pictureAsked() const { return m_pictureAsked; }
    // Whether a number names a group argument (a row of EXPANDS as its NRSEXP).
    bool isGroup(int nrs);

private:
    struct Child {
        int nrs = 0;
        QString name;
        bool hidden = false; // the hidden disease has it: to be revealed present
        bool handled = false;
    };

    // A question from the right list (where a group reveals its children) or the power table.
    Question question(int nrs, bool mayBeGroup);
    std::optional<Question> refusal(int nrs, const QString &name);
    Question single(int nrs, const QString &name);
    Question group(int nrs);
    Question notIntelligent();
    void enterPresentChild(const Child &kid);
    bool conflicts(const Child &kid);
    bool hasPicture(int nrs);
    void count(const char *column);
    void say(int number, const QString &name);
    QString currentColumn();
    // The diagnoses still alive: above about 1 % now, or holding every present argument. A
    // subquery comparing with ?2, which the statement binds to aliveLogOdds.
    QString aliveDiagnoses();
    int entered();

    kb::RunState &m_run;
    kb::DataModule &m_dm;
    Consultation &m_consultation;
    TutorDialogs &m_dialogs;
    bool m_questionPaid = false;
    // The questions answered in this consultation: asked again after a removal, they are
    // answered again but counted (DIntel, IntImCor) only the first time.
    std::set<int> m_answered;
    bool m_firstAsking = true;
    // A picture question was attempted since the last group question: later pictures only say
    // the answer. False at the start of every consultation.
    bool m_pictureAsked = false;
};

} // namespace zembro::consult
