#pragma once

// Program artwork painted in code with QPainter, so that no image files
// have to be shipped. Every picture is designed at a fixed size and scaled
// to the size asked for. Needs a QGuiApplication (QPixmap).

#include <QPixmap>
#include <QSize>

namespace zembro::widgets {

// Start window picture (598x500 at design). The band y=200..470 stays plain
// and dark for overlaid text; the strip y=470..500 is light.
QPixmap titlePicture(QSize size);

// Picture shown when the program closes (598x500 at design).
QPixmap closingPicture(QSize size);

enum class Tile { Lecture, Patterns, Bayesian, Consultation };

// Menu tile pictures (297x200 at design); the bottom 40 px are kept calm
// and slightly darkened so a caption can be drawn over them.
QPixmap tilePicture(Tile tile, QSize size);

// The device pixels per logical pixel of the densest screen, at least 1: pictures are painted
// that much larger and marked so, to stay sharp on high-density screens.
qreal sharpness();
QPixmap sharpPixmap(const QImage &image);

} // namespace zembro::widgets
