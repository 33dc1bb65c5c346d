// Wet mounts shared by stool and urine, the schistosome egg, urine sediment and a
// Ziehl-Neelsen sputum smear (red acid-fast rods against blue, or only blue).
#include "pictures/wetmount.h"
#include "pictures/painters.h"

#include <cmath>

namespace zembro::pictures {

void wetMount(Canvas &c, const QColor &background) {
    // Leaves the painter clipped to the field; each caller finishes with closeField.
    openField(c.p, background);
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) { // amorphous debris
        // Each debris blob is a darker shade of the background with its channels shifted by up to
        // 12. Its radii run 2-9 by 2-7 px, and it is turned by up to 3 radians.
        c.p.setBrush(jitter(c.rng, background.darker(125), 12));
        c.p.drawPath(blob(c.rng, QPointF(c.rng.between(0, width), c.rng.between(0, height)),
                          c.rng.between(2, 9), c.rng.between(2, 7), 0.5, 7, c.rng.between(0, 3)));
    }
    specks(c, background.darker(160), 250, 1.2);
}

void schistosomeEgg(Canvas &c, QPointF at, double turn, bool terminalSpine) {
    // In its own frame the egg measures 184 by 72 px, with the long axis on x and the centre at
    // the origin. That frame comes from the translate and from turn, converted from radians to
    // degrees for rotate.
    const double half = 92, halfHeight = 36;
    c.p.save();
    c.p.translate(at);
    c.p.rotate(turn * 180 / M_PI);
    const QColor shell(168, 132, 64);
    c.p.setPen(QPen(shell.darker(130), 1.6));
    c.p.setBrush(QColor(226, 206, 150));
    // The spine, drawn first so that the shell closes over its base.
    QPainterPath spine;
    // A terminal spine leaves the +x pole and reaches x = 120. The lateral spine springs from the
    // lower flank near x = -46, on the broader half of the shell.
    if (terminalSpine) {
        spine.moveTo(half - 6, -8);
        spine.quadTo(half + 12, -3, half + 28, 0);
        spine.quadTo(half + 12, 3, half - 6, 8);
    } else {
        spine.moveTo(-half * 0.5 - 10, halfHeight - 4);
        spine.quadTo(-half * 0.64, halfHeight + 12, -half * 0.82, halfHeight + 26);
        spine.quadTo(-half * 0.6, halfHeight + 8, -half * 0.5 + 10, halfHeight - 2);
    }
    c.p.drawPath(spine);
    std::vector<QPointF> outline;
    for (int i = 0; i < 24; ++i) { // one pole a little narrower than the other
        const double a = 2 * M_PI * i / 24, x = std::cos(a);
        // The factor 1 - 0.18·cos a narrows the +x end: at a = π/4 the half-height is 36 × 0.707 ×
        // 0.873 ≈ 22 px, against about 29 px at 3π/4.
        outline.emplace_back(half * x, halfHeight * std::sin(a) * (1 - 0.18 * x));
    }
    c.p.drawPath(smoothLoop(outline)); // a thin shell, the larva nearly filling it
    // The miracidium: a ciliated larva with its germ cells and apical gland.
    const QRectF larva(-half + 7, -halfHeight + 6, 2 * half - 16, 2 * halfHeight - 12);
    c.p.setPen(QPen(QColor(150, 124, 80), 0.9));
    c.p.setBrush(QColor(236, 224, 186));
    // The larva spans x from -85 to 83 and y from -30 to 30, so its centre is (-1, 0).
    c.p.drawEllipse(larva);
    for (int i = 0; i < 70; ++i) {
        const double a = 2 * M_PI * i / 70;
        const QPointF edge(larva.center().x() + larva.width() / 2 * std::cos(a),
                           larva.height() / 2 * std::sin(a));
        // Each cilium points outward from the larva's centre and is 5% of the radius there: about
        // 4 px at the poles and 1.5 px at the sides.
        c.p.drawLine(edge, edge + (edge - larva.center()) * 0.05);
    }
    c.p.setBrush(QColor(200, 180, 132));
    for (int i = 0; i < 9; ++i)
        c.p.drawEllipse(QPointF(c.rng.between(-30, 45), c.rng.between(-11, 11)), 5.5, 5);
    c.p.setBrush(QColor(176, 150, 104));
    // The apical gland sits at x = -68, near the broad pole, opposite the terminal spine.
    c.p.drawEllipse(QPointF(-half + 24, 0), 8, 10);
    // Restoring returns the transform, pen and brush saved at the start, so later drawing is back
    // in canvas coordinates.
    c.p.restore();
}

namespace {

const QColor urineBackground(238, 238, 228);

void urineSediment(Canvas &c, int epithelial, int redCells) {
    wetMount(c, urineBackground);
    // Epithelial cells are kept at least 90 px apart. The red cells below are scattered with no
    // taken list, so they may lie over them.
    for (QPointF at : scatter(c.rng, epithelial, 90, QRectF(70, 40, 340, 280))) {
        c.p.setPen(QPen(QColor(150, 150, 140), 1.0)); // flat squamous cells with a small nucleus
        c.p.setBrush(QColor(244, 244, 236));
        c.p.drawPath(blob(c.rng, at, 38, 30, 0.2, 7, c.rng.between(0, 3)));
        c.p.setBrush(QColor(170, 170, 150));
        c.p.drawEllipse(at, 5, 4);
    }
    c.p.setPen(QPen(QColor(200, 120, 100), 1.0));
    c.p.setBrush(QColor(240, 200, 180));
    for (QPointF at : scatter(c.rng, redCells, 16, QRectF(70, 40, 340, 280)))
        c.p.drawEllipse(at, 4, 4);
}

} // namespace

void urineHaematobium(Canvas &c) {
    urineSediment(c, 2, 25); // haematuria beside the egg
    // Variant 1 turns the egg a further 1.2 radians. The egg is drawn after the sediment so that
    // it lies on top.
    schistosomeEgg(c, QPointF(240, 180), c.rng.between(-0.6, 0.6) + c.variant * 1.2, true);
    closeField(c.p);
}

void urineNegative(Canvas &c) {
    urineSediment(c, 3 + c.variant, 3);
    c.p.setPen(QPen(QColor(120, 120, 110), 1.0));
    c.p.setBrush(QColor(246, 246, 240));
    for (QPointF at : scatter(c.rng, 6, 30, QRectF(90, 60, 300, 240))) { // oxalate "envelopes"
        // Each crystal is a square turned 45°, 10 px corner to corner, with both diagonals drawn
        // across it.
        QPolygonF square({at + QPointF(-5, 0), at + QPointF(0, -5), at + QPointF(5, 0), at + QPointF(0, 5)});
        c.p.drawPolygon(square);
        c.p.drawLine(at + QPointF(-5, 0), at + QPointF(5, 0));
        c.p.drawLine(at + QPointF(0, -5), at + QPointF(0, 5));
    }
    closeField(c.p);
}

namespace {

void sputumSmear(Canvas &c) {
    openField(c.p, QColor(206, 218, 238));
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) { // mucus
        c.p.setBrush(QColor(150, 176, 224, 60));
        // At alpha 60, overlapping mucus strands build up to a deeper blue where they cross.
        c.p.drawPath(blob(c.rng, QPointF(c.rng.between(60, 420), c.rng.between(30, 330)), 50, 16, 0.4, 9,
                          c.rng.between(0, 3)));
    }
    for (QPointF at : scatter(c.rng, 12, 36, QRectF(70, 40, 340, 280))) { // pus cells, counterstained blue
        c.p.setBrush(QColor(170, 190, 230));
        c.p.drawEllipse(at, 10, 10);
        c.p.setBrush(QColor(50, 70, 150));
        for (int k = 0; k < 3; ++k)
            c.p.drawEllipse(at + QPointF(4 * std::cos(k * 2.1), 4 * std::sin(k * 2.1)), 3.6, 3);
    }
}

void rods(Canvas &c, int count, const QColor &colour, QRectF area, bool beaded) {
    for (int i = 0; i < count; ++i) {
        const QPointF at(c.rng.between(area.left(), area.right()), c.rng.between(area.top(), area.bottom()));
        // An angle in [0, π) covers every direction, since a rod looks the same turned by π. d is
        // half the rod, 3.5 to 5.5 px long.
        const double a = c.rng.between(0, M_PI), len = c.rng.between(7, 11);
        const QPointF d(len / 2 * std::cos(a), len / 2 * std::sin(a));
        QPen pen(colour, 2.0, beaded ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap);
        if (beaded)
            pen.setDashPattern({1.6, 0.6});
        c.p.setPen(pen);
        c.p.setBrush(Qt::NoBrush);
        // The middle point is pushed sideways by 12% of the half-length, about 0.6 px for a 10 px
        // rod, which smoothCurve turns into a gentle bow.
        c.p.drawPath(smoothCurve({at - d, at + QPointF(-d.y(), d.x()) * 0.12, at + d})); // slightly curved
    }
}

} // namespace

void sputumAcidFast(Canvas &c) {
    sputumSmear(c);
    const QColor fuchsin(210, 20, 80);
    rods(c, 18, fuchsin, QRectF(110, 80, 260, 200), true);
    for (int k = 0; k < 1 + c.variant; ++k) // a small clump
        rods(c, 10, fuchsin, QRectF(250 - 90 * k, 140 + 40 * k, 22, 22), true);
    closeField(c.p);
}

void sputumNegative(Canvas &c) {
    sputumSmear(c);
    rods(c, 14, QColor(40, 60, 150), QRectF(110, 80, 260, 200), false); // other bacteria take the blue
    closeField(c.p);
}

} // namespace zembro::pictures
