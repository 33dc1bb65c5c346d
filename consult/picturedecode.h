#pragma once
#include <QByteArray>
#include <QImage>

// Whether stored picture bytes decode as an image: a picture that does not is treated as
// missing. Header-only, so that the command line can use it with Qt Gui and without widgets.
inline bool decodesAsPicture(const QByteArray &data) {
    QImage image;
    return !data.isEmpty() && image.loadFromData(data) && !image.isNull();
}
