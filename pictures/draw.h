#pragma once
// Shared drawing tools of the teaching pictures: a portable random source and shape helpers.
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <random>
#include <vector>

namespace zembro::pictures {

inline constexpr int width = 480;
inline constexpr int height = 360;

// Draws from mt19937's raw output, whose sequence the C++ standard fixes, so a seed gives the
// same picture with every compiler and library (the std distributions are not portable).
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_engine(seed) {}
    double unit() { return static_cast<double>(m_engine()) / 4294967296.0; } // [0, 1)
    double between(double low, double high) { return low + (high - low) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n); }
    bool chance(double p) { return unit() < p; }
    // Roughly normal, mean 0, deviation 1 (sum of four uniforms).
    double normal() { return (unit() + unit() + unit() + unit() - 2.0) * 1.732; }

private:
    std::mt19937 m_engine;
};

// What a painter receives: the painter (antialiased, 480x360), its random source and the
// variant number (0, 1, ...) that makes the pictures of one finding differ.
struct Canvas {
    QPainter &p;
    Rng &rng;
    int variant;
};

// A smooth closed outline through points around c, each radius varied by up to `wobble`.
QPainterPath blob(Rng &rng, QPointF c, double rx, double ry, double wobble, int points = 14, double turn = 0);
// A smooth open curve through the points (Catmull-Rom).
QPainterPath smoothCurve(const std::vector<QPointF> &points);
// A smooth closed curve through the points.
QPainterPath smoothLoop(const std::vector<QPointF> &points);

// Up to n points in `area` at least minDistance apart and from every point of `taken`.
std::vector<QPointF> scatter(Rng &rng, int n, double minDistance, const QRectF &area,
                             const std::vector<QPointF> &taken = {});

// Microscope view: fills the round field with `background` and clips to it; closeField
// darkens the edge as an eyepiece does.
void openField(QPainter &p, const QColor &background);
void closeField(QPainter &p);
// Fine specks of the given colour over the field, for the grain of a stained slide.
void specks(Canvas &c, const QColor &color, int count, double maxRadius);

QColor mix(const QColor &a, const QColor &b, double t);
QColor jitter(Rng &rng, const QColor &color, int amount);
QColor withAlpha(QColor color, int alpha);

} // namespace zembro::pictures
