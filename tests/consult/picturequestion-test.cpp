/*
 * Tests PictureQuiz, which draws a stored picture for a finding, offers a set of answers, judges
 * the user's choice and updates the right and wrong counters of a user category in IMPUTDATABV.
 * The fixture builds a small knowledge base from the rows in knowledge and a separate picture base
 * whose PICTURES1 rows are keyed by path. It treats any blob beginning with "PIC" as a decodable
 * picture. Each test builds a quiz through ask(), which looks up the argument's name in SYM, then
 * checks the picture shown, the answers offered and judged right, the recorded messages and the
 * counters.
 */
#include "consult/picturequestion.h"

#include "kb/connection.h"
#include "kb/recordingmessages.h"
#include "kb/runstate.h"
#include "kb/schema.h"
#include "support/fixturekb.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace zembro;
using consult::PictureQuiz;
using Outcome = consult::PictureQuiz::Outcome;

namespace {

// Every expected answer set, path and message number in the tests follows from these rows, so
// changing one row can change several expectations. For example, 27, 151, 3000 and 3001 are the
// members of group 150 in EXPANDS, and the detail case for 151 offers exactly those four answers.
const char *const knowledge = R"(
INSERT INTO SYM (NRS, SYMPE, TTYPE, BITMAP) VALUES (151, 'Ring forms', 4, 1), (27, 'Malaria parasites', 4, 1),
  (161, 'Schistosome eggs', 4, 1), (191, 'Consolidation', 5, 1), (905, 'Microfilariae', 4, 1),
  (176, 'Acid-fast bacilli', 4, 1), (81, 'Adult woman', 0, 0), (3000, 'Normal', 4, 0),
  (3001, 'Non-pathogen', 4, 0), (3002, 'Mansonella perstans', 4, 0);
INSERT INTO PATHIMM (NRS, PATH) VALUES (151, 'Microscopy/thin bloodsmear/ring forms'), (191, 'differente'),
  (176, 'Microscopy/sputum/AFB'), (905, 'Microscopy/Knott/Wuchereria');
INSERT INTO MENWOMCHILD (NRS, SUBJECT, PATH) VALUES (191, 'adult woman', 'Radiology/adult woman/consolidation');
INSERT INTO NEGATIVPATH (NRS, PATH) VALUES (151, 'TkNEGLOOP'), (27, 'TkNEGLOOP'), (161, 'Random Stools NP'),
  (905, 'KnotNegLoop'), (176, 'Microscopy/sputum/Negative sputum');
INSERT INTO RANDOMSTOOLNP (NUMEROR, NAME, TTYPE, PATH) VALUES (1, 'Entamoeba coli cyst', 4, 'Stool/E coli'),
  (2, 'Pollen grain', 4, 'Stool/Pollen');
INSERT INTO EXPANDS (NRSEXP, NRSARG, CONTCONS) VALUES (150, 27, 0), (150, 151, 0), (150, 3000, 0),
  (150, 3001, 0), (160, 161, 0), (160, 3000, 0);
INSERT INTO SSTRING (NUMBER, MESSAG) VALUES (237, 'Wrong answer. Try again?'), (238, 'Correct answer!'),
  (254, 'No picture is available for'), (255, '- the answer is: absent.'), (256, '- the answer is: present.'),
  (445, 'Wrong. The right answer was:');
INSERT INTO IMPUTDATABV (CATEG, INTIMCOR, INTIMNOTCOR) VALUES ('Junior', 0, 0), ('Nurse', 0, 0);
)";

// SetUp stores pictures under these folder prefixes, and the tests expect storedPath() to be a
// prefix plus the file name, so both uses must stay in step.
const char *const thick = "Microscopy/thick bloodsmear/Negative and Non-pathogens/";
const char *const knott = "Microscopy/Knott - nucleopore/Knott - nucleopore non-pathogen and negative/";

class PictureQuizTest : public testing::Test {
protected:
    void SetUp() override {
        // The temporary directory must exist before both base files are created inside it.
        ASSERT_TRUE(dir.isValid());
        run.dm().attach(kb::Connection::open(test::makeFixtureKb(dir.path(), {knowledge}).toStdString()));
        kb::Connection pictures =
            kb::Connection::open(QDir(dir.path()).filePath(QStringLiteral("IMAGES_VII.IB")).toStdString(),
                                 kb::Connection::Mode::Create);
        // PICTURES1 has to exist before the inserts below.
        kb::createPictureSchema(pictures);
        const QString t = QString::fromLatin1(thick), k = QString::fromLatin1(knott);
        // The last entry deliberately fails the "PIC" check in ask(); the undecodable-picture test
        // relies on it for argument 176.
        const std::pair<QString, const char *> stored[] = {
            {"Microscopy/thin bloodsmear/ring forms/rings 1.png", "PIC rings"},
            {t + "Negative thick bloodsmear/negative 1.png", "PIC negative"},
            {t + "Non-pathogens thick bloodsmear/platelets 1.png", "PIC platelets"},
            {k + "Knott - nucleopore negative/filter 1.png", "PIC filter"},
            {k + "Knott - nucleopore Mansonella perstans/perstans 1.png", "PIC perstans"},
            {"Stool/E coli/cyst 1.png", "PIC cyst"},
            {"Stool/Pollen/pollen 1.png", "PIC pollen"},
            {"Radiology/adult woman/consolidation/film 1.png", "PIC film"},
            {"Microscopy/sputum/AFB/smear 1.png", "not a picture"},
        };
        for (const auto &[pad, data] : stored)
            pictures.exec(
                ("INSERT INTO PICTURES1 (PAD, DATA) VALUES ('" + pad + "', '" + data + "')").toStdString());
        // The run is pointed at the directory that now holds the picture base file.
        run.setFolder(dir.path());
        // A fixed seed makes every picture draw repeatable from run to run.
        run.seedRandom(7);
    }

    // The quiz fields are passed as argument, name, present, detail and 1. The decoder lambda
    // accepts only data starting with "PIC", so the "not a picture" row counts as undecodable.
    PictureQuiz ask(int argument, bool present, bool detail = false) {
        const QString name =
            run.dm().query("select sympe from sym where nrs=?1").bind(argument).scalar<QString>();
        return PictureQuiz(run, {argument, name, present, detail, 1},
                           [](const QByteArray &data) { return data.startsWith("PIC"); });
    }
    // The offered answers are sorted, so comparisons do not depend on the order the quiz offers
    // them in.
    static std::vector<int> numbers(const PictureQuiz &quiz) {
        std::vector<int> out;
        for (const auto &a : quiz.answers())
            out.push_back(a.nrs);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Returns the (intimcor, intimnotcor) pair for one category. Junior is the row that should
    // move unless settings().user_level is changed, as the Nurse test does.
    std::pair<int, int> counters(const char *category = "Junior") {
        const QString where =
            QStringLiteral(" from imputdatabv where categ='%1'").arg(QLatin1String(category));
        return {run.dm().readInt("select intimcor" + where), run.dm().readInt("select intimnotcor" + where)};
    }

    QTemporaryDir dir;
    kb::RecordingMessages messages;
    // run takes a reference to messages, so messages must be declared first to be constructed
    // first.
    kb::RunState run{messages};
};

TEST_F(PictureQuizTest, PositivePicturesAreRightOnlyAsTheFindingItself) {
    // An adult-woman row (81) in SINTOMIS lets 191 find its picture through MENWOMCHILD by
    // subject; without it, 191 has no picture, as the last test shows.
    run.dm().execute("insert into sintomis (numero, nrs, presente, mayuni) values (1, 81, -1, 0)");
    struct Case {
        int argument;
        const char *stored;
        std::vector<int> answers;
    } cases[] = {
        // A single smear offers the non-pathogen answer too, though this picture is positive.
        {151, "Microscopy/thin bloodsmear/ring forms/rings 1.png", {151, 3000, 3001}},
        {191, "Radiology/adult woman/consolidation/film 1.png", {191, 3000}}, // by the subject
    };
    // Other answers are offered, yet for a positive picture the only right answer is the finding
    // itself.
    for (const Case &c : cases) {
        const PictureQuiz quiz = ask(c.argument, true);
        ASSERT_TRUE(quiz.shown()) << c.argument;
        EXPECT_EQ(quiz.storedPath(), QString::fromLatin1(c.stored));
        EXPECT_TRUE(quiz.data().startsWith("PIC"));
        EXPECT_EQ(numbers(quiz), c.answers);
        EXPECT_EQ(quiz.rightAnswers(), std::vector<int>{c.argument});
    }
    // A shown picture produces no message at all.
    EXPECT_EQ(messages.texts(), QStringList());
}

// Where a negative picture is drawn, what is right follows the picture drawn; over a few
// draws every variant turns up.
TEST_F(PictureQuizTest, DrawnNegativePicturesAreRightAsTheirOwnAnswer) {
    struct Case {
        int argument;
        bool detail;
        std::vector<int> answers;
        std::map<QString, std::vector<int>> rightByPicture;
    } cases[] = {
        {151,
         true,
         {27, 151, 3000, 3001},
         {{QString::fromLatin1(thick) + "Negative thick bloodsmear/negative 1.png", {3000}},
          {QString::fromLatin1(thick) + "Non-pathogens thick bloodsmear/platelets 1.png", {3001}}}},
        // Asked on its own, outside its group: the Mansonella answer must still be offered.
        {905,
         false,
         {905, 3000, 3002},
         {{QString::fromLatin1(knott) + "Knott - nucleopore negative/filter 1.png", {3000}},
          {QString::fromLatin1(knott) + "Knott - nucleopore Mansonella perstans/perstans 1.png", {3002}}}},
        // A stool look-alike is right as itself (2000 + NUMEROR) or as normal.
        {161,
         true,
         {161, 2001, 2002, 3000},
         {{"Stool/E coli/cyst 1.png", {2001, 3000}}, {"Stool/Pollen/pollen 1.png", {2002, 3000}}}},
    };
    for (const Case &c : cases) {
        std::set<QString> seen;
        // With two equally likely variants, missing one in 24 draws has a chance of 2 × (1/2)^24.
        // Because the seed is fixed, the outcome is also the same on every run.
        for (int draw = 0; draw < 24; ++draw) {
            const PictureQuiz quiz = ask(c.argument, false, c.detail);
            ASSERT_TRUE(quiz.shown()) << c.argument;
            EXPECT_EQ(numbers(quiz), c.answers) << c.argument;
            const auto expected = c.rightByPicture.find(quiz.storedPath());
            // The drawn path must be one of the case's listed variants; otherwise the right
            // answers cannot be checked.
            ASSERT_NE(expected, c.rightByPicture.end()) << quiz.storedPath().toStdString();
            // The right answers come back in no fixed order, so they are sorted before comparing.
            std::vector<int> right = quiz.rightAnswers();
            std::sort(right.begin(), right.end());
            EXPECT_EQ(right, expected->second) << quiz.storedPath().toStdString();
            seen.insert(quiz.storedPath());
        }
        EXPECT_EQ(seen.size(), c.rightByPicture.size()) << c.argument;
    }
    EXPECT_EQ(messages.texts(), QStringList());
}

// The teaching base's stool examination offers the non-pathogen answer, and every look-alike
// is one.
TEST_F(PictureQuizTest, AStoolLookAlikeIsRightAsANonPathogenWhereTheGroupOffersIt) {
    // Adding 3001 to group 160 makes the stool examination offer the non-pathogen answer.
    run.dm().execute("insert into expands (nrsexp, nrsarg, contcons) values (160, 3001, 0)");
    for (int draw = 0; draw < 4; ++draw) {
        PictureQuiz quiz = ask(161, false, true);
        ASSERT_TRUE(quiz.shown());
        const std::vector<int> right = quiz.rightAnswers();
        EXPECT_NE(std::find(right.begin(), right.end(), 3001), right.end())
            << quiz.storedPath().toStdString();
        EXPECT_EQ(quiz.answer(3001), Outcome::Right);
        // Each new quiz counts one right answer, so after draw n the Junior row reads (n + 1, 0).
        EXPECT_EQ(counters(), std::make_pair(draw + 1, 0));
    }
}

// The sixth field, false, marks the question as asked before. Answering no to "try again" turns a
// wrong answer into Wrong at once. The outcome is still judged and announced (238 or 445), but the
// counters stay at (0, 0).
TEST_F(PictureQuizTest, AQuestionAskedAgainIsJudgedButNotCounted) {
    const QString name = QStringLiteral("Ring forms");
    for (const auto &[answer, outcome] : {std::pair{151, Outcome::Right}, std::pair{3000, Outcome::Wrong}}) {
        messages.clear();
        messages.scriptAnswers({false});
        PictureQuiz quiz(run, {151, name, true, false, 1, false}, [](const QByteArray &) { return true; });
        EXPECT_EQ(quiz.answer(answer), outcome);
        EXPECT_EQ(counters(), std::make_pair(0, 0));
        EXPECT_EQ(messages.entries().back().number, outcome == Outcome::Right ? 238 : 445);
    }
}

// Reseeding to 42 before each run of six draws must reproduce the same sequence of paths.
TEST_F(PictureQuizTest, SameSeedDrawsTheSamePicture) {
    std::vector<QString> first, second;
    for (std::vector<QString> *drawn : {&first, &second}) {
        run.seedRandom(42);
        for (int i = 0; i < 6; ++i)
            drawn->push_back(ask(161, false, true).storedPath());
    }
    EXPECT_EQ(first, second);
}

TEST_F(PictureQuizTest, WrongAnswerTriedAgainThenRightCountsOneRight) {
    PictureQuiz quiz = ask(151, true);
    // A scripted yes to "try again" makes the first wrong answer Open with message 237, and
    // nothing is counted.
    messages.scriptAnswers({true});
    EXPECT_EQ(quiz.answer(3000), Outcome::Open);
    EXPECT_EQ(counters(), std::make_pair(0, 0));
    EXPECT_EQ(quiz.answer(151), Outcome::Right);
    EXPECT_EQ(counters(), std::make_pair(1, 0));
    ASSERT_EQ(messages.entries().size(), 2u);
    EXPECT_EQ(messages.entries()[0].number, 237);
    EXPECT_EQ(messages.entries()[1].number, 238);
    EXPECT_EQ(messages.entries()[1].text, QStringLiteral("Correct answer!"));
    // Once Right has been reached, answering again returns Right without counting anything more.
    EXPECT_EQ(quiz.answer(151), Outcome::Right); // the question is over: nothing more counted
    EXPECT_EQ(counters(), std::make_pair(1, 0));
}

TEST_F(PictureQuizTest, WrongAnswerNotTriedAgainCountsWrongAndNamesTheRightOne) {
    // Only the Nurse row may move. Message 445 has the right answer's name appended after a space.
    run.settings().user_level = QStringLiteral("Nurse");
    PictureQuiz quiz = ask(151, true);
    messages.scriptAnswers({false});
    EXPECT_EQ(quiz.answer(3001), Outcome::Wrong);
    EXPECT_EQ(counters("Nurse"), std::make_pair(0, 1));
    EXPECT_EQ(counters("Junior"), std::make_pair(0, 0));
    ASSERT_EQ(messages.entries().size(), 2u);
    EXPECT_EQ(messages.entries()[1].number, 445);
    EXPECT_EQ(messages.entries()[1].text, QStringLiteral("Wrong. The right answer was: Ring forms"));
}

TEST_F(PictureQuizTest, StopCountsNothing) {
    PictureQuiz quiz = ask(151, true);
    // After stop(), any answer stays Open, and neither counters nor messages change.
    quiz.stop();
    EXPECT_EQ(quiz.answer(151), Outcome::Open);
    EXPECT_EQ(counters(), std::make_pair(0, 0));
    EXPECT_EQ(messages.texts(), QStringList());
}

TEST_F(PictureQuizTest, MissingOrUndecodableStoredPictureIsNotShown) {
    // The picture base holds nothing under 905's PATHIMM path; its pictures sit under the knott
    // prefix instead. 176's row exists, but its data fails the "PIC" check. In both cases the quiz
    // still applies() but is not shown, and one Info message carries the query and the path in
    // upper case.
    const std::pair<int, const char *> cases[] = {
        {905, "MICROSCOPY/KNOTT/WUCHERERIA"}, // nothing stored under the path
        {176, "MICROSCOPY/SPUTUM/AFB"},       // stored, but not a picture
    };
    for (const auto &[argument, path] : cases) {
        messages.clear();
        const PictureQuiz quiz = ask(argument, true);
        EXPECT_FALSE(quiz.shown()) << argument;
        EXPECT_TRUE(quiz.applies());
        ASSERT_EQ(messages.entries().size(), 1u);
        EXPECT_EQ(messages.entries()[0].kind, kb::RecordingMessages::Kind::Info);
        EXPECT_TRUE(
            messages.entries()[0].text.startsWith("missing pic sql/path:select pad,data from pictures1"));
        EXPECT_TRUE(messages.entries()[0].text.contains(QLatin1String(path))) << argument;
    }
}

TEST_F(PictureQuizTest, NoPictureAppliesSaysSoWithTheAnswer) {
    // Emptying RANDOMSTOOLNP leaves 161 with no look-alike to show, and 27 has no PATHIMM row. 191
    // has no subject row, since SINTOMIS is empty in this test. Each case gives one message 254,
    // with its text joined to 255 or 256 by spaces, and applies() is false.
    run.dm().execute("delete from randomstoolnp");
    const std::tuple<int, bool, const char *> cases[] = {
        {161, false, "No picture is available for Schistosome eggs - the answer is: absent."},
        {27, true, "No picture is available for Malaria parasites - the answer is: present."},
        {191, true, "No picture is available for Consolidation - the answer is: present."}, // no subject
    };
    for (const auto &[argument, present, text] : cases) {
        messages.clear();
        // Detail is asked only for 161, the stool case.
        const PictureQuiz quiz = ask(argument, present, argument == 161);
        EXPECT_FALSE(quiz.shown());
        EXPECT_FALSE(quiz.applies());
        ASSERT_EQ(messages.entries().size(), 1u) << argument;
        EXPECT_EQ(messages.entries()[0].number, 254);
        EXPECT_EQ(messages.entries()[0].text, QString::fromLatin1(text));
    }
}

// The factor grows linearly with the percentage, percent / 50: 50 gives 1.0, 75 gives 1.5 and 100
// gives 2.0.
TEST(ZoomFactor, IsOneToTwoForFiftyToHundredPercent) {
    EXPECT_EQ(consult::zoomFactor(50), 1.0);
    EXPECT_EQ(consult::zoomFactor(75), 1.5);
    EXPECT_EQ(consult::zoomFactor(100), 2.0);
}

} // namespace
