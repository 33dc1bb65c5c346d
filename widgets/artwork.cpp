/*
 * Paints the title and closing pictures in code, each in a fixed 598 by 500 design space scaled to
 * whatever size is requested. canvas makes a transparent image of the requested size times the
 * screen's device pixel ratio, toDesign sets antialiasing and the scale, and the drawing helpers
 * then work in design coordinates. sharpPixmap tags the result with the same ratio, so it lays out
 * at the requested logical size. The title picture layers a gradient, the globe and rod emblem,
 * the title word, a trace, a rule, a helix and a bottom strip; the closing picture layers a sunset
 * sky, sun, clouds, hills, sea, reflection, birds and a small title.
 */
#include "widgets/artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTransform>

#include <cmath>
#include <numbers>
#include <vector>

namespace zembro::widgets {

qreal sharpness() {
    // The application's device pixel ratio, never below 1; before any QGuiApplication exists, it
    // is 1.
    return qGuiApp ? qMax<qreal>(1, qGuiApp->devicePixelRatio()) : 1;
}

QPixmap sharpPixmap(const QImage &image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    // With the ratio set, a 1196-pixel-wide image at ratio 2 lays out as 598 logical pixels.
    pixmap.setDevicePixelRatio(sharpness());
    return pixmap;
}

namespace {

constexpr double kW = 598.0; // design size of both large pictures
constexpr double kH = 500.0;

// Paint in design coordinates whatever the requested size is; on a high-density screen the
// picture gets as many pixels as the screen shows, so it stays sharp.
QImage canvas(QSize size) {
    // expandedTo keeps each side at least 1, so an empty request still yields a 1 by 1 image. At
    // ratio 2, a 299 by 250 request becomes 598 by 500 pixels.
    QImage img(size.expandedTo(QSize(1, 1)) * sharpness(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void toDesign(QPainter &p, const QImage &img) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scales x and y independently, so a request with another aspect ratio stretches the design
    // rather than cropping it; 299 by 250 pixels gives 0.5 on both axes.
    p.scale(img.width() / kW, img.height() / kH);
}

QFont sansFont(double pixelSize, int weight) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Rounded pixel size, at least 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Globe with meridians and parallels, the background of the emblem.
void drawGlobe(QPainter &p, QPointF c, double r) {
    // Faint halo out to 1.6 times the radius, fading to transparent at its edge.
    QRadialGradient halo(c, r * 1.6);
    halo.setColorAt(0.0, QColor(90, 200, 210, 110));
    halo.setColorAt(1.0, QColor(90, 200, 210, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r * 1.6, r * 1.6);

    QRadialGradient sea(c + QPointF(-r * 0.35, -r * 0.4), r * 1.4);
    sea.setColorAt(0.0, QColor(46, 140, 160));
    sea.setColorAt(1.0, QColor(10, 48, 82));
    p.setBrush(sea);
    p.drawEllipse(c, r, r);

    // The grid lines are clipped to the disc, and the state is restored before the outline, so the
    // clip does not cut the outline.
    p.save();
    QPainterPath clip;
    clip.addEllipse(c, r, r);
    p.setClipPath(clip);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(170, 230, 240, 90), 1.2));
    for (int k = 1; k < 6; ++k) { // meridians as ellipses of shrinking width
        // k from 1 to 5 gives half-widths from r·cos 15° down to r·cos 75°, about 0.97r to 0.26r.
        const double rx = r * std::cos(k * std::numbers::pi / 12.0);
        p.drawEllipse(c, rx, r);
    }
    for (int k = -2; k <= 2; ++k) { // parallels
        // Parallels at r·sin(kπ/7) from the centre; half is the circle's half-width at that
        // height, clamped at 0 against rounding below zero.
        const double y = c.y() + r * std::sin(k * std::numbers::pi / 7.0);
        const double half = std::sqrt(qMax(0.0, r * r - (y - c.y()) * (y - c.y())));
        p.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
    }
    p.restore();
    p.setPen(QPen(QColor(180, 235, 245, 200), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

// Rod of Asclepius: a staff with one snake coiled round it as a helix;
// the snake's back half is painted before the staff, the front half after.
void drawRod(QPainter &p, double cx, double top, double bottom) {
    struct Pt {
        QPointF pos;
        // cos(phase): points at or above 0 count as in front of the staff, the rest as behind it.
        double depth;
        double width;
    };
    std::vector<Pt> pts;
    const double y0 = bottom - 16, y1 = top + 30;
    const int n = 240;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const double phase = t * 6.0 * std::numbers::pi; // 3 turns, ends in front
        // The coil radius shrinks from 21 at the bottom (t = 0) to 15 at the top, and the width
        // grows with √t from 2 to 7.5.
        const double amp = 21 - 6 * t;
        pts.push_back({QPointF(cx + amp * std::sin(phase), y0 + (y1 - y0) * t), std::cos(phase),
                       2.0 + 5.5 * std::sqrt(t)});
    }
    const QColor body(118, 210, 168), shade(46, 110, 92), rim(12, 52, 56);
    // Draws only the segments that end on the chosen side; extra widens the pen for the dark rim
    // pass.
    auto snake = [&](bool front, double extra, const QColor &col) {
        for (size_t i = 1; i < pts.size(); ++i) {
            if ((pts[i].depth >= 0) != front)
                continue;
            p.setPen(QPen(col, pts[i].width + extra, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(pts[i - 1].pos, pts[i].pos);
        }
    };
    // The back half is drawn first, in the shade colour, so the staff painted next covers it.
    snake(false, 0, shade);

    QLinearGradient wood(cx - 5, 0, cx + 5, 0);
    wood.setColorAt(0.0, QColor(200, 210, 215));
    wood.setColorAt(0.5, QColor(250, 250, 245));
    wood.setColorAt(1.0, QColor(170, 185, 195));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(cx - 4.5, top, 9, bottom - top), 4, 4);

    // Head: a tapered oval turned along the last stretch of the body. Rim
    // and fill are painted in separate passes so the neck shows no seam.
    const QPointF a = pts[pts.size() - 8].pos, b = pts.back().pos;
    // Head outline in local coordinates, with the neck at the origin and the snout at x 14. turn
    // moves it to the last point and rotates it along the direction from the point eight steps
    // earlier.
    QPainterPath head(QPointF(-2, -4.5));
    head.cubicTo(6, -6.5, 13, -3, 14, 0);
    head.cubicTo(13, 3, 6, 6.5, -2, 4.5);
    head.closeSubpath();
    QTransform turn;
    turn.translate(b.x(), b.y());
    turn.rotate(std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / std::numbers::pi);
    head = turn.map(head);

    // Wider rim strokes go under the whole front half and the head first, and the body colour is
    // then laid over both.
    snake(true, 2.0, rim);
    p.setPen(QPen(rim, 2.0));
    p.setBrush(rim);
    p.drawPath(head);
    snake(true, 0, body);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(head);
    p.setBrush(rim);
    // Eye, given in head coordinates and mapped with the same turn.
    p.drawEllipse(turn.map(QPointF(8, -2.2)), 1.2, 1.2);
}

// Electrocardiogram trace that doubles as the underline of the title.
QPainterPath ecgPath(double x0, double x1, double y) {
    QPainterPath path(QPointF(x0, y));
    const double mid = (x0 + x1) / 2;
    // Offsets from the midpoint of the line. Negative y is upward, so the tallest spike rises 34
    // design units above the baseline.
    const QList<QPointF> beat = {{-46, 0}, {-38, -6}, {-30, 0}, {-14, 0}, {-9, 5}, {-3, -34},
                                 {3, 16},  {8, 0},    {22, 0},  {32, -9}, {42, 0}};
    for (const QPointF &d : beat)
        path.lineTo(mid + d.x(), y + d.y());
    path.lineTo(x1, y);
    return path;
}

// Faint vertical DNA double helix, decoration at the right of the text band.
void drawHelix(QPainter &p, double cx, double top, double bottom) {
    const int n = 120;
    QPainterPath s1, s2;
    for (int i = 0; i <= n; ++i) {
        const double y = top + (bottom - top) * i / n;
        // One radian of phase per 34 units of height.
        const double ph = (y - top) / 34.0;
        const QPointF a(cx + 22 * std::sin(ph), y), b(cx - 22 * std::sin(ph), y);
        if (i == 0) {
            s1.moveTo(a);
            s2.moveTo(b);
        } else {
            s1.lineTo(a);
            s2.lineTo(b);
        }
        // A rung at every sixth step, starting at step 3.
        if (i % 6 == 3) {
            p.setPen(QPen(QColor(120, 210, 220, 40), 2));
            p.drawLine(a, b);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 210, 220, 70), 2.5));
    p.drawPath(s1);
    p.drawPath(s2);
}

} // namespace

QPixmap titlePicture(QSize size) {
    QImage img = canvas(size);
    QPainter p(&img);
    toDesign(p, img);

    // Gradient over the top 470 units; the last 30 are covered by the strip painted at the end.
    QLinearGradient bg(0, 0, 0, 470);
    bg.setColorAt(0.00, QColor(7, 26, 56));
    bg.setColorAt(0.30, QColor(12, 62, 90));
    bg.setColorAt(0.45, QColor(10, 52, 76));
    bg.setColorAt(1.00, QColor(6, 30, 50));
    p.fillRect(QRectF(0, 0, kW, 470), bg);

    // Globe and rod share x 112; the rod runs from 16 to 186, beyond the globe's 30 to 170.
    drawGlobe(p, QPointF(112, 100), 70);
    drawRod(p, 112, 16, 186);

    // Title word, sized to fit the space right of the emblem.
    const QString word = QStringLiteral("ZEMBRO");
    QFont f = sansFont(90, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    // Only ever shrinks the font so the word fits in 360 units: if the word measures 450, fit is
    // 0.8 and 90 becomes 72 pixels.
    const double fit = 360.0 / QFontMetricsF(f).horizontalAdvance(word);
    if (fit < 1.0)
        f.setPixelSize(qMax(1, int(f.pixelSize() * fit)));
    QPainterPath text;
    text.addText(QPointF(218, 122), f, word);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // A shadow copy, offset 3 right and 4 down, is drawn before the word itself.
    p.drawPath(text.translated(3, 4));
    QLinearGradient ink(0, 50, 0, 122);
    ink.setColorAt(0.0, QColor(255, 255, 255));
    ink.setColorAt(1.0, QColor(170, 225, 235));
    p.setBrush(ink);
    p.drawPath(text);

    // Starts under the word at x 218 and runs to 580 at y 160.
    const QPainterPath ecg = ecgPath(218, 580, 160);
    p.setBrush(Qt::NoBrush);
    // A wide, faint stroke gives a glow, and the thin bright line is drawn over it.
    p.setPen(QPen(QColor(90, 230, 210, 60), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(ecg);
    p.setPen(QPen(QColor(150, 250, 230), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(ecg);

    // Hairline separating the emblem area from the text band.
    QLinearGradient rule(0, 0, kW, 0);
    rule.setColorAt(0.0, QColor(120, 200, 215, 0));
    rule.setColorAt(0.5, QColor(120, 200, 215, 120));
    rule.setColorAt(1.0, QColor(120, 200, 215, 0));
    p.fillRect(QRectF(0, 200, kW, 1.2), rule);

    drawHelix(p, 548, 214, 456);

    QLinearGradient strip(0, 470, 0, kH);
    strip.setColorAt(0.0, QColor(232, 241, 246));
    strip.setColorAt(1.0, QColor(204, 222, 232));
    p.fillRect(QRectF(0, 470, kW, 30), strip);
    // A two-unit line over the top edge of the strip.
    p.fillRect(QRectF(0, 469, kW, 2), QColor(60, 170, 180));
    p.end();
    return sharpPixmap(img);
}

QPixmap closingPicture(QSize size) {
    QImage img = canvas(size);
    QPainter p(&img);
    toDesign(p, img);
    // Everything above y 320 is sky; everything below is sea.
    const double horizon = 320;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.00, QColor(24, 28, 74));
    sky.setColorAt(0.40, QColor(92, 56, 122));
    sky.setColorAt(0.75, QColor(220, 108, 92));
    sky.setColorAt(1.00, QColor(252, 192, 112));
    p.fillRect(QRectF(0, 0, kW, horizon), sky);

    // The sun's centre sits 6 units below the horizon, so after the clip only its upper part
    // shows.
    const QPointF sun(299, horizon + 6);
    QRadialGradient glow(sun, 230);
    glow.setColorAt(0.0, QColor(255, 230, 160, 170));
    glow.setColorAt(1.0, QColor(255, 200, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    // The glow gradient fills the whole sky rectangle, brightest around the sun.
    p.drawRect(QRectF(0, 0, kW, horizon));
    QRadialGradient disc(sun + QPointF(0, -20), 70);
    disc.setColorAt(0.0, QColor(255, 250, 215));
    disc.setColorAt(1.0, QColor(255, 196, 100));
    p.save();
    p.setClipRect(QRectF(0, 0, kW, horizon));
    p.setBrush(disc);
    p.drawEllipse(sun, 58, 58);
    p.restore();

    // Thin clouds lit from below: soft-edged ellipses, a radial gradient
    // squashed vertically.
    const QList<QRectF> clouds = {
        {50, 146, 210, 16}, {100, 166, 150, 10}, {350, 116, 230, 18}, {400, 138, 130, 9}};
    // Each cloud is drawn as a circle as wide as its rectangle, then squashed by height over
    // width. The gradient centre sits below the middle, so the lower edge is brightest.
    for (const QRectF &c : clouds) {
        p.save();
        p.translate(c.center());
        p.scale(1.0, c.height() / c.width());
        QRadialGradient g(QPointF(0, c.width() * 0.15), c.width() / 2);
        g.setColorAt(0.0, QColor(255, 196, 160, 170));
        g.setColorAt(0.6, QColor(250, 160, 150, 90));
        g.setColorAt(1.0, QColor(240, 140, 150, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), c.width() / 2, c.width() / 2);
        p.restore();
    }

    // Distant hills on both sides of the sun.
    QPainterPath hills(QPointF(0, horizon));
    hills.lineTo(0, horizon - 40);
    hills.cubicTo(60, horizon - 70, 120, horizon - 30, 170, horizon - 22);
    hills.cubicTo(200, horizon - 16, 220, horizon - 6, 240, horizon);
    hills.moveTo(kW, horizon);
    hills.lineTo(kW, horizon - 52);
    hills.cubicTo(540, horizon - 80, 480, horizon - 24, 420, horizon - 14);
    hills.cubicTo(390, horizon - 8, 370, horizon - 3, 350, horizon);
    hills.closeSubpath();
    p.setBrush(QColor(70, 36, 78, 220));
    p.drawPath(hills);

    QLinearGradient sea(0, horizon, 0, kH);
    sea.setColorAt(0.0, QColor(150, 80, 110));
    sea.setColorAt(0.4, QColor(70, 44, 96));
    sea.setColorAt(1.0, QColor(20, 22, 58));
    p.fillRect(QRectF(0, horizon, kW, kH - horizon), sea);

    // Sun reflection: golden streaks, narrower further from the horizon.
    QRandomGenerator rng(7); // fixed seed: the same picture every time
    // 34 streaks from 4 to about 150 units below the horizon. The half-width shrinks from 70 to
    // about 26 and is scaled by a random 0.4 to 1; the sideways jitter grows with depth to about
    // ±15, and alpha falls from 220 to 25.
    for (int i = 0; i < 34; ++i) {
        const double d = i / 34.0;
        const double y = horizon + 4 + d * 150;
        const double half = (70 - 45 * d) * (0.4 + 0.6 * rng.generateDouble());
        const double dx = (rng.generateDouble() - 0.5) * 30 * d;
        p.setBrush(QColor(255, 214, 140, int(200 * (1 - d)) + 20));
        p.drawRoundedRect(QRectF(299 + dx - half, y, 2 * half, 2.2), 1, 1);
    }

    // A few birds.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 24, 54), 2, Qt::SolidLine, Qt::RoundCap));
    const QList<QPointF> birds = {{180, 90}, {205, 78}, {226, 96}, {430, 60}};
    for (const QPointF &b : birds) {
        // Each bird is two quadratic wings meeting at its point.
        QPainterPath w(b + QPointF(-9, -3));
        w.quadTo(b + QPointF(-4, -6), b);
        w.quadTo(b + QPointF(4, -6), b + QPointF(9, -3));
        p.drawPath(w);
    }

    QFont f = sansFont(18, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 5);
    p.setFont(f);
    p.setPen(QColor(255, 235, 210, 190));
    // Right-aligned small title in a band 40 units above the bottom, ending 20 units from the
    // right edge.
    p.drawText(QRectF(0, kH - 40, kW - 20, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("ZEMBRO"));
    p.end();
    return sharpPixmap(img);
}

} // namespace zembro::widgets
