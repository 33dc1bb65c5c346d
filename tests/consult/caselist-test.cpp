#include "consult/caselist.h"
#include "consult/consultfixture.h"
#include "consult/consultlist.h"
#include "kb/settings.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zembro;
using consult::ConsultList;

namespace {

template <typename Row> std::vector<int> numbers(const std::vector<Row> &rows) {
    std::vector<int> out;
    for (const Row &r : rows)
        out.push_back(r.nrz);
    return out;
}

std::vector<int> numbers(const std::vector<consult::ListItem> &rows) {
    std::vector<int> out;
    for (const auto &r : rows)
        out.push_back(r.number);
    return out;
}

struct LevelCase {
    const char *region;
    const char *level;
    std::vector<int> caseList;      // the diagnoses a tutor may hide, catalogue order
    std::vector<int> diagnosisList; // the consultation's list of diagnoses to propose
    const char *change = nullptr;   // a statement run on the fixture first
};

class ListsByLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(ListsByLevel, OfferTheLevelsDiagnoses) {
    test::ConsultFixture f;
    f.settings().p_str = f.settings().region_field = QString::fromLatin1(GetParam().region);
    f.settings().user_level = QString::fromLatin1(GetParam().level);
    if (GetParam().change)
        f.dm().execute(QString::fromLatin1(GetParam().change));
    consult::CaseList list(f.dm(), f.settings());
    const std::vector<int> cases = numbers(list.rows());
    EXPECT_EQ(cases, GetParam().caseList);
    ConsultList right(f.dm(), f.settings());
    right.setCategory(ConsultList::Diagnoses);
    const std::vector<int> proposable = numbers(right.rows());
    EXPECT_EQ(proposable, GetParam().diagnosisList);
    // Every case offered can be proposed, or it could never be won.
    for (int nrz : cases)
        EXPECT_NE(std::find(proposable.begin(), proposable.end(), nrz), proposable.end()) << nrz;
    EXPECT_TRUE(f.messages.databaseErrors().isEmpty())
        << f.messages.databaseErrors().join('\n').toStdString();
}

// Nurses: Startup 1 and a regional prior of at least the nurse limit (0.05); doctors: Startup
// 1 or 2; general practice: Startup_GP, for nurses only where the prior reaches the limit.
INSTANTIATE_TEST_SUITE_P(
    Consult, ListsByLevel,
    testing::Values(
        LevelCase{"P_AFRICA", "Nurse", {1, 5}, {3, 4, 1, 5}},
        LevelCase{"P_AFRICA", "Junior", {3, 1, 2, 5}, {3, 4, 1, 2, 5, 6}},
        LevelCase{"P_GP", "Nurse", {3, 2}, {3, 4, 1, 2, 5, 6}},
        LevelCase{"P_GP", "Junior", {3, 2}, {3, 4, 1, 2, 5, 6}},
        LevelCase{"P_GP", "Nurse", {2}, {4, 1, 2, 5, 6}, "update diag set p_gp=0.01 where nrz=3"},
        LevelCase{"P_GP", "Junior", {3, 2}, {3, 4, 1, 2, 5, 6}, "update diag set p_gp=0.01 where nrz=3"}));

TEST(CaseList, QuickSearchRanksByPositionAndRefusesLettersOutsideTheList) {
    test::ConsultFixture f;
    consult::CaseList list(f.dm(), f.settings());
    // "r": Brucellosis (2), Crohn's (2), Malaria (5), Typhoid fever (12); ties by catalogue.
    EXPECT_TRUE(list.type(QStringLiteral("r")));
    EXPECT_EQ(numbers(list.rows()), (std::vector<int>{3, 5, 1, 2}));
    // "Amoebiasis" holds "oe" but is not in the doctor's list: the letters are dropped again.
    list.reset();
    EXPECT_FALSE(list.type(QStringLiteral("oe")));
    EXPECT_EQ(list.search().searchText(), QString());
    EXPECT_EQ(numbers(list.rows()), (std::vector<int>{3, 1, 2, 5}));
    EXPECT_TRUE(list.type(QStringLiteral("ma")));
    EXPECT_FALSE(list.type(QStringLiteral("q")));
    EXPECT_EQ(list.search().searchText(), QStringLiteral("ma"));
    EXPECT_EQ(numbers(list.rows()), (std::vector<int>{1}));
    list.backspace();
    list.backspace();
    EXPECT_EQ(numbers(list.rows()), (std::vector<int>{3, 1, 2, 5}));
    EXPECT_TRUE(list.offers(2));
    EXPECT_FALSE(list.offers(4));
}

TEST(ConsultList, CategoriesLeaveOutGroupChildrenOrGroups) {
    test::ConsultFixture f;
    ConsultList list(f.dm(), f.settings());
    const auto nrs = [&](ConsultList::Category c) {
        list.setCategory(c);
        return numbers(list.rows());
    };
    EXPECT_EQ(nrs(ConsultList::History), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(nrs(ConsultList::Examination), (std::vector<int>{4}));
    // The children of group 20 are asked through it; 3000 and above are no questions.
    EXPECT_EQ(nrs(ConsultList::Laboratory), (std::vector<int>{20}));
    EXPECT_EQ(nrs(ConsultList::Imaging), (std::vector<int>{30}));
    // Every name of every argument but the group itself, whose children are asked one by one.
    const std::vector<int> all = nrs(ConsultList::AllInDetail);
    EXPECT_EQ(std::count(all.begin(), all.end(), 1), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), 20), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), 27), 1);

    // A synonym found by its second name; letters only in names outside the list show the
    // whole list again.
    EXPECT_TRUE(list.type(QStringLiteral("pyr")));
    EXPECT_EQ(numbers(list.rows()), (std::vector<int>{1}));
    list.setCategory(ConsultList::Examination);
    EXPECT_TRUE(list.type(QStringLiteral("fev")));
    EXPECT_EQ(list.search().searchText(), QString());
    EXPECT_EQ(numbers(list.rows()), (std::vector<int>{4}));
    EXPECT_FALSE(list.type(QStringLiteral("zzz")));
    EXPECT_TRUE(f.messages.databaseErrors().isEmpty())
        << f.messages.databaseErrors().join('\n').toStdString();
}

} // namespace
