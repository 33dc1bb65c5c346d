/*
 * Paints the four menu tile pictures with QPainter in a fixed 297x200 design space, so no image
 * files are needed. tilePicture makes a transparent premultiplied ARGB image of the asked size
 * times sharpness(), then scales the painter so design units map onto that image. One draw
 * function paints the chosen tile, captionShade then darkens the bottom band over it, and
 * sharpPixmap turns the result into the pixmap. Each draw function starts with background(), which
 * covers the whole tile, so none of the transparent fill shows. The draw functions share no state,
 * but each leaves pen and brush changed, so every step sets its own before drawing.
 */
#include "widgets/artwork.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

// The four menu tile pictures, painted at 297x200 and scaled.
namespace zembro::widgets {
namespace {

// Every coordinate below is in these design units; tilePicture scales them to the real image, so
// changing them moves or stretches every drawing.
constexpr double kW = 297.0;
constexpr double kH = 200.0;
// captionShade starts its fade 12 units above this band, at y=148, so the darkening has no hard
// edge at y=160.
constexpr double kCaption = 40.0; // calm band at the bottom for the caption

// A diagonal gradient runs from the top-left to (89.1, 200), and a white glow centred at (163.35,
// 70) with radius 178.2 fades from alpha 34 to 0 over it.
void background(QPainter &p, QColor top, QColor bottom) {
    QLinearGradient g(0, 0, kW * 0.3, kH);
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.fillRect(QRectF(0, 0, kW, kH), g);
    QRadialGradient light(QPointF(kW * 0.55, kH * 0.35), kW * 0.6);
    light.setColorAt(0.0, QColor(255, 255, 255, 34));
    light.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, kW, kH), light);
}

// Darkens the caption band so light caption text stays readable.
void captionShade(QPainter &p) {
    // The gradient spans y=148..200: transparent at 148, alpha 90 by 148+0.3*52≈163.6, and alpha
    // 130 at the bottom edge.
    QLinearGradient g(0, kH - kCaption - 12, 0, kH);
    g.setColorAt(0.0, QColor(0, 0, 0, 0));
    g.setColorAt(0.3, QColor(0, 10, 20, 90));
    g.setColorAt(1.0, QColor(0, 10, 20, 130));
    p.fillRect(QRectF(0, kH - kCaption - 12, kW, kCaption + 12), g);
}

void drawLecture(QPainter &p) {
    background(p, QColor(22, 58, 100), QColor(10, 28, 54));
    // Projection screen with a slide: title, bullet lines and a small chart.
    const QRectF screen(118, 16, 160, 100);
    // With no pen, the shadow and screen get no outline; the shadow is the screen offset by (3,4)
    // and drawn first, so the screen covers all but its lower-right rim.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(screen.translated(3, 4), 4, 4);
    QLinearGradient paper(screen.topLeft(), screen.bottomRight());
    paper.setColorAt(0.0, QColor(250, 252, 255));
    paper.setColorAt(1.0, QColor(214, 228, 240));
    p.setBrush(paper);
    p.drawRoundedRect(screen, 4, 4);
    // fillRect ignores pen and brush, so these bars need no state changes.
    p.fillRect(QRectF(130, 28, 96, 8), QColor(30, 90, 140));
    // There are four bullet rows at y=48, 63, 78 and 93; odd rows get a 38-unit line instead of
    // 54, so the text looks ragged.
    for (int i = 0; i < 4; ++i) {
        const double y = 48 + i * 15;
        p.setBrush(QColor(40, 150, 160));
        p.drawEllipse(QPointF(134, y + 2), 2.5, 2.5);
        p.fillRect(QRectF(141, y, 54 - (i % 2) * 16, 4), QColor(120, 140, 160));
    }
    // The bars stand on y=104 at x=214, 227, 240 and 253, each 9 wide. The last and tallest bar is
    // orange; the axis drawn after them covers their foot.
    const double heights[] = {18, 30, 24, 42};
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(214 + i * 13, 104 - heights[i], 9, heights[i]),
                   i == 3 ? QColor(230, 120, 60) : QColor(60, 140, 190));
    p.fillRect(QRectF(210, 104, 56, 1.5), QColor(80, 90, 100));
    // The stand runs from the screen's bottom edge at y=116 down to y=156, the same floor line as
    // the lectern's base.
    p.fillRect(QRectF(196, 116, 6, 40), QColor(60, 70, 84)); // screen stand

    // Lectern: slanted desk on a tapered body.
    QPainterPath body;
    // The body is a trapezoid, 38..98 wide at y=100 and narrowing to 46..90 at y=156.
    body.moveTo(38, 100);
    body.lineTo(98, 100);
    body.lineTo(90, 156);
    body.lineTo(46, 156);
    body.closeSubpath();
    // The gradient runs horizontally across the body's top width and is lightest at its middle, so
    // the body looks rounded.
    QLinearGradient wood(38, 0, 98, 0);
    wood.setColorAt(0.0, QColor(120, 72, 40));
    wood.setColorAt(0.5, QColor(170, 110, 62));
    wood.setColorAt(1.0, QColor(106, 62, 34));
    p.setBrush(wood);
    p.drawPath(body);
    QPainterPath desk;
    // The front edge (22..114 at y=104) is wider than the back (30..106 at y=86). It is drawn
    // after the body, so it covers the body's top between y=100 and 104.
    desk.moveTo(22, 104);
    desk.lineTo(114, 104);
    desk.lineTo(106, 86);
    desk.lineTo(30, 86);
    desk.closeSubpath();
    p.setBrush(QColor(140, 88, 50));
    p.drawPath(desk);
    p.fillRect(QRectF(34, 156, 68, 4), QColor(80, 48, 28));

    // Open book on the desk: two curved pages with text lines.
    for (int side = -1; side <= 1; side += 2) {
        QPainterPath page;
        page.moveTo(68, 96);
        // The outline runs out along the bottom edge to 68±38, up the outer edge to 68±34 at y=70,
        // and back along the top edge to the spine at y=78.
        page.cubicTo(68 + side * 12, 88, 68 + side * 26, 92, 68 + side * 38, 88);
        page.lineTo(68 + side * 34, 70);
        page.cubicTo(68 + side * 24, 74, 68 + side * 10, 70, 68, 78);
        page.closeSubpath();
        p.setBrush(side < 0 ? QColor(246, 242, 228) : QColor(232, 226, 210));
        // The outline pen is reset on every pass because the text-line pen below replaces it.
        p.setPen(QPen(QColor(150, 130, 100), 0.8));
        p.drawPath(page);
        p.setPen(QPen(QColor(150, 150, 160), 1));
        for (int l = 0; l < 3; ++l) {
            // The lines sit at y=78, 82.5 and 87; each drops 1 at the spine and rises 1 at the
            // outer end, following the page's curve.
            const double y = 78 + l * 4.5;
            p.drawLine(QPointF(68 + side * 8, y + 1), QPointF(68 + side * 28, y - 1));
        }
    }
}

void drawPatterns(QPainter &p) {
    background(p, QColor(14, 60, 78), QColor(8, 26, 44));
    struct Cluster {
        QPointF centre;
        QColor colour;
        int count;
    };
    // nodes is built in this order, so the index pairs in across refer to clusters by their
    // position here.
    const Cluster clusters[] = {{{66, 64}, QColor(90, 210, 190), 7},
                                {{172, 46}, QColor(250, 190, 90), 6},
                                {{232, 112}, QColor(130, 170, 250), 7},
                                {{120, 122}, QColor(240, 120, 140), 6}};
    // The same seed gives the same node positions on every call, whatever size is asked for.
    QRandomGenerator rng(11); // fixed seed: stable layout
    QList<QList<QPointF>> nodes;
    for (const Cluster &c : clusters) {
        QList<QPointF> pts;
        for (int i = 0; i < c.count; ++i) {
            // Node i sits at slot i of count equal angles plus a random shift of up to 0.3 slot.
            // For count 7 and i=0, the angle lies between 0 and about 0.27 rad. The radius is
            // 16..32, and y is squashed by 0.8 into an ellipse.
            const double a = 2 * std::numbers::pi * (i + 0.3 * rng.generateDouble()) / c.count;
            const double r = 16 + 16 * rng.generateDouble();
            pts.append(c.centre + QPointF(r * std::cos(a), r * std::sin(a) * 0.8));
        }
        nodes.append(pts);
    }
    // Soft halos mark each cluster.
    p.setPen(Qt::NoPen);
    for (const Cluster &c : clusters) {
        // Each halo has radius 46 and fades from alpha 70 at the centre to 0, so neighbouring
        // halos blend where they overlap.
        QRadialGradient g(c.centre, 46);
        QColor in = c.colour, out = c.colour;
        in.setAlpha(70);
        out.setAlpha(0);
        g.setColorAt(0.0, in);
        g.setColorAt(1.0, out);
        p.setBrush(g);
        p.drawEllipse(c.centre, 46, 46);
    }
    // A few faint links between clusters, dense links inside them.
    p.setPen(QPen(QColor(200, 220, 235, 70), 1, Qt::DashLine));
    // Each row is {cluster, node, cluster, node}. Every node index must stay below that cluster's
    // count: index 5 in cluster 1 is valid only because that cluster has 6 nodes.
    const int across[][4] = {{0, 1, 1, 4}, {1, 2, 2, 0}, {3, 2, 1, 5}, {0, 3, 3, 2}};
    for (const auto &l : across)
        p.drawLine(nodes[l[0]][l[1]], nodes[l[2]][l[3]]);
    for (int k = 0; k < nodes.size(); ++k) {
        QColor line = clusters[k].colour;
        line.setAlpha(150);
        p.setPen(QPen(line, 1.3));
        const QList<QPointF> &pts = nodes[k];
        // The modulo closes the ring back to the first node, and each node also gets a spoke to
        // the centre.
        for (int i = 0; i < pts.size(); ++i) {
            p.drawLine(pts[i], pts[(i + 1) % pts.size()]);
            p.drawLine(pts[i], clusters[k].centre);
        }
    }
    // Nodes are drawn last, over the halos and all lines.
    for (int k = 0; k < nodes.size(); ++k) {
        const QColor c = clusters[k].colour;
        // The centre is appended as an extra node. It is recognised by equality, and a random node
        // never equals it because its radius is at least 16.
        for (const QPointF &pt : nodes[k] + QList<QPointF>{clusters[k].centre}) {
            const bool hub = pt == clusters[k].centre;
            const double r = hub ? 7.0 : 4.5;
            // The focal point shifts up-left by r/3 with radius 1.4r, so each node looks like a
            // lit sphere.
            QRadialGradient g(pt + QPointF(-r / 3, -r / 3), r * 1.4);
            g.setColorAt(0.0, c.lighter(150));
            g.setColorAt(1.0, c.darker(hub ? 130 : 110));
            p.setPen(QPen(QColor(10, 30, 40), 1));
            p.setBrush(g);
            p.drawEllipse(pt, r, r);
        }
    }
}

void drawBayesian(QPainter &p) {
    background(p, QColor(36, 40, 96), QColor(14, 18, 48));
    // The baseline is y=150; the four faint grid lines fall at y=120, 90, 60 and 30.
    const double base = 150, left = 26, right = 278;
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int i = 1; i <= 4; ++i)
        p.drawLine(QPointF(left, base - i * 30), QPointF(right, base - i * 30));

    // Prior (pale) and posterior (coloured) bar per hypothesis; arrows mark
    // the direction in which the evidence moved each probability.
    const double prior[] = {52, 70, 60, 44, 58, 36};
    const double post[] = {20, 116, 34, 14, 86, 30};
    // Each of the six hypotheses gets a 42-unit slot (252/6).
    const double slot = (right - left) / 6;
    for (int i = 0; i < 6; ++i) {
        // The prior bar is 14 wide at x and the posterior bar 14 wide at x+16, filling 30 of the
        // 42 units after a 6-unit inset.
        const double x = left + i * slot + 6;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 175, 220, 110));
        p.drawRoundedRect(QRectF(x, base - prior[i], 14, prior[i]), 2, 2);
        // Direction comes from comparing heights: for i=1, 116 > 70 gives a green bar with an up
        // arrow; for i=0, 20 < 52 gives red and down.
        const bool up = post[i] > prior[i];
        const QColor c = up ? QColor(90, 210, 140) : QColor(235, 100, 100);
        QLinearGradient g(0, base - post[i], 0, base);
        g.setColorAt(0.0, c.lighter(125));
        g.setColorAt(1.0, c.darker(140));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(x + 16, base - post[i], 14, post[i]), 2, 2);
        // The arrow is centred on the posterior bar (x+16+7) and floats 8 units above its top.
        const double ax = x + 23, ay = base - post[i] - 8;
        QPainterPath arrow;
        // The tip sits 5 units past ay in the arrow's direction, with its base 2 units on the
        // other side.
        arrow.moveTo(ax, ay + (up ? -5 : 5));
        arrow.lineTo(ax - 5, ay + (up ? 2 : -2));
        arrow.lineTo(ax + 5, ay + (up ? 2 : -2));
        arrow.closeSubpath();
        p.setBrush(c);
        p.drawPath(arrow);
    }
    // Smooth posterior density drawn over the bars.
    QPainterPath curve;
    // The curve takes 101 samples from left to right as two Gaussian bumps, 112 high at x=92 and
    // 70 high at x=215, starting 8 above the baseline. At x=92 the far bump adds almost nothing,
    // so y≈150-8-112=30, the top grid line.
    for (int i = 0; i <= 100; ++i) {
        const double x = left + (right - left) * i / 100.0;
        const double y = base - 8 - 112 * std::exp(-std::pow((x - 92) / 26, 2)) -
                         70 * std::exp(-std::pow((x - 215) / 24, 2));
        if (i == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    // Without this, the open curve would be filled with the last arrow's colour.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 210, 110, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
    p.setPen(QPen(QColor(220, 225, 240), 1.5));
    // The axis overhangs the bars by 6 on each side and is drawn last, over the bar feet.
    p.drawLine(QPointF(left - 6, base), QPointF(right + 6, base));
}

void drawConsultation(QPainter &p) {
    background(p, QColor(18, 92, 110), QColor(8, 38, 58));
    // Patient: head and shoulders silhouette.
    QLinearGradient skin(0, 20, 0, 160);
    skin.setColorAt(0.0, QColor(214, 236, 244));
    skin.setColorAt(1.0, QColor(150, 190, 208));
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    // The head spans y=23..77. The neck rectangle (y=72..92) overlaps both the head and the bust's
    // top at y=90, which hides the seams.
    p.drawEllipse(QPointF(196, 50), 23, 27);
    QPainterPath bust;
    bust.moveTo(120, 160);
    bust.cubicTo(122, 110, 150, 94, 184, 90);
    bust.lineTo(208, 90);
    bust.cubicTo(242, 94, 270, 110, 272, 160);
    bust.closeSubpath();
    p.drawPath(bust);
    p.fillRect(QRectF(186, 72, 20, 20), skin); // neck

    // Heart position hinted on the chest.
    p.setBrush(QColor(220, 80, 90, 150));
    // Two cubics run from the bottom point (216,128) up to the notch at (216,112) and back down
    // the other side.
    QPainterPath heart;
    heart.moveTo(216, 128);
    heart.cubicTo(200, 116, 206, 104, 216, 112);
    heart.cubicTo(226, 104, 232, 116, 216, 128);
    p.drawPath(heart);

    // Stethoscope: ear tips, binaural tubes joining into one tube that
    // loops down to the chest piece resting on the patient.
    QPainterPath tubes;
    // Two ear tubes from (40,30) and (92,30) meet at (66,86). The moveTo there starts a new
    // subpath, so no line joins the last point to the single tube.
    tubes.moveTo(40, 30);
    tubes.cubicTo(34, 56, 50, 80, 66, 86);
    tubes.moveTo(92, 30);
    tubes.cubicTo(98, 56, 82, 80, 66, 86);
    tubes.moveTo(66, 86);
    tubes.cubicTo(62, 150, 130, 160, 150, 130);
    // The tube ends at (176,118), just inside the chest piece's left edge at x=174; the piece is
    // drawn later and covers the tube's end.
    tubes.cubicTo(162, 112, 168, 116, 176, 118);
    // A thick dark stroke with a thin light one offset by (-1,-1) on top gives the tube a
    // highlight.
    const QPen dark(QColor(20, 26, 34), 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen shine(QColor(110, 130, 150), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);
    p.setPen(dark);
    p.drawPath(tubes);
    p.setPen(shine);
    p.drawPath(tubes.translated(-1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 210, 220));
    // The ear tips sit 2 units above the tube ends.
    p.drawEllipse(QPointF(40, 28), 4.5, 4.5);
    p.drawEllipse(QPointF(92, 28), 4.5, 4.5);
    // The gradient's centre is up-left of the piece's centre (182,114 against 186,120), putting
    // the highlight there.
    QRadialGradient metal(QPointF(182, 114), 16);
    metal.setColorAt(0.0, QColor(250, 252, 255));
    metal.setColorAt(0.7, QColor(170, 180, 192));
    metal.setColorAt(1.0, QColor(100, 110, 124));
    p.setPen(QPen(QColor(60, 66, 76), 1.5));
    p.setBrush(metal);
    p.drawEllipse(QPointF(186, 120), 12, 12);
    // The inner ring reuses the outline pen still set above.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(186, 120), 7, 7);
}

} // namespace

QPixmap tilePicture(Tile tile, QSize size) {
    // expandedTo keeps the image at least 1x1 for zero or negative sizes. The size is then
    // multiplied by sharpness(), so 297x200 at sharpness 2 gives 594x400.
    QImage img(size.expandedTo(QSize(1, 1)) * sharpness(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Each axis is scaled on its own, so a size with another aspect ratio stretches the drawing
    // rather than cropping it; 594x400 gives factors of 2 and 2.
    p.scale(img.width() / kW, img.height() / kH);
    switch (tile) {
    case Tile::Lecture:
        drawLecture(p);
        break;
    case Tile::Patterns:
        drawPatterns(p);
        break;
    case Tile::Bayesian:
        drawBayesian(p);
        break;
    case Tile::Consultation:
        drawConsultation(p);
        break;
    }
    // The shade goes on after the tile so it darkens whatever the tile painted there.
    captionShade(p);
    // The painter must finish with the image before sharpPixmap reads it.
    p.end();
    return sharpPixmap(img);
}

} // namespace zembro::widgets
