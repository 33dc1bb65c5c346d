/*
 * Menu helpers: a tile caption read straight from the sstring table, the end-of-program question,
 * and arrow moves on the two-by-two tile grid.
 */
#include "shell/menulogic.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/usermessages.h"

namespace zembro::shell {

QString menuCaption(kb::DataModule &dm, int number) {
    return dm.query(kb::S("select messag from sstring where number=?1")).bind(number).scalar<QString>();
}

bool confirmProgramEnd(kb::DataModule &dm) {
    // Only the first choice, YES, returns true.
    return dm.messages().choiceNumbered(586, dm.textOr(586, kb::S("Do you want to end the program?")),
                                        {dm.textOr(579, kb::S("YES")), dm.textOr(587, kb::S("Keep going"))},
                                        1) == 0;
}

int neighbourTile(int tile, Arrow arrow, const std::array<bool, 4> &available) {
    if (tile < 0 || tile > 3)
        return -1;
    // For example, tile 3 is row 1, column 1; Up gives row 0, tile 1, which is returned only if
    // available.
    int row = tile / 2, column = tile % 2;
    switch (arrow) {
    case Arrow::Left:
        --column;
        break;
    case Arrow::Right:
        ++column;
        break;
    case Arrow::Up:
        --row;
        break;
    case Arrow::Down:
        ++row;
        break;
    }
    if (row < 0 || row > 1 || column < 0 || column > 1)
        return -1;
    const int next = row * 2 + column;
    return available[static_cast<size_t>(next)] ? next : -1;
}

} // namespace zembro::shell
