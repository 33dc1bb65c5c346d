#pragma once
#include <QString>

namespace zembro::kb {

// The one way numbers enter statement text: fixed-point with the given decimals, right-aligned
// in a field of the given width, "." as separator whatever the locale.
QString fixed(double value, int decimals, int width = 0);

// The one way text enters statement text: a quoted SQL literal with every ' doubled.
QString quoted(const QString &text);

} // namespace zembro::kb
