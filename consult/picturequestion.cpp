/*
 * Runs one picture question from choice to verdict. The constructor calls choosePath, readAnswers
 * and loadPicture in that order. The path drawn in choosePath is what loadPicture queries. The
 * negative answer and stool code kept with that path, together with the group readAnswers looks
 * up, are what isRight later judges by. When no choice applies the constructor stops early, so the
 * answer list stays empty and applies() is false. answer() settles the question once, saying the
 * numbered messages and counting in imputdatabv unless the request says not to.
 */
#include "consult/picturequestion.h"

#include "consult/picturelookup.h"
#include "kb/datamodule.h"
#include "kb/runstate.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <algorithm>
#include <random>

namespace zembro::consult {

namespace {

using kb::S;

// A uniform draw from the run's generator; with a single candidate nothing is drawn, so a
// seeded run's later draws do not depend on fixed paths.
size_t draw(kb::RunState &run, size_t count) {
    // A count of 0 also returns 0 without drawing; both callers check for an empty list before
    // they draw.
    if (count < 2)
        return 0;
    return std::uniform_int_distribution<size_t>(0, count - 1)(run.random());
}

} // namespace

PictureQuiz::PictureQuiz(kb::RunState &run, const PictureRequest &request,
                         const std::function<bool(const QByteArray &)> &decodes)
    : m_run(run), m_request(request) {
    // No picture applies: the 254 message is already said, and m_path, the answers and m_shown
    // stay empty, which is what applies() and shown() report.
    if (!choosePath())
        return;
    readAnswers();
    // The && skips decodes when nothing was loaded, so a failed load and a picture that does not
    // decode both end in the same message.
    m_shown = loadPicture() && decodes(m_data);
    if (!m_shown)
        m_run.dm().messages().info(S("missing pic sql/path:") + picturesQuery(m_path));
}

bool PictureQuiz::choosePath() {
    kb::DataModule &dm = m_run.dm();
    const int bitmap = pictureCode(dm, m_request.argument);
    std::vector<PictureChoice> choices =
        pictureChoices(dm, {m_request.argument, bitmap, m_request.present, m_request.disease,
                            m_run.settings().cont_29, pictureSubject(dm)});
    // An empty path would match every stored picture: no picture, as for a missing one.
    std::erase_if(choices, [](const PictureChoice &c) { return c.path.trimmed().isEmpty(); });
    // The message ends in text 256 when the hidden disease has the argument and in text 255 when
    // it does not.
    if (choices.empty()) {
        dm.messages().okNumbered(254, dm.text(254) + S(" ") + m_request.name + S(" ") +
                                          dm.text(m_request.present ? 256 : 255));
        return false;
    }
    const PictureChoice &chosen = choices[draw(m_run, choices.size())];
    m_path = chosen.path;
    m_negativeAnswer = chosen.negativeAnswer;
    m_stoolCode = chosen.stoolCode;
    return true;
}

void PictureQuiz::readAnswers() {
    kb::DataModule &dm = m_run.dm();
    // Only a detail looks up a group; for any other argument m_group stays 0, so isRight can
    // recognise the stool examination only through the argument itself.
    if (m_request.detail)
        m_group =
            dm.query(S("SELECT nrsexp  FROM expands where nrsarg=?1")).bind(m_request.argument).scalar<int>();
    for (const kb::Argument &row : answerList(dm, m_request.argument, m_request.detail))
        m_answers.push_back({row.nrs, row.name});
}

bool PictureQuiz::loadPicture() {
    kb::DataModule *pictures = m_run.pictures();
    if (!pictures)
        return false;
    struct Stored {
        QString pad;
        QByteArray data;
    };
    std::vector<Stored> found;
    // In a fixed order, so that a seeded run draws the same picture.
    pictures->forEachRow(
        picturesQuery(m_path) + S(" order by pad"),
        [&](const kb::Statement &row) {
            found.push_back({row.columnString(0), QByteArray::fromStdString(row.columnText(1))});
        },
        " open8 error, with message : ");
    if (found.empty())
        return false;
    // Several stored pictures may match the path prefix; one is drawn among them, and the ordered
    // rows make it the same one for the same seed.
    Stored &drawn = found[draw(m_run, found.size())];
    m_storedPath = drawn.pad;
    m_data = std::move(drawn.data);
    return true;
}

bool PictureQuiz::isRight(int nrs) const {
    if (m_request.present && nrs == m_request.argument)
        return true;
    // A stool look-alike counts only inside the stool examination, asked as the group itself or
    // reached as one of its details. Example: a look-alike with NUMEROR 5 has stool code 2005, so
    // both 2005 and 3001 are right for it.
    const bool stool = m_stoolCode != 0 && (m_group == stoolGroup || m_request.argument == stoolGroup);
    if (stool && nrs == m_stoolCode)
        return true;
    // A look-alike is a non-pathogenic organism: where the list offers that answer it is right.
    if (stool && nrs == nonPathogenAnswer)
        return true;
    // For a negative picture the answer stored with the chosen path is right, say 3002 for a
    // filter that may show Mansonella; for the finding itself m_negativeAnswer is 0 and only the
    // argument is right.
    return m_negativeAnswer != 0 && nrs == m_negativeAnswer;
}

std::vector<int> PictureQuiz::rightAnswers() const {
    std::vector<int> out;
    // Only answers the list offers are tested, so the result keeps list order and holds nothing
    // the student could not pick.
    for (const PictureAnswer &a : m_answers)
        if (isRight(a.nrs))
            out.push_back(a.nrs);
    return out;
}

void PictureQuiz::count(const char *counter) {
    // With counts false the verdict is still judged and said, but no counter moves.
    if (!m_request.counts)
        return;
    // The counter name becomes a column of the statement, and the row is matched on the
    // upper-cased category against the upper-cased user level.
    m_run.dm().execute(S("UPDATE imputdatabv SET ") + S(counter) + S("= ") + S(counter) +
                       S("+1 where upper(Categ)=") + kb::quoted(m_run.settings().user_level.toUpper()));
}

PictureQuiz::Outcome PictureQuiz::answer(int nrs) {
    // A settled or stopped question returns its stored outcome again, without messages or
    // counting, so a second OK cannot count twice.
    if (m_outcome != Outcome::Open || m_stopped)
        return m_outcome;
    kb::DataModule &dm = m_run.dm();
    kb::UserMessages &messages = dm.messages();
    if (isRight(nrs)) {
        messages.okNumbered(238, dm.text(238));
        count("IntImCor");
        return m_outcome = Outcome::Right;
    }
    // Yes to 237 leaves the question Open and counts nothing, so the student may pick another row.
    if (messages.yesNoNumbered(237, dm.text(237)))
        return m_outcome;
    count("IntImNotCor");
    // The name shown with 445 is that of the argument for a positive picture, else that of the
    // negative answer stored with the chosen picture.
    const int right = m_request.present ? m_request.argument : m_negativeAnswer;
    messages.okNumbered(445,
                        dm.text(445) + S(" ") +
                            dm.query(S("select sympe from sym where nrs=?1")).bind(right).scalar<QString>());
    return m_outcome = Outcome::Wrong;
}

double zoomFactor(int percent) {
    // Thresholds rather than exact values: 80 gives 1.5, and anything under 75, 50 included, gives
    // 1.0.
    if (percent >= 100)
        return 2.0;
    if (percent >= 75)
        return 1.5;
    return 1.0;
}

} // namespace zembro::consult
