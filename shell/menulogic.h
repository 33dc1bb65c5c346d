#pragma once
#include <QString>
#include <array>

namespace zembro::kb {
class DataModule;
}

namespace zembro::shell {

// A menu tile's caption: the sstring text of that number exactly as stored, "&" included
// (unlike DataModule::text); empty when the number is missing.
QString menuCaption(kb::DataModule &dm, int number);

// Whether the student, asked, really ends the program; keeping going is what Escape answers.
bool confirmProgramEnd(kb::DataModule &dm);

// The four tiles lie two by two (0 top left, 1 top right, 2 bottom left, 3 bottom right); an
// arrow moves to the neighbour on that side, or nowhere (-1) past the edge or onto a tile that
// is not available.
enum class Arrow { Left, Right, Up, Down };
int neighbourTile(int tile, Arrow arrow, const std::array<bool, 4> &available);

} // namespace zembro::shell
