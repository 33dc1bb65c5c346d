#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "shell/menulogic.h"
#include "support/fixturekb.h"

#include <QTemporaryDir>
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
    EXPECT_TRUE(messages.entries().empty());
}
