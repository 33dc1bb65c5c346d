#include "engine/quicksearch.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "support/fixturekb.h"

#include <gtest/gtest.h>

using namespace zembro;

namespace {

// The list order would put the longer names first: the rank alone must lift the whole name.
const char *const names = R"(
INSERT INTO SYNOEN (NRS, SYMPE, SORTNR, TELLER) VALUES (112, 'Fever of unknown origin', 1, 0),
 (542, 'Fever measured at home', 2, 0), (1, 'Fever', 3, 0), (400, 'Very high fever', 4, 0),
 (5, 'Cough', 5, 0);
)";

class QuickSearchTest : public test::KbTest {
protected:
    std::vector<int> ranked(const char *typed) {
        std::vector<int> out;
        if (!engine::QuickSearch(dm, QStringLiteral("synoen")).mark(QString::fromUtf8(typed)))
            return out;
        dm.query(kb::S("SELECT nrs FROM synoen WHERE teller > 0 ORDER BY teller, sortnr"))
            .run([&](const kb::Statement &row) { out.push_back(row.columnInt(0)); });
        return out;
    }
};

// A student who types a finding's whole name and takes the top row enters that finding.
TEST_F(QuickSearchTest, AWholeNameRanksFirstAmongMatchesStartingThere) {
    attachFixture({names});
    EXPECT_EQ(ranked("fever"), (std::vector<int>{1, 112, 542, 400}));
    EXPECT_EQ(ranked("FÉVER"), (std::vector<int>{1, 112, 542, 400})); // accents and case aside
    // A part of a name ranks by where it starts, whole or not.
    EXPECT_EQ(ranked("fev"), (std::vector<int>{112, 542, 1, 400}));
    EXPECT_EQ(ranked("high"), std::vector<int>{400});
    EXPECT_EQ(ranked("ough"), std::vector<int>{5});
}

} // namespace
