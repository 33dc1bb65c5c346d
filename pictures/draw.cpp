/*
 * Holds the geometry and colour helpers that the picture painters share. smoothLoop and
 * smoothCurve turn point lists into cubic paths through catmullRom, blob builds a jittered ring of
 * points and closes it with smoothLoop, and scatter picks spaced points by rejection. openField
 * and closeField must bracket a painter's drawing: the first clips to a round field and the second
 * darkens its rim and lifts the clip. Every random choice comes from the caller's Rng.
 */
#include "pictures/draw.h"

#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace zembro::pictures {

namespace {

const QPointF fieldCentre(width / 2.0, height / 2.0);
// The field disc is centred at (240, 180) on the 480x360 canvas, so a radius of 172 leaves an 8 px
// dark margin above and below it.
constexpr double fieldRadius = 172;

// Catmull-Rom segment from b to c as a cubic Bezier.
void catmullRom(QPainterPath &path, QPointF a, QPointF b, QPointF c, QPointF d) {
    // Uses the uniform Catmull-Rom tangents (c - a)/2 and (d - b)/2, a third of each giving the
    // control points, so the segment passes through b and c and neighbouring segments share the
    // tangent at each joint.
    path.cubicTo(b + (c - a) / 6.0, c - (d - b) / 6.0, c);
}

} // namespace

QPainterPath smoothLoop(const std::vector<QPointF> &pts) {
    QPainterPath path;
    const size_t n = pts.size();
    // Fewer than three points cannot form a loop, so an empty path is returned.
    if (n < 3)
        return path;
    path.moveTo(pts[0]);
    for (size_t i = 0; i < n; ++i)
        catmullRom(path, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    path.closeSubpath();
    return path;
}

QPainterPath smoothCurve(const std::vector<QPointF> &pts) {
    QPainterPath path;
    if (pts.size() < 2)
        return path;
    path.moveTo(pts.front());
    const size_t last = pts.size() - 1;
    for (size_t i = 0; i < last; ++i)
        catmullRom(path, pts[i == 0 ? 0 : i - 1], pts[i], pts[i + 1], pts[std::min(i + 2, last)]);
    return path;
}

QPainterPath blob(Rng &rng, QPointF c, double rx, double ry, double wobble, int points, double turn) {
    std::vector<QPointF> pts;
    const double ct = std::cos(turn), st = std::sin(turn);
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * i / points;
        const double k = 1 + rng.between(-wobble, wobble);
        const double x = rx * k * std::cos(a), y = ry * k * std::sin(a);
        pts.emplace_back(c.x() + x * ct - y * st, c.y() + x * st + y * ct);
    }
    return smoothLoop(pts);
}

std::vector<QPointF> scatter(Rng &rng, int n, double minDistance, const QRectF &area,
                             const std::vector<QPointF> &taken) {
    std::vector<QPointF> out;
    const double d2 = minDistance * minDistance;
    const auto clear = [&](QPointF p, const std::vector<QPointF> &others) {
        return std::none_of(others.begin(), others.end(), [&](QPointF o) {
            const QPointF v = p - o;
            return v.x() * v.x() + v.y() * v.y() < d2;
        });
    };
    // Rejection sampling is capped at 60 tries per wanted point, so a crowded area or a large
    // minDistance returns fewer than n points; a point exactly minDistance away counts as clear.
    for (int tries = 0; tries < n * 60 && static_cast<int>(out.size()) < n; ++tries) {
        const QPointF p(rng.between(area.left(), area.right()), rng.between(area.top(), area.bottom()));
        if (clear(p, out) && clear(p, taken))
            out.push_back(p);
    }
    return out;
}

void openField(QPainter &p, const QColor &background) {
    p.fillRect(QRectF(0, 0, width, height), QColor(12, 12, 14));
    QPainterPath field;
    field.addEllipse(fieldCentre, fieldRadius, fieldRadius);
    // The clip stays on after return, so everything drawn until closeField is confined to the
    // disc.
    p.setClipPath(field);
    p.fillRect(QRectF(0, 0, width, height), background);
}

void closeField(QPainter &p) {
    QRadialGradient edge(fieldCentre, fieldRadius);
    edge.setColorAt(0.0, QColor(0, 0, 0, 0));
    // The rim stays transparent out to 82% of the radius, about 141 px, then darkens to alpha 110
    // at the edge.
    edge.setColorAt(0.82, QColor(0, 0, 0, 0));
    edge.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    p.drawEllipse(fieldCentre, fieldRadius, fieldRadius);
    p.setClipping(false);
}

void specks(Canvas &c, const QColor &color, int count, double maxRadius) {
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        QColor k = color;
        k.setAlpha(static_cast<int>(color.alpha() * c.rng.between(0.3, 1.0)));
        c.p.setBrush(k);
        const double r = c.rng.between(0.4, maxRadius);
        c.p.drawEllipse(QPointF(c.rng.between(0, width), c.rng.between(0, height)), r, r);
    }
}

QColor mix(const QColor &a, const QColor &b, double t) {
    // Rounds a + (b - a)·t per channel: t = 0 gives a, t = 1 gives b, and a red of 100 towards 200
    // at t = 0.25 gives 125.
    const auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()),
                  m(a.alpha(), b.alpha()));
}

QColor jitter(Rng &rng, const QColor &color, int amount) {
    const auto j = [&](int v) {
        // The random offset is truncated toward zero and each channel is clamped to 0..255; alpha
        // is kept.
        return std::clamp(v + static_cast<int>(rng.between(-amount, amount)), 0, 255);
    };
    return QColor(j(color.red()), j(color.green()), j(color.blue()), color.alpha());
}

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

} // namespace zembro::pictures
