#include "kb/textfold.h"

#include <gtest/gtest.h>

using zembro::kb::findInName;
using zembro::kb::foldForSearch;

namespace {

struct Typed {
    const char *name;
    const char *typed;
    qsizetype start; // in the name; -1: not found
    qsizetype length;
};

class FindInName : public testing::TestWithParam<Typed> {};

// The match is given in the letters of the name itself, so that the right ones are drawn red.
TEST_P(FindInName, MarksTheLettersOfTheName) {
    const Typed &t = GetParam();
    const zembro::kb::NameMatch got = findInName(QString::fromUtf8(t.name), QString::fromUtf8(t.typed));
    EXPECT_EQ(got.start, t.start) << t.name << " / " << t.typed;
    if (t.start >= 0) {
        EXPECT_EQ(got.length, t.length) << t.name << " / " << t.typed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accents, FindInName,
    testing::Values(Typed{"Céphalée", "cephalee", 0, 8}, Typed{"Céphalée", "PHALÉE", 2, 6},
                    Typed{"Ictère (yeux ou peau jaunes)", "ictere", 0, 6}, Typed{"Vómitos", "vomitos", 0, 7},
                    Typed{"Vômitos", "VÓMITOS", 0, 7}, Typed{"Niño pequeño", "pequeno", 5, 7},
                    Typed{"Übelkeit", "ubel", 0, 4}, Typed{"Ácido úrico", "acido uri", 0, 9},
                    Typed{"Fièvre à tiques", "a tiq", 7, 5}, Typed{"Coração", "coracao", 0, 7},
                    Typed{"Hühnerbrühe", "huhnerbruhe", 0, 11},
                    // ß and œ are two letters when typed; the match covers the one letter.
                    Typed{"Gefäßschwäche", "fass", 2, 3}, Typed{"Œdème", "oedeme", 0, 5},
                    Typed{"Œdème", "dem", 1, 3},
                    // A name written with a combining accent: the accent goes with its letter.
                    Typed{"Ce\u0301phale\u0301e", "cephalee", 0, 10},
                    Typed{"Ce\u0301phale\u0301e", "ce", 0, 3},
                    // Accents in the typed text need the accent-free letter in the name only.
                    Typed{"Fever", "fêver", 0, 5}, Typed{"Fever", "fiever", -1, 0},
                    Typed{"Céphalée", "cefalee", -1, 0}, Typed{"Hoofdpijn", "", -1, 0}));

TEST(FoldForSearch, DropsCaseAndAccentsOnly) {
    EXPECT_EQ(foldForSearch(QString::fromUtf8("Ictère, (x) 10⁹/l 5%_'")),
              QString::fromUtf8("ICTERE, (X) 10⁹/L 5%_'"));
    EXPECT_EQ(foldForSearch(QString::fromUtf8("ñÑçÇüÜåøæ")), QStringLiteral("NNCCUUAOAE"));
}

} // namespace
