#pragma once
#include <QString>

namespace zembro::kb {

// The one way numbers enter statement text: fixed-point with the given decimals, right-aligned
// in a field of the given width, "." as separator whatever the locale.
QString fixed(double value, int decimals, int width = 0);

// Statements are concatenated from literals and integers; these two keep that terse.
inline QString S(const char *text) {
    return QString::fromUtf8(text);
}
inline QString N(long long value) {
    return QString::number(value);
}

// The one way text enters statement text: a quoted SQL literal with every ' doubled.
QString quoted(const QString &text);

// A LIKE pattern matching values that contain the text, quoted, with the text's own % and _
// matched literally (followed by its ESCAPE clause).
QString likeContaining(const QString &text);

} // namespace zembro::kb
