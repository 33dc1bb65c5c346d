// Postero-anterior chest films. The patient's right is on the picture's left. A student tells
// a lobar consolidation (a lobe white up to a sharp fissure, with air bronchograms) from an
// upper-lobe cavity (a lucent hole in a thick wall, with streaky infiltrates), a miliary
// pattern (countless tiny even nodules in both lungs) and an effusion (a white base with a
// meniscus that rises laterally and hides the costophrenic angle and diaphragm).
#include "pictures/painters.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace zembro::pictures {

namespace {

// Chest geometry in picture pixels for one kind of patient; bodyOf fills it and every painter
// below reads it, with cx as the midline about which left and right shapes mirror.
struct Body {
    double cx = 240;
    double half;       // half the width of the chest at the lung bases
    double top;        // lung apices
    double base;       // costophrenic angles
    double heartRight; // heart borders from the midline: wider in a child
    double heartLeft;
    // Adds two faint soft-tissue ellipses over the lower zones in chestFilm.
    bool breasts;
    // Adds the thymic sail in mediastinum and keeps miliary nodules out of a box left of the
    // midline.
    bool thymus;
    double ribDrop; // a child's ribs run more horizontally
};

// Values go in field order, so for a child half is 142, top 58, base 290 and ribDrop 12, against a
// man's 30.
Body bodyOf(Patient patient) {
    switch (patient) {
    case Patient::Man:
        return {240, 172, 44, 300, 44, 104, false, false, 30};
    case Patient::Woman:
        return {240, 160, 48, 296, 40, 98, true, false, 28};
    case Patient::Child:
        return {240, 142, 58, 290, 50, 106, false, true, 12};
    }
    // Reached only for a value outside the three cases; cx keeps 240 and every other field is
    // zero.
    return {};
}

// The right lung (picture left) for side -1, the left lung for side +1.
QPainterPath lung(const Body &b, int side) {
    // The right hemidiaphragm dome rises 50 px against 42 on the left, so the right base sits
    // higher; every point is mirrored by s, so a man's widest point lies at cx ± 174 near y 294.
    const double s = side, dome = side < 0 ? 50 : 42;
    return smoothLoop({{b.cx + s * 30, b.top + 10},
                       {b.cx + s * 62, b.top - 2},
                       {b.cx + s * b.half * 0.78, b.top + 45},
                       {b.cx + s * b.half * 0.97, b.top + 150},
                       {b.cx + s * (b.half + 2), b.base - 6},
                       {b.cx + s * (b.half - 4), b.base},
                       {b.cx + s * b.half * 0.75, b.base - dome * 0.7},
                       {b.cx + s * b.half * 0.45, b.base - dome},
                       {b.cx + s * 30, b.base - dome + 16},
                       {b.cx + s * 24, b.top + 120}});
}

// The outline runs from cx − heartRight to about cx + heartLeft + 2, so a man's heart spans x 196
// to 346 and reaches up to base − 124 near the midline.
QPainterPath heart(const Body &b) {
    return smoothLoop({{b.cx - 16, b.base - 116},
                       {b.cx - b.heartRight, b.base - 74},
                       {b.cx - b.heartRight + 2, b.base - 36},
                       {b.cx - b.heartRight + 18, b.base - 22},
                       {b.cx + b.heartLeft * 0.5, b.base - 18},
                       {b.cx + b.heartLeft - 4, b.base - 26},
                       {b.cx + b.heartLeft + 2, b.base - 58},
                       {b.cx + b.heartLeft * 0.6, b.base - 104},
                       {b.cx + 22, b.base - 124}});
}

// It starts above the picture at y −10, 72 px wide at the neck, and widens to half + 30 on each
// side by y 380; it is both the grey soft tissue and the clip for the ribs.
QPainterPath chestWall(const Body &b) {
    return smoothLoop({{b.cx - 36, -10},
                       {b.cx - 42, 26},
                       {b.cx - b.half - 46, 50},
                       {b.cx - b.half - 24, 200},
                       {b.cx - b.half - 30, 380},
                       {b.cx + b.half + 30, 380},
                       {b.cx + b.half + 24, 200},
                       {b.cx + b.half + 46, 50},
                       {b.cx + 42, 26},
                       {b.cx + 36, -10}});
}

// Draws one faint segment, then recurses into two branches turned 0.2 to 0.5 rad either way, each
// 0.68 as long and as thick; depth 4 gives 15 segments of 34, 23.1, 15.7 and 10.7 px. It draws
// through c.p, so the caller's clip applies.
void vessels(Canvas &c, QPointF from, double direction, double length, double thickness, int depth) {
    if (depth == 0)
        return;
    const QPointF to = from + QPointF(length * std::cos(direction), length * std::sin(direction));
    c.p.setPen(QPen(QColor(255, 255, 255, 52), thickness, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(from, to);
    for (int k : {-1, 1})
        vessels(c, to, direction + k * c.rng.between(0.2, 0.5), length * 0.68, thickness * 0.68, depth - 1);
}

void ribs(Canvas &c, const Body &b) {
    c.p.setBrush(Qt::NoBrush);
    for (int side : {-1, 1}) {
        const double s = side;
        for (int i = 0; i < 10; ++i) {
            // Ten ribs per side start 8 px above the apices at equal steps; a man's step is (300 −
            // 44) / 10 = 25.6 px.
            const double y = b.top - 8 + i * (b.base - b.top) / 10.0;
            // The posterior arc rises a little, then drops by ribDrop + 14 at its lateral end, so
            // a child's ribs (12) slope less than a man's (30).
            c.p.setPen(QPen(QColor(255, 255, 255, 44), 7, Qt::SolidLine, Qt::RoundCap)); // posterior rib
            c.p.drawPath(smoothCurve({{b.cx + s * 18, y},
                                      {b.cx + s * b.half * 0.45, y - 12},
                                      {b.cx + s * b.half * 0.85, y + b.ribDrop * 0.5},
                                      {b.cx + s * (b.half + 4), y + b.ribDrop + 14}}));
            c.p.setPen(QPen(QColor(255, 255, 255, 22), 6, Qt::SolidLine, Qt::RoundCap)); // anterior rib
            c.p.drawPath(smoothCurve({{b.cx + s * (b.half + 4), y + b.ribDrop + 14},
                                      {b.cx + s * b.half * 0.75, y + b.ribDrop + 40},
                                      {b.cx + s * b.half * 0.45, y + b.ribDrop + 62}}));
        }
        c.p.setPen(QPen(QColor(255, 255, 255, 90), 9, Qt::SolidLine, Qt::RoundCap)); // clavicle
        c.p.drawPath(smoothCurve({{b.cx + s * 24, b.top + 16},
                                  {b.cx + s * 60, b.top + 12},
                                  {b.cx + s * 110, b.top - 2},
                                  {b.cx + s * (b.half + 10), b.top - 12}}));
    }
}

// Painted after the lungs and any finding, so its grey strip and heart cover their medial edges.
void mediastinum(Canvas &c, const Body &b) {
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(190, 190, 190));
    c.p.drawRect(QRectF(b.cx - 26, -10, 52, b.base - 100));
    c.p.drawEllipse(QPointF(b.cx + 34, b.top + 78), 16, 14); // aortic knob
    if (b.thymus)                                            // the "sail" of a child's thymus
        c.p.drawPath(
            smoothLoop({{b.cx - 20, b.top + 40}, {b.cx - 74, b.top + 112}, {b.cx - 22, b.top + 124}}));
    c.p.drawPath(heart(b));
    c.p.setBrush(QColor(60, 60, 62)); // trachea and main bronchi, full of air
    c.p.drawRect(QRectF(b.cx - 7, -10, 14, b.top + 76));
    c.p.setPen(QPen(QColor(60, 60, 62), 10, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(b.cx - 2, b.top + 66), QPointF(b.cx - 30, b.top + 96));
    c.p.drawLine(QPointF(b.cx + 2, b.top + 66), QPointF(b.cx + 30, b.top + 102));
    c.p.setPen(Qt::NoPen);
    // The translucent vertebrae come last so they show through the heart and the air column, one
    // every 25 px down to base + 40.
    c.p.setBrush(QColor(255, 255, 255, 36)); // vertebrae through the mediastinum
    for (double y = -4; y < b.base + 40; y += 25)
        c.p.drawRoundedRect(QRectF(b.cx - 17, y, 34, 20), 4, 4);
}

void consolidation(Canvas &c, const Body &b, const QPainterPath &right) {
    // For a man the fissure lies at 44 + 256 × 0.45 ≈ 159.
    const double fissure = b.top + (b.base - b.top) * 0.45; // sharp lower edge: the horizontal fissure
    QPainterPath upper;
    // The left half of the picture above the fissure; intersected with the right lung, it gives
    // the upper lobe.
    upper.addRect(QRectF(0, -10, b.cx, fissure + 10));
    const QPainterPath lobe = right.intersected(upper);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(205, 205, 205, 220));
    c.p.drawPath(lobe);
    c.p.save();
    // Clipping to the lobe stops the bronchograms at the fissure and at the lung edge.
    c.p.setClipPath(lobe);
    const QPointF hilum(b.cx - 40, fissure + 6);
    for (int k = 0; k < 3; ++k) { // air bronchograms: dark branching tubes inside the white lobe
        c.p.setPen(QPen(QColor(60, 60, 60, 220), 4.0 - k * 0.8, Qt::SolidLine, Qt::RoundCap));
        // The three branches start at −2.0, −2.35 and −2.7 rad, pointing up and out from the
        // hilum, with pens thinning from 4 to 2.4 px; each forks after 55 px.
        const double a = -2.0 - k * 0.35;
        const QPointF mid = hilum + QPointF(55 * std::cos(a), 55 * std::sin(a));
        c.p.drawLine(hilum, mid);
        c.p.drawLine(mid, mid + QPointF(32 * std::cos(a - 0.4), 32 * std::sin(a - 0.4)));
        c.p.drawLine(mid, mid + QPointF(28 * std::cos(a + 0.45), 28 * std::sin(a + 0.45)));
    }
    c.p.restore();
}

void cavity(Canvas &c, const Body &b, const QPainterPath &lungPath, int side) {
    const QPointF at(b.cx + side * b.half * 0.5, b.top + 56);
    c.p.save();
    c.p.setClipPath(lungPath);
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < 16; ++i) { // patchy infiltrates round the cavity
        c.p.setBrush(QColor(220, 220, 220, 70));
        c.p.drawPath(
            blob(c.rng, at + QPointF(c.rng.between(-50, 50), c.rng.between(-30, 45)), 14, 10, 0.4, 8));
    }
    c.p.setPen(QPen(QColor(220, 220, 220, 120), 2.5)); // fibrotic streaks towards the hilum
    for (int i = 0; i < 4; ++i)
        c.p.drawLine(at, QPointF(b.cx + side * 42, b.top + 100 + i * 9));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(208, 208, 208, 235));
    c.p.drawPath(blob(c.rng, at, 30, 26, 0.1, 12));
    c.p.setBrush(QColor(10, 10, 12)); // the air-filled hole
    // Drawn over the slightly larger wall blob, the near-black hole leaves a thick bright ring.
    c.p.drawPath(blob(c.rng, at + QPointF(1, -1), 19, 16, 0.12, 12));
    c.p.restore();
}

void effusion(Canvas &c, const Body &b, const QPainterPath &right) {
    // The meniscus is highest at the lateral chest wall (base − 130) and sinks medially to base −
    // 56; for a man, it runs from y 170 down to y 244.
    QPainterPath fluid = smoothCurve({{b.cx - b.half - 30, b.base - 130},
                                      {b.cx - b.half * 0.8, b.base - 78},
                                      {b.cx - b.half * 0.4, b.base - 60},
                                      {b.cx - 10, b.base - 56}});
    // Closing down to y 380 fills everything under the meniscus, and the intersection keeps only
    // the part inside the right lung.
    fluid.lineTo(b.cx - 10, 380);
    fluid.lineTo(b.cx - b.half - 30, 380);
    fluid.closeSubpath();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(132, 132, 132)); // as dense as the liver beneath: the diaphragm vanishes
    c.p.drawPath(fluid.intersected(right));
}

// A radiograph has no hard edges: three passes of a box blur.
void soften(QImage &image, int radius) {
    // Each pass blurs rows, then columns; three passes of a box blur approach a smooth falloff.
    // With radius 1, each pixel becomes the integer-truncated mean of 3 neighbours.
    for (int pass = 0; pass < 3; ++pass)
        for (int vertical = 0; vertical < 2; ++vertical) {
            // Reading from a copy keeps already blurred pixels out of their neighbours' sums.
            const QImage source = image.copy();
            const int w = image.width(), h = image.height();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int sum = 0, n = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        // Samples past the border are clamped to the edge pixel, so the edges do
                        // not darken.
                        const int sx = vertical ? x : std::clamp(x + d, 0, w - 1);
                        const int sy = vertical ? std::clamp(y + d, 0, h - 1) : y;
                        sum += qGray(source.pixel(sx, sy));
                        ++n;
                    }
                    const int g = sum / n;
                    image.setPixel(x, y, qRgb(g, g, g));
                }
        }
}

} // namespace

// Paints the film offscreen and blurs it, then adds the miliary nodules and the grain sharp on
// top.
void chestFilm(Canvas &c, Patient patient, ChestFinding finding) {
    const Body b = bodyOf(patient);
    QImage film(width, height, QImage::Format_RGB32);
    film.fill(QColor(8, 8, 10));
    {
        // The scope ends fp before soften reads and rewrites the image.
        QPainter fp(&film);
        fp.setRenderHint(QPainter::Antialiasing);
        // f shares c's random generator, so every random draw here continues the same sequence.
        Canvas f{fp, c.rng, c.variant};
        const QPainterPath wall = chestWall(b);
        fp.setPen(Qt::NoPen);
        fp.setBrush(QColor(128, 128, 128));
        fp.drawPath(wall);
        const QPainterPath right = lung(b, -1), left = lung(b, 1);
        fp.setBrush(QColor(38, 38, 40));
        fp.drawPath(right);
        fp.drawPath(left);
        fp.setBrush(QColor(20, 20, 22)); // gastric air under the left hemidiaphragm
        fp.drawEllipse(QPointF(b.cx + b.half * 0.55, b.base + 12), 24, 12);
        fp.save();
        fp.setClipPath(right.united(left));
        for (int side : {-1, 1}) {
            fp.setBrush(QColor(255, 255, 255, 40)); // hilar shadows
            fp.drawEllipse(QPointF(b.cx + side * 44, b.top + 118), 18, 26);
            // Four vessel trees per side fan from up-and-out to down-and-out: on the left from
            // −1.0 to 0.86 rad, on the right the mirror of these about π.
            for (int k = 0; k < 4; ++k)
                vessels(f, QPointF(b.cx + side * 44, b.top + 118),
                        side > 0 ? -1.0 + k * 0.62 : M_PI + 1.0 - k * 0.62, 34, 4.0, 4);
        }
        fp.restore();
        if (finding == ChestFinding::LobarConsolidation)
            consolidation(f, b, right);
        if (finding == ChestFinding::UpperLobeCavity)
            cavity(f, b, patient == Patient::Woman ? left : right, patient == Patient::Woman ? 1 : -1);
        if (finding == ChestFinding::PleuralEffusion)
            effusion(f, b, right);
        mediastinum(f, b);
        if (b.breasts) { // soft-tissue density over both lower zones
            fp.setPen(Qt::NoPen);
            fp.setBrush(QColor(255, 255, 255, 30));
            for (int side : {-1, 1})
                fp.drawEllipse(QPointF(b.cx + side * 108, b.base + 18), 92, 72);
        }
        fp.save();
        fp.setClipPath(wall);
        ribs(f, b);
        fp.restore();
    }
    soften(film, 1);
    c.p.drawImage(0, 0, film);
    // Drawn after soften and straight onto c, so the nodules stay sharp.
    if (finding == ChestFinding::Miliary) { // tiny, even, everywhere in both lungs, sharp
        QPainterPath shadow = heart(b);
        if (b.thymus)
            shadow.addRect(QRectF(b.cx - 80, b.top + 30, 80, 100));
        // Nodules are kept off the heart and the thymic box here, and off the 52 px mediastinal
        // strip by the test below.
        const QPainterPath lungs = lung(b, -1).united(lung(b, 1)).subtracted(shadow);
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(QColor(235, 235, 235, 150));
        const QRectF box = lungs.boundingRect();
        // 2600 random points in the lungs' bounding box are tried, and only those inside the lungs
        // and more than 26 px from the midline are drawn, so the count shown depends on where they
        // fall.
        for (int i = 0; i < 2600; ++i) {
            const QPointF at(c.rng.between(box.left(), box.right()), c.rng.between(box.top(), box.bottom()));
            if (lungs.contains(at) && std::abs(at.x() - b.cx) > 26)
                c.p.drawEllipse(at, 1.5, 1.5);
        }
    }
    specks(c, QColor(255, 255, 255, 26), 1500, 0.8); // film grain
}

} // namespace zembro::pictures
