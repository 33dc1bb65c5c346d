#pragma once
#include <QString>

#include <vector>

namespace zembro::kb {

// What the quick search compares: letters upper-cased and stripped of their accents (é = E,
// ñ = N, ß = SS, œ = OE), since students often type without them.
QString foldForSearch(const QString &text);

// A name folded, with the position in the name of every folded character, so that a match
// found in the folded text can be drawn on the letters of the name itself.
struct FoldedText {
    QString text;
    std::vector<qsizetype> origin; // origin[i]: index in the name of text[i]
};
FoldedText foldWithOrigin(const QString &name);

// Where typed letters occur in a name, accents and case aside: the start and length in the
// name (length covers a trailing combining accent); start -1 when they do not occur.
struct NameMatch {
    qsizetype start = -1;
    qsizetype length = 0;
};
NameMatch findInName(const QString &name, const QString &typed);

} // namespace zembro::kb
