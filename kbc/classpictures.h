#pragma once

// Small class pictures for the knowledge base, painted in code and returned
// as PNG bytes. No text is drawn, so the result does not depend on fonts.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zembro::kbc {

// 48x16 picture for a history class: 1..5 confirmation classes (green,
// growing), -1..-5 exclusion classes (red, growing). Other values give an
// empty picture of the same size.
QByteArray historyClassPicture(int ref);

// 40x16 picture for a power-class code: "0" (no class) or two digits
// "00".."44" (confirmation class, exclusion class). The green upper bar
// shows the first digit, the red lower bar the second. Unknown codes give an
// empty picture of the same size.
QByteArray powerClassPicture(const QString &code);

// All power-class codes: "0", then "00".."44" (26 codes).
QStringList powerClassCodes();

} // namespace zembro::kbc
