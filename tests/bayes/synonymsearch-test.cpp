#include "bayes/argumentlist.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/textfold.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zembro;

namespace {

struct TypedWord {
    const char *synonymTable;
    const char *letters;
    int nrs; // the argument the word means; 0: no argument of the base means it
};

// Words from textbooks and from patients, typed into the quick search of the shipped base.
// The compiled base holds the African setting, so every argument here exists there.
const TypedWord typedWords[] = {
    {"synoen", "myalgia", 19},
    {"synoen", "lymphadenopathy", 88},
    {"synoen", "proteinuria", 676},
    {"synoen", "Kernig", 67},
    {"synoen", "hypoglycaemia", 615},
    {"synoen", "hypoglycemia", 615},
    {"synoen", "somnolence", 42},
    {"synoen", "thick smear positive", 27},
    {"synoen", "pyrexia", 1},
    {"synoen", "PUO", 1}, // a fever word finds fever, not the subacute course
    {"synoen", "fever of unknown origin", 1},
    {"synoen", "vertigo", 4002},
    {"synoen", "sickling test", 4000},
    {"synoen", "icterus", 16},
    {"synoen", "hemoptysis", 7},
    {"synoen", "diarrhea", 11},
    {"synoen", "anemia", 165},
    {"synoen", "pedal edema", 242},
    {"synoen", "leukocytosis", 170},
    {"synoen", "nuchal rigidity", 67},
    {"synoen", "melena", 315},
    {"synoen", "esophageal candidiasis", 949},
    {"synoen", "CXR: cavity", 192},
    {"synoen", "Low CD4", 647},
    {"synoen", "Raised CRP", 611},
    {"synoen", "Hb below 7", 600},
    {"synoen", "tummy ache", 14},
    {"synoen", "pins and needles", 302},
    {"synoen", "ST elevation", 1015},
    {"synoen", "troponin", 1014},
    {"synoen", "chest pain radiating to the arm", 1001},
    {"synoen", "focal weakness", 410},
    {"synoen", "hyperkalemia", 1080},
    {"synoit", "ipoglicemia", 615},
    {"synodu", "lymfeklierzwelling", 88},
    {"synoge", "Nackensteife", 67},
    {"synofr", "goutte épaisse positive", 27},
    {"synopo", "mialgia", 19},
    {"synosp", "hipoglucemia", 615},
    {"synoindo", "mencret", 11},
};

TEST(ShippedSynonyms, TypedWordsFindTheArgumentTheyMean) {
    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::DataModule dm{messages};
    dm.attach(kb::Connection::open(test::copyCompiledKb(dir.path()).toStdString()));
    for (const TypedWord &word : typedWords) {
        kb::Settings settings;
        settings.syno_str = QString::fromLatin1(word.synonymTable);
        bayes::ArgumentList list{dm, settings};
        list.setCategory(bayes::ArgumentList::categoryCount - 1); // all categories
        const QString letters = QString::fromUtf8(word.letters);
        if (word.nrs == 0) {
            EXPECT_FALSE(list.search().type(letters)) << word.synonymTable << " " << word.letters;
            continue;
        }
        ASSERT_TRUE(list.search().type(letters)) << word.synonymTable << " " << word.letters;
        std::vector<int> found;
        for (const kb::Argument &row : list.rows())
            found.push_back(row.nrs);
        EXPECT_NE(std::find(found.begin(), found.end(), word.nrs), found.end())
            << word.synonymTable << " " << word.letters << " does not find " << word.nrs;
    }
    EXPECT_TRUE(messages.entries().empty());
}

// Typed without the accents of the name: found all the same, ranked by where the match starts
// in the name (the name that begins with the letters first, a whole name before longer ones), in
// the language's own list.
TEST(ShippedSynonyms, AccentsAreOptionalWhenTyping) {
    const struct {
        const char *synonymTable;
        const char *letters;
        int nrs;
        const char *firstName; // the name listed first, or nullptr: one that begins with the letters
    } typed[] = {
        {"synofr", "cephalee", 4, nullptr},
        {"synofr", "ictere", 16, "Ictère (yeux ou peau jaunes)"},
        {"synofr", "ICTERE CONJ", 62, "Ictère conjonctival"},
        {"synosp", "vomitos", 18, "Vómitos"},
        {"synopo", "vomitos", 18, "Vômitos"},
        {"synoge", "ubelkeit", 219, "Übelkeit"},
        {"synoen", "fever", 1, "Fever"}, // the whole name before the longer names it begins
        {"synofr", "FIEVRE", 1, "Fièvre"},
    };
    QTemporaryDir dir;
    kb::RecordingMessages messages;
    kb::DataModule dm{messages};
    dm.attach(kb::Connection::open(test::copyCompiledKb(dir.path()).toStdString()));
    for (const auto &word : typed) {
        kb::Settings settings;
        settings.syno_str = QString::fromLatin1(word.synonymTable);
        bayes::ArgumentList list{dm, settings};
        list.setCategory(bayes::ArgumentList::categoryCount - 1);
        ASSERT_TRUE(list.search().type(QString::fromUtf8(word.letters)))
            << word.synonymTable << " " << word.letters;
        const std::vector<kb::Argument> rows = list.rows();
        ASSERT_FALSE(rows.empty());
        const bool found = std::any_of(rows.begin(), rows.end(),
                                       [&](const kb::Argument &row) { return row.nrs == word.nrs; });
        EXPECT_TRUE(found) << word.synonymTable << " " << word.letters << " does not find " << word.nrs;
        if (word.firstName) {
            EXPECT_EQ(rows.front().name, QString::fromUtf8(word.firstName)) << word.letters;
        } else {
            EXPECT_TRUE(kb::foldForSearch(rows.front().name)
                            .startsWith(kb::foldForSearch(QString::fromUtf8(word.letters))))
                << rows.front().name.toStdString();
        }
    }
}

} // namespace
