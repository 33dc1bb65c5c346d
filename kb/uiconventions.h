#pragma once
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>

namespace zembro::kb {

// The keyboard and placement conventions every window follows, decided here so that they hold
// in every language and can be checked without a display.

// The caption with an accelerator mark ("&") before a letter not yet in `used` (compared
// without case), which it then adds to `used`: the first letter of a word where it can, else
// any letter or digit, plain ASCII before accented ones (they are hard to type with Alt). Marks
// already in the caption are dropped first; a caption with no free letter gets none.
QString withMnemonic(const QString &caption, QSet<QChar> &used);

// The letter a marked caption answers to (folded to lower case), or a null QChar.
QChar mnemonicOf(const QString &caption);

// Where a message box of `box` size goes: centred on the window that asked, but moved beside
// `avoid` (the list being worked, when not null) so as not to cover it, and kept on `screen`.
QPoint messagePosition(const QRect &window, const QRect &avoid, const QSize &box, const QRect &screen);

} // namespace zembro::kb
