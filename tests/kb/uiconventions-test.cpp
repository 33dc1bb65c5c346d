#include "kb/uiconventions.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace zembro;

namespace {

// One window's captions in reading order, as each language gives them: every caption gets a
// letter of its own, word starts first, stored marks ignored.
TEST(Mnemonics, EachCaptionOfAWindowGetsALetterOfItsOwn) {
    struct Case {
        std::vector<const char *> captions;
        std::vector<const char *> marked;
    } cases[] = {
        {{"&History", "&Laboratory", "&Physical examination", "&Imaging", "&All arguments", "&diagnoses",
          "STOP"},
         {"&History", "&Laboratory", "&Physical examination", "&Imaging", "&All arguments", "&diagnoses",
          "&STOP"}},
        // Taken first letters move to a later word start, then to any letter; none left: no mark.
        {{"Power table", "Previous", "Pp"}, {"&Power table", "P&revious", "Pp"}},
        {{"Anamnese", "Analyse", "Aa"}, {"&Anamnese", "A&nalyse", "Aa"}},
        // Accented letters only when nothing plain is left; no letter at all: no mark.
        {{"É", "Éa", "..."}, {"&É", "É&a", "..."}},
    };
    for (const Case &c : cases) {
        QSet<QChar> used;
        std::vector<std::string> got;
        for (const char *caption : c.captions)
            got.push_back(kb::withMnemonic(QString::fromUtf8(caption), used).toStdString());
        EXPECT_EQ(got, std::vector<std::string>(c.marked.begin(), c.marked.end()));
        std::set<QChar> letters;
        for (const std::string &marked : got)
            if (const QChar m = kb::mnemonicOf(QString::fromStdString(marked)); !m.isNull())
                EXPECT_TRUE(letters.insert(m).second) << marked;
    }
}

// A message sits centred on the window that asked unless that covers the list being worked.
TEST(MessagePlacement, CentresOnTheWindowButLeavesTheListFree) {
    const QRect window(100, 100, 1000, 600);
    const QRect screen(0, 0, 1366, 768);
    const QSize box(400, 200);
    struct Case {
        QRect avoid;
        QPoint expected;
        bool listFree; // the box leaves the list uncovered
    } cases[] = {
        {QRect(), QPoint(400, 300), true},                   // no list: centred
        {QRect(120, 120, 100, 100), QPoint(400, 300), true}, // the list is clear of the centre
        {QRect(600, 120, 330, 500), QPoint(151, 300), true}, // the list on the right: left of it
        {QRect(180, 120, 330, 500), QPoint(604, 300), true}, // on the left: right of it
        {QRect(150, 120, 900, 500), QPoint(0, 300), false},  // no room: the screen wins
    };
    for (const Case &c : cases) {
        const QPoint at = kb::messagePosition(window, c.avoid, box, screen);
        EXPECT_EQ(at, c.expected) << c.avoid.x() << "," << c.avoid.width();
        EXPECT_EQ(!c.avoid.intersects(QRect(at, box)), c.listFree) << c.avoid.x();
    }
}

} // namespace
