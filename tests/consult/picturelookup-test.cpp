/*
 * Checks how a picture question picks its pictures and answers. pictureChoices reads PATHIMM,
 * MENWOMCHILD and CLINICALIMAGE for a present finding, and NEGATIVPATH with its follow-up tables
 * for an absent one. pictureSubject derives the patient kind from the asked arguments, and
 * matchingPictures finds stored pictures by path. answerList gives the answers a question offers,
 * and asksPicture tells which arguments ask with a picture. A last test runs these over the
 * compiled teaching base and requires each absent-answer picture's answer to be offered.
 */
#include "consult/picturelookup.h"

#include "kb/connection.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/schema.h"
#include "kb/statement.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace zembro;
using consult::PictureChoice;

namespace zembro::consult {
// Google Test finds this printer by argument-dependent lookup, so it lives in the type's
// namespace. Failures then show the path, the negative answer and the stool code.
void PrintTo(const PictureChoice &c, std::ostream *os) {
    *os << '{' << c.path.toStdString() << ", " << c.negativeAnswer << ", " << c.stoolCode << '}';
}
} // namespace zembro::consult

namespace {

const char *const pictureTables = R"(
INSERT INTO PATHIMM (NRS, PATH) VALUES (151, 'Microscopy/thin bloodsmear/ring forms'), (191, 'differente'),
  (192, 'non presente'), (905, 'Microscopy/Knott - nucleopore/Wuchereria bancrofti');
INSERT INTO MENWOMCHILD (NRS, SUBJECT, PATH) VALUES (191, 'adult man', 'Radiology/adult man/consolidation'),
  (191, 'adult woman', 'Radiology/adult woman/consolidation'), (191, 'CHILD', 'non presente');
INSERT INTO NEGATIVPATH (NRS, PATH) VALUES (151, 'TkNEGLOOP'), (905, 'KnotNegLoop'), (161, 'Random Stools NP'),
  (191, 'Rxdifferente'), (901, 'Microscopy/urine/Negative urine'), (192, 'non presente'), (84, 'differente');
INSERT INTO RXDIFFERENT (NRS, SUBJECT, PATH) VALUES (191, 'adult man', 'Radiology/adult man/normal'),
  (191, 'CHILD', 'Radiology/child/normal');
INSERT INTO RANDOMSTOOLNP (NUMEROR, NAME, TTYPE, PATH) VALUES (1, 'Entamoeba coli cyst', 4, 'Stool/E coli'),
  (2, 'Pollen grain', 4, 'Stool/Pollen');
INSERT INTO CLINICALIMAGE (NRS, NRZ, CONTINENT, PRESENTIM, AGE, PATH) VALUES
  (77, 20, 3, 1, 'indifferent', 'Clinical/rash'), (77, 20, 3, 1, 'CHILD', 'Clinical/rash child'),
  (77, 20, 4, 0, 'indifferent', 'Clinical/unusable'), (77, 21, 8, 1, 'adult woman', 'Clinical/woman only');
INSERT INTO SYM (NRS, SYMPE, TTYPE) VALUES (27, 'Malaria parasites', 4), (151, 'Ring forms', 4), (161, 'Schistosome eggs', 4),
  (170, 'Pale stool', 2), (176, 'Acid-fast bacilli', 4), (3000, 'Normal', 4), (3001, 'Non-pathogen', 4);
INSERT INTO EXPANDS (NRSEXP, NRSARG) VALUES (150, 27), (150, 151), (150, 3000), (150, 3001), (160, 161),
  (160, 3000), (160, 170);
)";

// The NRS of an answer list, in order of number.
std::vector<int> offered(kb::DataModule &dm, int argument, bool detail) {
    // Sorted because the tests compare sets, not the order answerList returns.
    std::vector<int> out;
    for (const kb::Argument &row : consult::answerList(dm, argument, detail))
        out.push_back(row.nrs);
    std::sort(out.begin(), out.end());
    return out;
}

class PictureLookupTest : public test::KbTest {
protected:
    void SetUp() override { attachFixture({pictureTables}); }
};

// One call of pictureChoices. The fields after the label are passed in this order, followed by the
// choices expected in the order returned.
struct ChoiceCase {
    const char *what;
    int argument, bitmap;
    bool present;
    int disease, continent;
    QString subject;
    std::vector<PictureChoice> expected;
};

const QString man = consult::subjectMan, woman = consult::subjectWoman, child = consult::subjectChild;

TEST_F(PictureLookupTest, ChoosesThePicturesTheQuestionMayShow) {
    // Present findings: a plain PATHIMM path is used as it is, 'differente' reads MENWOMCHILD for
    // the subject, and 'non presente' or an empty subject gives nothing. Clinical pictures need
    // the NRZ, CONTINENT and PRESENTIM 1, and a row for the subject wins over 'indifferent'.
    // Absent findings: TkNEGLOOP and KnotNegLoop give two fixed choices each. Random Stools NP
    // gives one choice per RANDOMSTOOLNP row with stool code 2000 + NUMEROR. Rxdifferente reads
    // RXDIFFERENT for the subject, and a plain path is answered by 3000.
    const ChoiceCase cases[] = {
        {"fixed path of a finding",
         151,
         1,
         true,
         0,
         0,
         man,
         {{"Microscopy/thin bloodsmear/ring forms", 0, 0}}},
        {"finding drawn per subject",
         191,
         1,
         true,
         0,
         0,
         woman,
         {{"Radiology/adult woman/consolidation", 0, 0}}},
        {"a subject's row marked 'non presente'", 191, 1, true, 0, 0, child, {}},
        {"no patient kind entered", 191, 1, true, 0, 0, QString(), {}},
        {"finding marked 'non presente'", 192, 1, true, 0, 0, man, {}},
        {"no PATHIMM row is no picture, not every picture", 163, 1, true, 0, 0, man, {}},
        {"clinical picture for the subject first",
         77,
         4,
         true,
         20,
         3,
         child,
         {{"Clinical/rash child", 0, 0}}},
        {"clinical picture for any patient", 77, 4, true, 20, 3, man, {{"Clinical/rash", 0, 0}}},
        {"clinical row not usable (PRESENTIM 0)", 77, 4, true, 20, 4, man, {}},
        {"clinical picture of another disease", 77, 4, true, 22, 3, man, {}},
        {"clinical row of another subject only", 77, 4, true, 21, 8, man, {}},
        {"clinical row of the same subject only", 77, 4, true, 21, 8, woman, {{"Clinical/woman only", 0, 0}}},
        {"negative or non-pathogen thick smear",
         151,
         1,
         false,
         0,
         0,
         man,
         {{"Microscopy\\thick bloodsmear\\Negative and Non-pathogens\\Negative thick bloodsmear", 3000, 0},
          {"Microscopy\\thick bloodsmear\\Negative and Non-pathogens\\Non-pathogens thick bloodsmear", 3001,
           0}}},
        {"negative or Mansonella Knott filter",
         905,
         1,
         false,
         0,
         0,
         man,
         {{"Microscopy\\Knott - nucleopore\\Knott - nucleopore non-pathogen and negative\\Knott - nucleopore "
           "negative",
           3000, 0},
          {"Microscopy\\Knott - nucleopore\\Knott - nucleopore non-pathogen and negative\\Knott - nucleopore "
           "Mansonella "
           "perstans",
           3002, 0}}},
        {"stool look-alikes, answered by 2000 + NUMEROR or normal",
         161,
         1,
         false,
         0,
         0,
         man,
         {{"Stool/E coli", 3000, 2001}, {"Stool/Pollen", 3000, 2002}}},
        {"normal film per subject", 191, 1, false, 0, 0, child, {{"Radiology/child/normal", 3000, 0}}},
        {"no normal film for the subject", 191, 1, false, 0, 0, woman, {}},
        {"fixed negative path", 901, 1, false, 0, 0, man, {{"Microscopy/urine/Negative urine", 3000, 0}}},
        {"negative marked 'non presente'", 192, 1, false, 0, 0, man, {}},
        {"negative marked 'differente'", 84, 4, false, 0, 0, man, {}},
        {"no NEGATIVPATH row", 163, 1, false, 0, 0, man, {}},
    };
    // EXPECT_EQ on the vectors uses PictureChoice equality, and PrintTo shows both sides when they
    // differ.
    for (const ChoiceCase &c : cases)
        EXPECT_EQ(
            consult::pictureChoices(dm, {c.argument, c.bitmap, c.present, c.disease, c.continent, c.subject}),
            c.expected)
            << c.what;
}

TEST_F(PictureLookupTest, SubjectFollowsThePatientKindsAskedWomanFirst) {
    // Whatever the answer, woman wins over man and man over child: 136 with 81 gives woman, and
    // 136 with 98 gives man. With no kind asked, the subject is empty.
    const std::pair<std::vector<int>, QString> cases[] = {
        {{}, QString()}, {{136}, man},   {{81}, woman},    {{136, 81}, woman},
        {{98}, child},   {{110}, child}, {{136, 98}, man},
    };
    for (const auto &[kinds, expected] : cases) {
        // Cleared each time so one case's kinds do not carry into the next.
        dm.execute(QStringLiteral("delete from sintomis"));
        for (int nrs : kinds) // asked, whatever the answer
            dm.query(
                  QStringLiteral("insert into sintomis (numero, nrs, presente, mayuni) values (1, ?1, 0, 0)"))
                .bind(nrs)
                .run();
        EXPECT_EQ(consult::pictureSubject(dm), expected) << kinds.size();
    }
}

TEST_F(PictureLookupTest, FindsStoredPicturesByPathWhateverTheSeparatorOrCase) {
    const QString thick = QStringLiteral("Microscopy/thick bloodsmear/Negative and Non-pathogens/");
    // A second data module over a separate picture file, sharing the fixture's message recorder.
    kb::DataModule pictures(messages);
    {
        kb::Connection db =
            kb::Connection::open(dir.filePath("IMAGES_VII.IB").toStdString(), kb::Connection::Mode::Create);
        kb::createPictureSchema(db);
        // The paths are pasted into the SQL text; none of them contains a quote.
        for (const QString &pad : {thick + "Negative thick bloodsmear/thick film 1.png",
                                   thick + "Non-pathogens thick bloodsmear/platelets 1.png",
                                   QStringLiteral("Radiology/adult man/normal.png"),
                                   QStringLiteral("Radiology/adult woman/normal.png")})
            db.exec(("INSERT INTO PICTURES1 (PAD) VALUES ('" + pad + "')").toStdString());
        // The connection moves into the module, so the block's local name no longer owns it.
        pictures.attach(std::move(db));
    }
    // Backslashes match slashes and case is ignored. 'Radiology\\adult' matches both adult films,
    // whose paths begin with it, and a name no path contains finds nothing.
    const std::pair<QString, QStringList> cases[] = {
        {"Microscopy\\thick bloodsmear\\Negative and Non-pathogens\\Negative thick bloodsmear",
         {thick + "Negative thick bloodsmear/thick film 1.png"}},
        {"Microscopy\\thick bloodsmear\\Negative and Non-pathogens\\Non-pathogens thick bloodsmear",
         {thick + "Non-pathogens thick bloodsmear/platelets 1.png"}},
        {"radiology/ADULT MAN/normal", {"Radiology/adult man/normal.png"}},
        {"Radiology\\adult", {"Radiology/adult man/normal.png", "Radiology/adult woman/normal.png"}},
        {"Crohn's disease", {}},
    };
    // Joined with '|' so a failure prints both lists as plain strings.
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(consult::matchingPictures(pictures, path).join('|').toStdString(),
                  expected.join('|').toStdString())
            << path.toStdString();
}

TEST_F(PictureLookupTest, AnswerListOffersTheRightAnswersOfTheGroup) {
    // Group 150 offers all four of its TTYPE 4 details. Group 160 lists 161, 3000 and 170, but 170
    // has TTYPE 2 and is not offered, while the two RANDOMSTOOLNP rows add 2001 and 2002.
    const std::tuple<int, bool, std::vector<int>> cases[] = {
        {151, true, {27, 151, 3000, 3001}},   // all details of the blood film
        {161, true, {161, 2001, 2002, 3000}}, // stool: look-alikes and the laboratory details only
        {176, false, {176, 3000}},            // a single question: itself or normal
    };
    for (const auto &[argument, detail, expected] : cases)
        EXPECT_EQ(offered(dm, argument, detail), expected) << argument;
}

TEST(PictureQuestion, AskedForClinicalPicturesAndForLaboratoryOrImagingPictures) {
    // BITMAP 4 asks with a picture only for TTYPE 3, BITMAP 1 for TTYPE 4 or 5, and BITMAP 0 in
    // none of these cases.
    const std::tuple<int, int, bool> cases[] = {
        {4, 3, true}, {1, 4, true}, {1, 5, true}, {1, 3, false}, {0, 4, false}};
    for (const auto &[bitmap, ttype, asked] : cases)
        EXPECT_EQ(consult::asksPicture(bitmap, ttype), asked) << bitmap << ' ' << ttype;
}

// On the teaching base: whatever picture a question draws, its right answer is in the list
// offered, when asked as a group's detail or, outside any group, on its own.
TEST(PictureLookupOnTeachingBase, EveryPictureOffersItsRightAnswer) {
    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::DataModule dm(messages);
    // Works on a copy of the compiled base inside the temporary folder.
    dm.attach(kb::Connection::open(test::copyCompiledKb(dir.path()).toStdString()));
    std::vector<std::pair<int, int>> arguments; // (NRS, BITMAP)
    dm.forEachRow(QStringLiteral("SELECT NRS, BITMAP, TTYPE FROM SYM"), [&](const kb::Statement &row) {
        if (consult::asksPicture(row.columnInt(1), row.columnInt(2)))
            arguments.emplace_back(row.columnInt(0), row.columnInt(1));
    });
    // Makes sure the loop below checks a real number of arguments and cannot pass on an empty
    // list.
    EXPECT_GE(arguments.size(), 10u);
    const auto has = [](const std::vector<int> &list, int nrs) {
        return std::find(list.begin(), list.end(), nrs) != list.end();
    };
    for (const auto &[nrs, bitmap] : arguments) {
        // The group the argument is a detail of. A zero group is treated as asking the argument on
        // its own.
        const int group = dm.query("select nrsexp from expands where nrsarg=?1").bind(nrs).scalar<int>();
        const std::vector<int> list = offered(dm, nrs, group != 0);
        // The question's own argument must be among the answers offered.
        EXPECT_TRUE(has(list, nrs)) << nrs;
        // For every subject, each absent-answer picture must be answerable: its negative answer is
        // offered, or, in the stool group, its stool code is.
        for (const QString &subject : {man, woman, child})
            for (const PictureChoice &choice :
                 consult::pictureChoices(dm, {nrs, bitmap, false, 0, 0, subject}))
                EXPECT_TRUE(
                    has(list, choice.negativeAnswer) ||
                    (choice.stoolCode != 0 && group == consult::stoolGroup && has(list, choice.stoolCode)))
                    << nrs << ' ' << choice.path.toStdString();
    }
    // No query in the sweep may have recorded a database error.
    EXPECT_EQ(messages.databaseErrors(), QStringList());
}

} // namespace
