#pragma once
#include <QString>

namespace zembro::kb {

// Fixed-point text with the given decimals, right-aligned in a field of the given width, "."
// as separator whatever the locale.
QString fixed(double value, int decimals, int width = 0);

// Statements are written as literals; values are bound (DataModule::query), never pasted.
inline QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The ladder columns of a case in PROBABILITA: PRO<step> holds each diagnosis's log-odds after
// step - 1 arguments, LP<step> the log likelihood ratio the step's argument gave it. Column
// names cannot be bound, so these are the one way a step number enters statement text.
QString probabilityColumn(int step);
QString ratioColumn(int step);

// The condition a nurse's lists keep: diagnoses whose prior in the region (a column of DIAG)
// reaches the base's nurse_lim. The limit is read from PARAMTABLE by the statement itself.
QString commonInRegion(const QString &regionColumn);

// The one way text enters statement text: a quoted SQL literal with every ' doubled.
QString quoted(const QString &text);

// A LIKE pattern matching values that contain the text, quoted, with the text's own % and _
// matched literally (followed by its ESCAPE clause).
QString likeContaining(const QString &text);

} // namespace zembro::kb
