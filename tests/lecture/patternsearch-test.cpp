/*
 * Checks PatternSearch, which narrows the diagnoses to those bearing on every selected argument
 * and offers only unselected arguments of listed diagnoses, against the lecture fixture.
 * Selections, removals, the full or compact data toggle, the side list of one diagnosis and the
 * letter search all act on one PatternSearch built in SetUp after the fixture is attached. The
 * helpers read its lists back as names or numbers, and flagged counts ASSOCDATA rows whose
 * SELECTION is not zero.
 */
#include "lecture/patternsearch.h"

#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "lecture/lecturefixture.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zembro;

namespace {

class PatternSearchTest : public test::KbTest {
protected:
    void SetUp() override {
        attachFixture({lectureFixture});
        search = std::make_unique<lecture::PatternSearch>(dm, settings);
    }

    // Selects through the row the search currently offers, so an argument not offered cannot be
    // selected.
    bool select(int nrs) {
        const auto row = search->firstOfferedRow(nrs);
        return row && search->select(*row);
    }
    QStringList diagnoses() {
        QStringList out;
        for (const auto &row : search->diagnoses())
            out << row.name;
        return out;
    }
    QStringList offered() {
        QStringList out;
        for (const auto &row : search->argumentRows())
            out << row.name;
        return out;
    }
    QStringList side() {
        QStringList out;
        for (const auto &row : search->sideRows())
            out << row.name;
        return out;
    }
    std::vector<int> selected() {
        std::vector<int> out;
        for (const auto &row : search->selected())
            out.push_back(row.nrs);
        return out;
    }
    int flagged() { return dm.readInt("select count(*) from assocdata where selection<>0"); }

    std::unique_ptr<lecture::PatternSearch> search;
};

const QStringList everyName{"Abdominal pain", "Adult man", "ALT raised",   "Crab's claw",      "Fever",
                            "Hiccups",        "Pyrexia",   "Splenomegaly", "Stool examination"};

TEST_F(PatternSearchTest, SelectionsNarrowDiagnosesAndOfferOnlyArgumentsStillWorthAdding) {
    EXPECT_EQ(offered(), everyName);
    EXPECT_TRUE(diagnoses().isEmpty());

    ASSERT_TRUE(select(10));
    // Fever bears on diagnoses 1, 2 and 4, listed by sort number.
    EXPECT_EQ(diagnoses(), (QStringList{"Amoebiasis", "Malaria", "Typhoid"}));
    // Neither name of Fever, nor arguments of no listed diagnosis (Crab's claw, Hiccups).
    EXPECT_EQ(offered(), (QStringList{"Abdominal pain", "Adult man", "ALT raised", "Splenomegaly"}));

    ASSERT_TRUE(select(11));
    // Only Typhoid and Amoebiasis have both Fever and Abdominal pain, and of their arguments only
    // ALT raised is left unselected.
    EXPECT_EQ(diagnoses(), (QStringList{"Amoebiasis", "Typhoid"}));
    EXPECT_EQ(offered(), QStringList{"ALT raised"});
    // Selections keep the order they were made in.
    EXPECT_EQ(selected(), (std::vector<int>{10, 11}));

    EXPECT_FALSE(select(10)); // already selected: not offered
    EXPECT_FALSE(select(16)); // of no listed diagnosis
    EXPECT_EQ(selected(), (std::vector<int>{10, 11}));
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(PatternSearchTest, SelectionLeavingNoDiagnosisChangesNothingAndLaterOnesCountRight) {
    // A refused selection must leave the syno_id2 table, the flags and the offered list untouched.
    const int offeredBefore = dm.readInt("select count(*) from syno_id2");
    EXPECT_FALSE(select(17)); // Hiccups bears on no diagnosis
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(flagged(), 0);
    EXPECT_EQ(dm.readInt("select count(*) from syno_id2"), offeredBefore);
    EXPECT_EQ(offered(), everyName);

    // Later selections then narrow exactly as in a fresh run.
    ASSERT_TRUE(select(10));
    ASSERT_TRUE(select(11));
    EXPECT_EQ(diagnoses(), (QStringList{"Amoebiasis", "Typhoid"}));
}

TEST_F(PatternSearchTest, RemovalKeepsTheOthersAndTheLastOneRestarts) {
    ASSERT_TRUE(select(10));
    ASSERT_TRUE(select(11));
    ASSERT_TRUE(select(12));
    // Typhoid and Amoebiasis are the diagnoses bearing on all of 10, 11 and 12.
    EXPECT_EQ(diagnoses(), (QStringList{"Amoebiasis", "Typhoid"}));

    ASSERT_TRUE(search->remove(11));
    EXPECT_EQ(selected(), (std::vector<int>{10, 12}));
    // With 10 and 12 left, Malaria, which has both but not 11, is listed again.
    EXPECT_EQ(diagnoses(), (QStringList{"Amoebiasis", "Malaria", "Typhoid"}));
    EXPECT_TRUE(offered().contains("Abdominal pain"));
    EXPECT_FALSE(search->remove(11)); // no longer selected

    ASSERT_TRUE(search->remove(12));
    // Removing the last selection acts as a restart and clears every flag.
    ASSERT_TRUE(search->remove(10)); // the only one: a restart
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(diagnoses().isEmpty());
    EXPECT_EQ(offered(), everyName);
    EXPECT_EQ(flagged(), 0);
}

TEST_F(PatternSearchTest, ToggleKeepsTheNarrowingAndALaboratoryArgumentCanStillBeRemoved) {
    ASSERT_TRUE(select(10));
    ASSERT_TRUE(select(12)); // ALT raised, laboratory
    search->toggle();
    EXPECT_FALSE(search->fullData());
    EXPECT_EQ(diagnoses(), (QStringList{"Amoebiasis", "Malaria", "Typhoid"}));
    // Compact data leaves out ALT raised, a TTYPE 4 laboratory argument, while the diagnoses stay
    // narrowed by it.
    EXPECT_EQ(offered(), (QStringList{"Abdominal pain", "Adult man", "Splenomegaly"}));

    ASSERT_TRUE(search->remove(12)); // not in compact data, removed by its number
    // Its SELECTION mark of 1 is gone from every ASSOCDATA row.
    EXPECT_EQ(dm.readInt("select count(*) from assocdata where nrs=12 and selection=1"), 0);
    EXPECT_EQ(diagnoses(), (QStringList{"Amoebiasis", "Malaria", "Typhoid"}));

    search->toggle();
    EXPECT_TRUE(search->fullData());
    EXPECT_EQ(offered(), (QStringList{"Abdominal pain", "Adult man", "ALT raised", "Splenomegaly"}));

    search->restart();
    EXPECT_TRUE(search->fullData()); // restart keeps the data mode
    search->toggle();
    // In compact data the TTYPE 4 rows ALT raised and Stool examination are left out, while
    // Hiccups, TTYPE 3, stays.
    EXPECT_FALSE(offered().contains("ALT raised"));
    EXPECT_FALSE(offered().contains("Stool examination"));
    EXPECT_TRUE(offered().contains("Hiccups"));
}

TEST_F(PatternSearchTest, SideListBeforeAnyRemovalStrongestFirstTiesByAlphabet) {
    ASSERT_TRUE(select(10));
    EXPECT_FALSE(search->sideDiagnosis());
    // Typhoid's arguments other than the selected Fever are Abdominal pain and ALT raised, each
    // with a confirming power of 2.0.
    ASSERT_TRUE(search->openSide(2));
    // Equal powers: "Abdominal pain" before "ALT raised", as the language sorts them.
    EXPECT_EQ(side(), (QStringList{"Abdominal pain", "ALT raised"}));
    // Malaria: the consultation's -1 mark on Splenomegaly was cleared at creation; ALT raised
    // does not confirm; Fever is selected.
    ASSERT_TRUE(search->openSide(1));
    // Splenomegaly's confirming power of 2.0 puts it before Adult man's 1.
    EXPECT_EQ(side(), (QStringList{"Splenomegaly", "Adult man"}));
    const auto rows = search->sideRows();
    // The picture comes from PCE_REF 21 through PC_PE_BMP.
    EXPECT_EQ(rows[0].picture, "p21");
    EXPECT_EQ(rows[0].contPc, 2.0);

    EXPECT_FALSE(search->openSide(3)); // not listed
    EXPECT_EQ(search->sideDiagnosis(), 1);
    // Fever with Splenomegaly leaves Malaria as the only diagnosis, and its side list drops the
    // newly selected row.
    ASSERT_TRUE(select(14)); // Malaria stays listed: the side list stays open
    EXPECT_EQ(side(), QStringList{"Adult man"});
    ASSERT_TRUE(search->openSide(1));
    search->restart();
    EXPECT_FALSE(search->sideDiagnosis());
}

TEST_F(PatternSearchTest, QuickSearchFindsOnlyOfferedRows) {
    ASSERT_TRUE(select(10));
    auto &letters = search->argumentSearch();
    // Crab's claw bears only on Échinococcose, which selecting Fever has already excluded.
    EXPECT_FALSE(letters.type("Crab")); // exists in syno_work, not offered
    EXPECT_FALSE(letters.type("%"));
    ASSERT_TRUE(letters.type("l"));
    // Ranked by where l first appears: positions 2, 3, 4 and 9.
    EXPECT_EQ(offered(), (QStringList{"ALT raised", "Splenomegaly", "Adult man", "Abdominal pain"}));
    ASSERT_TRUE(select(11)); // a selection clears the letters
    EXPECT_TRUE(letters.searchText().isEmpty());
    EXPECT_EQ(offered(), QStringList{"ALT raised"});
}

TEST_F(PatternSearchTest, ClusterListShowsDiagnosidWhoeverWroteIt) {
    dm.execute("delete from diagnosid");
    EXPECT_TRUE(lecture::diagnosidRows(dm).empty());
    dm.execute("insert into diagnosid (nrz) values (1), (3)");
    const auto rows = lecture::diagnosidRows(dm);
    ASSERT_EQ(rows.size(), 2u);
    // Rows follow the sort number, Échinococcose (2) before Malaria (3), not the insert order.
    EXPECT_EQ(rows[0].name, "Échinococcose");
    EXPECT_EQ(rows[1].nrz, 1);
}

} // namespace
