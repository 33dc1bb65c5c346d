// Close-ups of skin and eye on light, medium and dark skin: a single black eschar with a red
// halo, a blotchy partly confluent maculopapular rash, violaceous nodules and plaques along
// the skin lines, and yellow sclerae against the white of a normal eye.
#include "pictures/painters.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace zembro::pictures {

namespace {

QColor skinTone(int variant) {
    static const QColor tones[] = {QColor(232, 192, 162), QColor(178, 122, 84), QColor(112, 74, 50)};
    return tones[variant % 3];
}

bool darkSkin(int variant) {
    return variant % 3 == 2;
}

void skin(Canvas &c) {
    const QColor tone = skinTone(c.variant);
    c.p.fillRect(QRectF(0, 0, width, height), tone);
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) { // uneven pigment
        c.p.setBrush(withAlpha(jitter(c.rng, tone, 14), 48));
        c.p.drawPath(blob(c.rng, QPointF(c.rng.between(0, width), c.rng.between(0, height)), 40, 28, 0.4, 8));
    }
    c.p.setBrush(tone.darker(130));
    for (int i = 0; i < 260; ++i) // follicles and pores
        c.p.drawEllipse(QPointF(c.rng.between(0, width), c.rng.between(0, height)), 0.9, 0.9);
    c.p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 26; ++i) { // fine creases in one direction
        const double y = c.rng.between(-20, height + 20);
        c.p.setPen(QPen(withAlpha(tone.darker(118), 50), 0.8));
        c.p.drawPath(smoothCurve(
            {{-10, y}, {160, y + c.rng.between(-8, 8)}, {320, y + c.rng.between(-8, 8)}, {490, y}}));
    }
    QLinearGradient light(0, 0, 0, height); // a little shading, as on a curved limb
    light.setColorAt(0, QColor(255, 255, 255, 30));
    light.setColorAt(1, QColor(0, 0, 0, 40));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(light);
    c.p.drawRect(QRectF(0, 0, width, height));
}

void raisedSpot(Canvas &c, QPointF at, double rx, double ry, double turn, const QColor &colour) {
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(colour);
    c.p.drawPath(blob(c.rng, at, rx, ry, 0.3, 10, turn));
    c.p.setBrush(QColor(255, 255, 255, 36)); // the sheen of a raised lesion
    c.p.drawEllipse(at + QPointF(-rx * 0.25, -ry * 0.3), rx * 0.35, ry * 0.25);
}

} // namespace

void skinNormal(Canvas &c) {
    skin(c);
}

void skinMaculopapularRash(Canvas &c) {
    skin(c);
    const QColor red = darkSkin(c.variant) ? QColor(66, 24, 28, 120) : QColor(196, 58, 52, 110);
    // Blotchy macules and papules of uneven size; where they crowd they run together.
    for (QPointF at : scatter(c.rng, 95, 26, QRectF(0, 0, width, height))) {
        const int parts = 1 + c.rng.below(4);
        for (int k = 0; k < parts; ++k)
            raisedSpot(c, at + QPointF(c.rng.between(-10, 10), c.rng.between(-10, 10)), c.rng.between(5, 12),
                       c.rng.between(4, 10), c.rng.between(0, 3), red);
    }
}

void skinConfluentErythema(Canvas &c) {
    skin(c);
    // "Islands of white in a sea of red": confluent erythema with round spared patches, and petechiae.
    QPainterPath sea;
    sea.addRect(QRectF(0, 0, width, height));
    QPainterPath islands;
    for (QPointF at : scatter(c.rng, 70, 38, QRectF(0, 0, width, height)))
        islands.addPath(blob(c.rng, at, c.rng.between(7, 14), c.rng.between(6, 12), 0.2, 9));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(darkSkin(c.variant) ? QColor(80, 20, 24, 120) : QColor(210, 60, 56, 120));
    c.p.drawPath(sea.subtracted(islands));
    c.p.setBrush(darkSkin(c.variant) ? QColor(50, 10, 14) : QColor(150, 20, 30));
    for (int i = 0; i < 60; ++i)
        c.p.drawEllipse(QPointF(c.rng.between(0, width), c.rng.between(0, height)), 1.3, 1.3);
}

void skinKaposi(Canvas &c) {
    skin(c);
    const QColor violet = darkSkin(c.variant) ? QColor(58, 26, 54, 230) : QColor(128, 48, 112, 220);
    // Oval nodules and plaques, their long axes along the skin lines.
    for (QPointF at : scatter(c.rng, 7 + 2 * (c.variant % 2), 70, QRectF(50, 40, 380, 280))) {
        const double size = c.rng.between(9, 24);
        raisedSpot(c, at, size * 1.6, size, c.rng.between(-0.25, 0.25), violet);
        c.p.setBrush(withAlpha(violet, 70)); // a bruise-like rim
        c.p.drawEllipse(at, size * 1.9, size * 1.25);
    }
}

void skinEschar(Canvas &c) {
    skin(c);
    const QPointF at(220 + 40 * c.variant, 170);
    QRadialGradient halo(at, 90);
    halo.setColorAt(0.0, QColor(200, 40, 40, 200));
    halo.setColorAt(0.5, QColor(200, 50, 50, 110));
    halo.setColorAt(1.0, QColor(200, 60, 60, 0));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(halo);
    c.p.drawEllipse(at, 90, 82);
    c.p.setBrush(QColor(150, 60, 50)); // a raised rim round the crust
    c.p.drawPath(blob(c.rng, at, 36, 32, 0.12, 12));
    c.p.setBrush(QColor(24, 18, 16)); // the black necrotic crust
    c.p.drawPath(blob(c.rng, at, 27, 23, 0.18, 12));
    c.p.setBrush(QColor(70, 50, 44));
    for (int i = 0; i < 5; ++i) // cracks and texture of the crust
        c.p.drawEllipse(at + QPointF(c.rng.between(-14, 14), c.rng.between(-11, 11)), 3, 1.8);
}

namespace {

void eye(Canvas &c, const QColor &sclera) {
    const QColor tone = skinTone(c.variant);
    c.p.fillRect(QRectF(0, 0, width, height), tone);
    QPainterPath opening;
    opening.moveTo(60, 190);
    opening.cubicTo(150, 70, 330, 70, 420, 185);
    opening.cubicTo(330, 270, 150, 275, 60, 190);
    c.p.setPen(QPen(tone.darker(150), 3));
    QRadialGradient white(QPointF(240, 180), 190);
    white.setColorAt(0.0, sclera);
    white.setColorAt(1.0, sclera.darker(118));
    c.p.setBrush(white);
    c.p.drawPath(opening);
    c.p.save();
    c.p.setClipPath(opening);
    c.p.setPen(QPen(QColor(200, 60, 60, 120), 1.0)); // conjunctival vessels
    for (int i = 0; i < 8; ++i) {
        const double side = i % 2 ? 1 : -1, y = c.rng.between(150, 220);
        c.p.drawPath(smoothCurve({{240 + side * 175, y},
                                  {240 + side * 140, y + c.rng.between(-12, 12)},
                                  {240 + side * 105, y + c.rng.between(-14, 14)}}));
    }
    QRadialGradient iris(QPointF(240, 175), 62);
    iris.setColorAt(0.0, QColor(60, 36, 20));
    iris.setColorAt(0.8, QColor(110, 70, 36));
    iris.setColorAt(1.0, QColor(50, 30, 16));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(iris);
    c.p.drawEllipse(QPointF(240, 175), 62, 62);
    c.p.setBrush(QColor(8, 8, 8));
    c.p.drawEllipse(QPointF(240, 175), 24, 24);
    c.p.setBrush(QColor(255, 255, 255, 200));
    c.p.drawEllipse(QPointF(222, 158), 8, 6);
    c.p.restore();
    c.p.setPen(QPen(QColor(30, 20, 16), 2.2, Qt::SolidLine, Qt::RoundCap)); // upper lashes
    for (int i = 1; i < 20; ++i) {
        const double t = i / 20.0, x = 60 + 360 * t, y = 190 - 150 * t * (1 - t) * 2.1;
        c.p.drawLine(QPointF(x, y), QPointF(x + (t - 0.5) * 30, y - 22));
    }
}

} // namespace

void eyeIcterus(Canvas &c) {
    eye(c, QColor(234, 206, 96));
}

void eyeNormal(Canvas &c) {
    eye(c, QColor(246, 244, 238));
}

} // namespace zembro::pictures
