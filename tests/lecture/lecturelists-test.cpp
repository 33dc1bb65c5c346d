/*
 * Checks LectureLists and associationPopup against the lecture fixture. Each test holds one
 * LectureLists over the fixture's data module and settings, and the helpers flatten rows to names
 * so that every expectation checks order as well as content. The cases cover ordering by stored
 * sort numbers instead of bytes, synonyms sharing one argument number, detail rows joined to their
 * picture, the popup's number formats and the two quick searches.
 */
#include "lecture/lecturelists.h"

#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "lecture/lecturefixture.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zembro;

namespace {

class LectureListsTest : public test::KbTest {
protected:
    void SetUp() override { attachFixture({lectureFixture}); }

    QStringList diagnosisNames() {
        QStringList out;
        for (const auto &row : lists.diagnosisRows())
            out << row.name;
        return out;
    }
    QStringList argumentNames() {
        QStringList out;
        for (const auto &row : lists.argumentRows())
            out << row.name;
        return out;
    }
    static QStringList names(const std::vector<lecture::AssociationRow> &rows) {
        QStringList out;
        for (const auto &row : rows)
            out << row.name;
        return out;
    }

    // Built with the test object, so before SetUp attaches the fixture data.
    lecture::LectureLists lists{dm, settings};
};

TEST_F(LectureListsTest, MasterListsFollowTheSortNumbers) {
    EXPECT_EQ(diagnosisNames(), (QStringList{"Amoebiasis", "Échinococcose", "Malaria", "Typhoid"}));
    // Every synonym (Fever and Pyrexia), no group argument.
    EXPECT_EQ(argumentNames(), (QStringList{"Abdominal pain", "Adult man", "ALT raised", "Crab's claw",
                                            "Fever", "Hiccups", "Pyrexia", "Splenomegaly"}));
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(LectureListsTest, DetailListsFollowTheLanguagesAlphabetNotTheBytes) {
    // Malaria leaves out Adult man (TTYPE 0).
    EXPECT_EQ(names(lists.argumentsOf(2)), (QStringList{"Abdominal pain", "ALT raised", "Fever"}));
    // Malaria's ASSOCDATA rows are Fever, Splenomegaly, ALT raised and Adult man; the expectation
    // drops the kind-0 Adult man and puts ALT raised (sort number 3) before Fever (5).
    EXPECT_EQ(names(lists.argumentsOf(1)), (QStringList{"ALT raised", "Fever", "Splenomegaly"}));
    // Abdominal pain bears on diagnoses 2, 3 and 4; by DIAG_SORTNR (4, 2, 1) Échinococcose comes
    // second, though its UTF-8 first byte would sort it after Typhoid.
    EXPECT_EQ(names(lists.diagnosesOf(11)), (QStringList{"Amoebiasis", "Échinococcose", "Typhoid"}));
    EXPECT_TRUE(lists.diagnosesOf(17).empty());

    const auto malaria = lists.argumentsOf(1);
    EXPECT_EQ(malaria[1].nrz, 1);
    EXPECT_EQ(malaria[1].nrs, 10);
    EXPECT_EQ(malaria[1].pceRef, "14");
    EXPECT_EQ(malaria[1].picture, "p14");
}

TEST_F(LectureListsTest, BothNamesOfAnArgumentShowTheSameDiagnoses) {
    // Fever and its synonym Pyrexia share number 10, so the argument list holds two rows for it.
    int rowsOfFever = 0;
    for (const auto &row : lists.argumentRows())
        rowsOfFever += row.nrs == 10;
    EXPECT_EQ(rowsOfFever, 2);
    ASSERT_TRUE(lists.firstArgumentRow(10));
    // Of the two, Fever comes first, SORTNR 5 before Pyrexia's 7.
    EXPECT_EQ(lists.firstArgumentRow(10)->name, "Fever");
    EXPECT_EQ(names(lists.diagnosesOf(10)), (QStringList{"Amoebiasis", "Malaria", "Typhoid"}));
    EXPECT_FALSE(lists.firstArgumentRow(15)); // group argument
    EXPECT_FALSE(lists.firstArgumentRow(99));
}

TEST(AssociationPopup, SevenLinesWithTheirRoundings) {
    struct Case {
        double sens, pc, pe;
        const char *numbers;
    };
    const Case cases[] = {
        {0.5, 1.24, 5.9, "Sensitivity: 0.50\n\nConf.Power: 1.2\nExcl.Power: 5"}, // pe truncated, not rounded
        {1.0, -0.04, -2.7, "Sensitivity: 1.00\n\nConf.Power: -0.0\nExcl.Power: -2"},
        {0.126, 10.0, 0.0, "Sensitivity: 0.13\n\nConf.Power: 10.0\nExcl.Power: 0"},
    };
    for (const Case &c : cases) {
        lecture::AssociationRow row;
        row.contSens = c.sens;
        row.contPc = c.pc;
        row.contPe = c.pe;
        EXPECT_EQ(lecture::associationPopup("Malaria", "Crab's claw", row).toStdString(),
                  std::string("Diagnose: Malaria\nSymptom: Crab's claw\n\n") + c.numbers);
    }
}

// The window shows the pop-up in the chosen language.
TEST(AssociationPopup, LabelsComeInTheChosenLanguage) {
    lecture::AssociationRow row;
    row.contSens = 0.5;
    row.contPc = 1.24;
    row.contPe = 5.9;
    const lecture::PopupLabels italian{"Diagnosi", "Sintomo", "Sensibilità", "Potere conf.", "Potere escl."};
    EXPECT_EQ(lecture::associationPopup("Malaria", "Febbre", row, italian),
              QStringLiteral("Diagnosi: Malaria\nSintomo: Febbre\n\nSensibilità: 0.50\n\nPotere conf.: 1.2\n"
                             "Potere escl.: 5"));
}

TEST_F(LectureListsTest, DiagnosisSearchRanksByMatchPositionAndRefusesMisses) {
    ASSERT_TRUE(lists.diagnosisSearch().type("m"));
    // Matching ignores case: m is the first letter of Malaria and the second of Amoebiasis, and
    // the other two names hold none.
    EXPECT_EQ(diagnosisNames(), (QStringList{"Malaria", "Amoebiasis"})); // position 1, then 2
    // No name contains mx, so the letter is refused and the text and list stay as they were.
    EXPECT_FALSE(lists.diagnosisSearch().type("x"));
    EXPECT_EQ(lists.diagnosisSearch().searchText(), "m");
    EXPECT_EQ(diagnosisNames().size(), 2);
    // Removing the only letter empties the search and brings back all four diagnoses.
    lists.diagnosisSearch().backspace();
    EXPECT_EQ(diagnosisNames().size(), 4);
}

TEST_F(LectureListsTest, ArgumentSearchTakesTypedTextLiterallyAndOnlyListedRows) {
    // The quote matches as a plain character, found only in Crab's claw.
    ASSERT_TRUE(lists.argumentSearch().type("'"));
    EXPECT_EQ(argumentNames(), QStringList{"Crab's claw"});
    lists.argumentSearch().reset();
    // % and _ count as plain characters too, and no name holds them.
    EXPECT_FALSE(lists.argumentSearch().type("%"));
    EXPECT_FALSE(lists.argumentSearch().type("_"));
    // The group argument is in the synonym table but not in the list.
    EXPECT_FALSE(lists.argumentSearch().type("Stool"));
    // ai sits at position 6 in ALT raised and 12 in Abdominal pain, which sets the order.
    ASSERT_TRUE(lists.argumentSearch().type("ai"));
    EXPECT_EQ(argumentNames(), (QStringList{"ALT raised", "Abdominal pain"}));
    EXPECT_TRUE(messages.entries().empty());
}

} // namespace
