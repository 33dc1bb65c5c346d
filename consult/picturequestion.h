#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace zembro::kb {
class RunState;
}

namespace zembro::consult {

struct PictureRequest {
    int argument = 0;     // NRS asked
    QString name;         // its SYMPE
    bool present = false; // the hidden disease has it: a positive picture
    bool detail = false;  // reached as a child of a group question
    int disease = 0;      // case_nrz
    bool counts = true;   // false: judged and said, but the counters stay
};

struct PictureAnswer {
    int nrs = 0;
    QString name;
};

// One picture question: the student says what a picture of the asked argument
// shows. Named apart from PictureQuestion of picturelookup.h, the lookup's own description of
// the question.
class PictureQuiz {
public:
    // Decides at creation whether a picture is shown: the subject, the path (drawn with
    // run.random() where the tables offer several), the stored picture drawn from the pictures
    // database (run.pictures(), beside the open knowledge base) and decoded with `decodes`.
    // Says 254 + name + 255/256 when no picture applies, "missing pic sql/path:" + statement
    // when none is stored or the drawn one does not decode.
    PictureQuiz(kb::RunState &run, const PictureRequest &request,
                const std::function<bool(const QByteArray &)> &decodes);

    bool shown() const { return m_shown; }
    // A picture applied (no 254), though it may not be shown: none stored, or not decoding.
    bool applies() const { return !m_path.isEmpty(); }
    QString storedPath() const { return m_storedPath; } // PAD of the picture drawn
    const QByteArray &data() const { return m_data; }
    const PictureRequest &request() const { return m_request; }
    const std::vector<PictureAnswer> &answers() const { return m_answers; } // in list order
    std::vector<int> rightAnswers() const;                                  // NRS counted right

    enum class Outcome { Open, Right, Wrong }; // Wrong: wrong and not tried again
    // The student's answer (OK or double click): 238 and IntImCor + 1, or 237 try again? Yes
    // keeps the question open and counts nothing; no counts IntImNotCor + 1 and says 445 with
    // the right answer's name.
    Outcome answer(int nrs);
    // STOP: the question ends unanswered, nothing counted.
    void stop() { m_stopped = true; }
    Outcome outcome() const { return m_outcome; }
    bool stopped() const { return m_stopped; }

private:
    bool choosePath();
    void readAnswers();
    bool loadPicture();
    bool isRight(int nrs) const;
    void count(const char *counter);

    kb::RunState &m_run;
    PictureRequest m_request;
    QString m_path;
    int m_negativeAnswer = 0; // 3000, 3001 or 3002 for a negative picture
    int m_stoolCode = 0;      // 2000 + NUMEROR of the stool look-alike shown
    int m_group = 0;          // the group a detail belongs to
    std::vector<PictureAnswer> m_answers;
    QString m_storedPath;
    QByteArray m_data;
    bool m_shown = false;
    bool m_stopped = false;
    Outcome m_outcome = Outcome::Open;
};

// The zoom window's scale for the chosen radio button: 1, 1.5 and 2 for 50, 75 and 100 %.
double zoomFactor(int percent);

} // namespace zembro::consult
