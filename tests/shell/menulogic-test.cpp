/*
 * Checks three shell menu helpers: menuCaption reads a tile caption from SSTRING by its number,
 * neighbourTile moves the focus by arrow over a two-by-two grid of tiles, and confirmProgramEnd
 * asks through the data module's messages whether to end. The caption and confirmation tests each
 * build a fixture base in a temporary folder holding only the SSTRING rows they need.
 */
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "shell/menulogic.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

using namespace zembro;

// Tile captions are shown as stored: an "&" that text would drop stays, a quote is text.
TEST(MenuLogicTest, CaptionsAsStored) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    kb::RecordingMessages messages;
    kb::DataModule dm{messages};
    dm.attach(kb::Connection::open(
        test::makeFixtureKb(dir.path(), {"INSERT INTO SSTRING (NUMBER, MESSAG) VALUES "
                                         "(336, 'B&ayesian'), (337, 'Crohn''s && co'), (15, '')"})
            .toStdString()));
    const struct {
        int number;
        const char *caption;
    } cases[] = {{336, "B&ayesian"}, {337, "Crohn's && co"}, {15, ""}, {335, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(shell::menuCaption(dm, c.number), QString::fromUtf8(c.caption)) << c.number;
    // A missing number records no message.
    EXPECT_TRUE(messages.entries().empty());
}

// The arrows walk the two-by-two tiles and stop at the edges and at tiles not available.
TEST(MenuLogicTest, ArrowsMoveBetweenNeighbouringTiles) {
    using shell::Arrow;
    const std::array<bool, 4> all{true, true, true, true};
    // Tile 1 is unavailable, so no arrow may move into it.
    const std::array<bool, 4> noPatterns{true, false, true, true};
    const struct {
        int from;
        Arrow arrow;
        // Bound to all or noPatterns, which outlive the table.
        const std::array<bool, 4> &available;
        int to;
    } cases[] = {
        {0, Arrow::Right, all, 1},      {1, Arrow::Left, all, 0},
        {0, Arrow::Down, all, 2},       {3, Arrow::Up, all, 1},
        {2, Arrow::Right, all, 3},      {0, Arrow::Left, all, -1},
        {0, Arrow::Up, all, -1},        {3, Arrow::Down, all, -1},
        {3, Arrow::Right, all, -1},     {0, Arrow::Right, noPatterns, -1},
        {3, Arrow::Up, noPatterns, -1}, {-1, Arrow::Down, all, -1},
    };
    // Tiles are numbered 0 1 over 2 3; a start of -1 always gives -1.
    for (const auto &c : cases)
        EXPECT_EQ(shell::neighbourTile(c.from, c.arrow, c.available), c.to) << c.from << " " << int(c.arrow);
}

// Ending the program is asked, and only the first answer ends it: keeping going is the cancel.
TEST(MenuLogicTest, EndingTheProgramIsConfirmed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    kb::RecordingMessages messages;
    kb::DataModule dm{messages};
    dm.attach(kb::Connection::open(
        test::makeFixtureKb(dir.path(),
                            {"INSERT INTO SSTRING (NUMBER, MESSAG) VALUES (586, 'Programm beenden?'), "
                             "(579, 'JA'), (587, 'Weitermachen')"})
            .toStdString()));
    // Choice 1 is the second answer, the one that keeps going.
    messages.scriptChoice(1);
    EXPECT_FALSE(shell::confirmProgramEnd(dm));
    messages.scriptChoice(0);
    EXPECT_TRUE(shell::confirmProgramEnd(dm));
    ASSERT_EQ(messages.entries().size(), 2u);
    EXPECT_EQ(messages.entries()[0].number, 586);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("Programm beenden?"));
    // The recorded entry keeps the number, the text and the scripted choice.
    EXPECT_EQ(messages.entries()[0].choice, 1);
}
