/*
 * Tests ArgumentList on a fixture base of six SYM arguments and seven SYNOEN names. The tests
 * cover category listing, letter-by-letter search with refused letters and backspace, and the SQL
 * the search shows. SetUp attaches the fixture and selects category 2 before every test.
 */
#include "bayes/argumentlist.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zembro;

namespace {

// History (TTYPE 2) and laboratory (TTYPE 4) names, one group argument, one synonym.
const char *const fixture = R"(
INSERT INTO SYM (NRS, SYMPE, TTYPE, EXPAND) VALUES (1, 'Fever', 2, 0), (2, 'Abdominal pain', 2, 0),
 (3, 'Bloody stools', 2, 0), (4, 'Haemoglobin low', 4, 0), (5, 'Stool examination', 4, 1), (6, 'Crab''s claw', 2, 0);
INSERT INTO SYNOEN (NRS, SYMPE, SORTNR, TELLER) VALUES (2, 'Abdominal pain', 1, 0), (3, 'Bloody stools', 2, 0),
 (6, 'Crab''s claw', 3, 0), (1, 'Fever', 4, 0), (4, 'Haemoglobin low', 5, 0), (1, 'Pyrexia', 6, 0),
 (5, 'Stool examination', 7, 0);
)";

class ArgumentListTest : public test::KbTest {
protected:
    void SetUp() override {
        attachFixture({fixture});
        list.setCategory(2); // history
    }
    // Collects the names of the current rows, in display order.
    QStringList names() {
        QStringList out;
        for (const auto &row : list.rows())
            out << row.name;
        return out;
    }
    bayes::ArgumentList list{dm, settings};
};

TEST_F(ArgumentListTest, CategoryListsOrdinaryArgumentsInListOrder) {
    // The TTYPE 2 names, including Pyrexia (a synonym of argument 1), come in SORTNR order 1, 2,
    // 3, 4, 6.
    EXPECT_EQ(names(), (QStringList{"Abdominal pain", "Bloody stools", "Crab's claw", "Fever", "Pyrexia"}));
    // Category 3 shows the TTYPE 4 names; Stool examination, whose EXPAND is 1, is not among them.
    list.setCategory(3); // laboratory: the group argument is not listed
    EXPECT_EQ(names(), QStringList{"Haemoglobin low"});
    // The listing leaves WORK_VIEW2 in the database; work_view2 is one of the views resetForNewRun
    // drops at the start of a run.
    EXPECT_TRUE(dm.tableExists("WORK_VIEW2"));
}

TEST_F(ArgumentListTest, TypedLettersNarrowAndRankByMatchPosition) {
    ASSERT_TRUE(list.search().type("o"));
    EXPECT_EQ(names(), (QStringList{"Bloody stools", "Abdominal pain"})); // 'o' at 3, then at 4
    ASSERT_TRUE(list.search().type("O"));
    // Letters add up and match without regard to case: "oo" occurs only in "Bloody stools".
    EXPECT_EQ(list.search().searchText(), "oO");
    EXPECT_EQ(names(), QStringList{"Bloody stools"});
    EXPECT_FALSE(list.search().type("x")); // nothing would match: the letter is refused
    EXPECT_EQ(list.search().searchText(), "oO");
    EXPECT_EQ(names(), QStringList{"Bloody stools"});
    // Each backspace removes the last letter and widens the list again: "o" gives two names, and
    // no letters gives all five.
    list.search().backspace();
    EXPECT_EQ(names().size(), 2);
    list.search().backspace();
    EXPECT_EQ(list.search().searchText(), QString());
    EXPECT_EQ(names().size(), 5);
}

TEST_F(ArgumentListTest, ApostrophesAndWildcardsAreOnlyText) {
    ASSERT_TRUE(list.search().type("b's"));
    EXPECT_EQ(names(), QStringList{"Crab's claw"});
    list.search().reset();
    // No name contains % or _. As LIKE wildcards they would have matched, so their refusal shows
    // they are searched as plain characters.
    EXPECT_FALSE(list.search().type("%"));
    EXPECT_FALSE(list.search().type("_"));
    // No message was recorded for the apostrophe or the refused letters.
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(ArgumentListTest, SearchWithoutLettersListsEverySynonym) {
    list.search().searchAgain();
    // Searching with no letters shows all seven SYNOEN rows, whatever the category.
    EXPECT_EQ(names().size(), 7); // every category, the group argument too
    list.setCategory(0);
    EXPECT_EQ(list.search().searchText(), QString());
}

TEST_F(ArgumentListTest, SearchKeepsTheBaseFilterAndOrdersByMatchThenSortNumber) {
    ASSERT_TRUE(list.search().type("l"));
    const QString shown = list.search().shown();
    // The search keeps the category's base statement as its prefix.
    EXPECT_TRUE(shown.startsWith(list.search().statement().base)) << shown.toStdString();
    // Only rows with synoen.teller>0 are kept, ordered by teller and then by sortnr.
    EXPECT_TRUE(shown.endsWith("synoen.teller>0 order by synoen.teller,sortnr")) << shown.toStdString();
    list.search().reset();
    // After reset, the statement is the base followed by ORDER BY SORTNR.
    EXPECT_EQ(list.search().shown(), list.search().statement().base + " ORDER BY SORTNR");
}

} // namespace
