// Knott concentrates on a nucleopore filter. The student tells microfilariae apart by sheath,
// size, the curves of the body and whether the nuclei run to the tail tip: W. bancrofti is
// sheathed with smooth curves and a tail tip free of nuclei, Loa loa sheathed, kinked, with
// nuclei to the tip, Mansonella perstans small, thin, unsheathed, with a blunt nucleated tail.
#include "pictures/painters.h"

#include <algorithm>
#include <cmath>

namespace zembro::pictures {

namespace {

const QPointF centre(width / 2.0, height / 2.0);

struct Worm {
    double length;    // pixels
    double thickness; // body width
    bool sheathed;
    bool kinky;       // stiff secondary kinks (Loa) instead of graceful curves
    double nucleiEnd; // fraction of the length the nuclei reach (1 = to the tip)
    bool bluntTail;
};

void filter(Canvas &c) {
    openField(c.p, QColor(228, 226, 234));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(196, 194, 208));
    for (int i = 0; i < 1400; ++i) // the filter's pores
        c.p.drawEllipse(QPointF(c.rng.between(0, width), c.rng.between(0, height)), 1.1, 1.1);
}

void whiteCells(Canvas &c, int count) {
    for (QPointF at : scatter(c.rng, count, 40, QRectF(80, 40, 320, 280))) {
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(QColor(200, 184, 222));
        c.p.drawEllipse(at, 9, 9);
        c.p.setBrush(QColor(92, 50, 130));
        c.p.drawPath(blob(c.rng, at, 6, 5, 0.25, 8));
    }
}

// The centre line, kept inside the field of view.
std::vector<QPointF> centreLine(Rng &rng, QPointF start, double heading, const Worm &w) {
    std::vector<QPointF> pts{start};
    double curvature = 0, sinceKink = 0;
    const double step = 2.0;
    for (double s = 0; s < w.length; s += step) {
        if (w.kinky) {
            sinceKink += step;
            if (sinceKink > rng.between(22, 38)) {
                heading += rng.chance(0.5) ? rng.between(0.35, 0.7) : -rng.between(0.35, 0.7);
                sinceKink = 0;
            }
        } else {
            curvature = std::clamp(curvature + rng.normal() * 0.004, -0.025, 0.025);
            heading += curvature * step;
        }
        const QPointF here = pts.back();
        const QPointF home = centre - here;
        if (std::hypot(home.x(), home.y()) > 120) { // turn back towards the middle
            const double towards = std::atan2(home.y(), home.x());
            heading += std::remainder(towards - heading, 2 * M_PI) * 0.08;
        }
        pts.push_back(here + QPointF(step * std::cos(heading), step * std::sin(heading)));
    }
    return pts;
}

QPointF normalAt(const std::vector<QPointF> &pts, size_t i) {
    const QPointF d = pts[std::min(i + 1, pts.size() - 1)] - pts[i == 0 ? 0 : i - 1];
    const double n = std::max(1e-9, std::hypot(d.x(), d.y()));
    return QPointF(-d.y() / n, d.x() / n);
}

void microfilaria(Canvas &c, QPointF start, double heading, const Worm &w) {
    const auto line = centreLine(c.rng, start, heading, w);
    const size_t n = line.size();
    const auto halfWidth = [&](double s) {
        const double head = std::min(1.0, 0.55 + s * 18);
        const double tail = s < 0.8       ? 1.0
                            : w.bluntTail ? 1.0 - (s - 0.8) * 2.2
                                          : 1.0 - std::pow((s - 0.8) / 0.2, 0.8) * 0.92;
        return w.thickness / 2 * head * tail;
    };
    if (w.sheathed) { // a pale envelope, wider than the body and longer at both ends
        QPainterPath sheath = smoothCurve(line);
        c.p.setBrush(Qt::NoBrush);
        c.p.setPen(QPen(QColor(214, 196, 226), w.thickness + 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.p.drawPath(sheath);
        c.p.setPen(
            QPen(QColor(236, 228, 240), w.thickness + 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.p.drawPath(sheath);
    }
    std::vector<QPointF> outline;
    const size_t first = w.sheathed ? 5 : 0, last = w.sheathed ? n - 8 : n - 1;
    for (size_t i = first; i <= last; ++i)
        outline.push_back(line[i] + normalAt(line, i) * halfWidth(double(i - first) / double(last - first)));
    for (size_t i = last + 1; i-- > first;)
        outline.push_back(line[i] - normalAt(line, i) * halfWidth(double(i - first) / double(last - first)));
    QPainterPath body;
    body.addPolygon(QPolygonF(QList<QPointF>(outline.begin(), outline.end())));
    body.closeSubpath();
    c.p.setPen(QPen(QColor(110, 70, 150), 0.8));
    c.p.setBrush(QColor(178, 146, 206));
    c.p.drawPath(body);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(72, 30, 112));
    for (size_t i = first; i <= last; ++i) {
        const double s = double(i - first) / double(last - first);
        // Cephalic space, nerve-ring gap, and the tail tip with or without nuclei.
        if (s < 0.04 || (s > 0.2 && s < 0.23) || s > w.nucleiEnd || c.rng.chance(0.25))
            continue;
        const QPointF at = line[i] + normalAt(line, i) * c.rng.between(-0.3, 0.3) * halfWidth(s);
        c.p.drawEllipse(at, std::min(2.4, halfWidth(s) * 0.7), std::min(2.1, halfWidth(s) * 0.6));
    }
}

} // namespace

void knottBancrofti(Canvas &c) {
    filter(c);
    whiteCells(c, 3);
    const Worm w{280, 10, true, false, 0.9, false};
    microfilaria(c, QPointF(150, 120 + 40 * c.variant), c.rng.between(-0.4, 0.4), w);
    if (c.variant == 1)
        microfilaria(c, QPointF(330, 260), M_PI + 0.3, w);
    closeField(c.p);
}

void knottLoa(Canvas &c) {
    filter(c);
    whiteCells(c, 3);
    const Worm w{260, 9.5, true, true, 1.0, false};
    microfilaria(c, QPointF(140, 200 - 40 * c.variant), c.rng.between(-0.6, 0.2), w);
    closeField(c.p);
}

void knottPerstans(Canvas &c) {
    filter(c);
    whiteCells(c, 3);
    const Worm w{170, 5.5, false, false, 1.0, true};
    microfilaria(c, QPointF(150, 130), c.rng.between(-0.5, 0.5), w);
    microfilaria(c, QPointF(300, 250 - 20 * c.variant), M_PI + c.rng.between(-0.5, 0.5), w);
    closeField(c.p);
}

void knottNegative(Canvas &c) {
    filter(c);
    whiteCells(c, 6 + c.variant * 2);
    c.p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) { // fibrin threads: thin, pale, no nuclei
        std::vector<QPointF> pts;
        QPointF at(c.rng.between(120, 360), c.rng.between(80, 280));
        for (int k = 0; k < 6; ++k, at += QPointF(c.rng.between(-25, 25), c.rng.between(-25, 25)))
            pts.push_back(at);
        c.p.setPen(QPen(QColor(190, 170, 200, 160), 1.0));
        c.p.drawPath(smoothCurve(pts));
    }
    closeField(c.p);
}

} // namespace zembro::pictures
