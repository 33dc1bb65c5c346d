// Giemsa-stained thin and thick blood films: what a student must tell apart are the small
// falciparum rings in normal-sized cells, banana-shaped gametocytes, vivax in enlarged pale
// cells with Schüffner dots, and platelets or stain debris that are no parasites at all.
#include "pictures/painters.h"

#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace zembro::pictures {

namespace {

const QColor plasma(247, 238, 232);
const QColor redCellColour(232, 166, 168);
const QColor cytoplasm(58, 80, 192);
const QColor chromatin(176, 20, 84);
const QColor pigment(88, 56, 28);
const QColor nucleusColour(100, 44, 138);

struct Cell {
    QPointF at;
    double r;
};

QPointF polar(QPointF at, double r, double angle) {
    return at + QPointF(r * std::cos(angle), r * std::sin(angle));
}

void dot(QPainter &p, QPointF at, double r, const QColor &colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, r, r);
}

void redCell(QPainter &p, const Cell &cell, const QColor &colour) {
    QRadialGradient g(cell.at, cell.r);
    g.setColorAt(0.0, mix(colour, plasma, 0.6)); // the central pallor of a biconcave disc
    g.setColorAt(0.5, mix(colour, plasma, 0.25));
    g.setColorAt(0.9, colour);
    g.setColorAt(1.0, colour.darker(110));
    p.setPen(QPen(colour.darker(125), 0.8));
    p.setBrush(g);
    p.drawEllipse(cell.at, cell.r, cell.r);
}

void platelet(Canvas &c, QPointF at, double r, bool halo) {
    if (halo) // a platelet lying on a red cell sits in a clear halo, out of the cell's plane
        dot(c.p, at, r + 2.5, QColor(250, 236, 236, 210));
    c.p.setBrush(QColor(186, 120, 196, 200));
    c.p.setPen(Qt::NoPen);
    c.p.drawPath(blob(c.rng, at, r, r * 0.85, 0.25, 9));
    for (int i = 0; i < 7; ++i) // granular, never a ring with a chromatin dot
        dot(c.p, at + QPointF(c.rng.between(-r, r) * 0.6, c.rng.between(-r, r) * 0.6), 0.8,
            QColor(120, 40, 130));
}

void neutrophil(Canvas &c, QPointF at, double r) {
    dot(c.p, at, r, QColor(226, 204, 226));
    c.p.setBrush(nucleusColour);
    const double turn = c.rng.between(0, 2 * M_PI);
    for (int i = 0; i < 4; ++i) // a segmented nucleus of three to five lobes
        c.p.drawPath(blob(c.rng, polar(at, r * 0.45, turn + i * 1.3), r * 0.3, r * 0.22, 0.15, 10, turn + i));
}

void lymphocyte(Canvas &c, QPointF at, double r) {
    dot(c.p, at, r, QColor(150, 170, 225));
    c.p.setBrush(nucleusColour.darker(115));
    c.p.drawPath(blob(c.rng, at + QPointF(1, 0), r * 0.8, r * 0.78, 0.08, 12));
}

// The background, scattered red cells (none drawn yet) and one white cell.
std::vector<Cell> thinFilm(Canvas &c, double r, int count) {
    openField(c.p, plasma);
    std::vector<Cell> cells;
    for (QPointF at : scatter(c.rng, count, 2 * r * 0.93, QRectF(40, 0, 400, 360)))
        cells.push_back({at, r * c.rng.between(0.94, 1.04)});
    return cells;
}

void finishThin(Canvas &c, const std::vector<Cell> &cells, int platelets) {
    std::vector<QPointF> taken;
    for (const Cell &cell : cells)
        taken.push_back(cell.at);
    for (QPointF at : scatter(c.rng, platelets, 20, QRectF(60, 30, 360, 300), taken))
        platelet(c, at, 3.0, false);
    closeField(c.p);
}

void ring(QPainter &p, QPointF at, double r, double angle, int dots) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cytoplasm, 1.7));
    p.drawEllipse(at, r, r * 0.9);
    p.setPen(QPen(cytoplasm, 2.6)); // the thicker side opposite the chromatin
    p.drawArc(QRectF(at.x() - r, at.y() - r * 0.9, 2 * r, 1.8 * r), int((-angle * 180 / M_PI + 140) * 16),
              80 * 16);
    for (int i = 0; i < dots; ++i) // one dot, or the paired "headphone" dots of falciparum
        dot(p, polar(at, r, angle + (dots == 1 ? 0 : (i - 0.5) * 0.9)), 2.3, chromatin);
}

void applique(QPainter &p, const Cell &cell, double angle) {
    const double r = cell.r - 2.6; // flattened against the cell's edge
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cytoplasm, 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(cell.at.x() - r, cell.at.y() - r, 2 * r, 2 * r), int(-angle * 180 / M_PI * 16), 45 * 16);
    dot(p, polar(cell.at, r, angle - 0.1), 2.4, chromatin);
}

void crescent(Canvas &c, QPointF at, double turn, bool female) {
    const double half = 33, thick = 7.5, bend = 9;
    const double ct = std::cos(turn), st = std::sin(turn);
    const auto place = [&](double x, double y) { return at + QPointF(x * ct - y * st, x * st + y * ct); };
    // The red cell remnant across the concave side ("Laveran's bib").
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(QColor(222, 150, 158), 1.4));
    c.p.drawPath(
        smoothCurve({place(-half * 0.85, bend + 2), place(0, bend + 13), place(half * 0.85, bend + 2)}));
    std::vector<QPointF> outline;
    for (int side : {1, -1})
        for (int i = 0; i <= 20; ++i) {
            const double t = side * (-1 + i / 10.0);
            const double w =
                thick * std::sqrt(std::max(0.0, 1 - std::pow(t, 4))) + 1.2; // blunt, rounded ends
            outline.push_back(place(half * t, bend * t * t + side * w));
        }
    c.p.setPen(QPen(QColor(40, 50, 120), 0.8));
    c.p.setBrush(female ? QColor(64, 76, 172) : QColor(156, 132, 196));
    c.p.drawPath(smoothLoop(outline));
    dot(c.p, place(0, 0.5), female ? 3.2 : 5.5, female ? chromatin : QColor(200, 120, 170, 170));
    for (int i = 0; i < 9; ++i) // pigment gathered round the centre
        dot(c.p, place(c.rng.between(-8, 8), c.rng.between(-3, 3)), 1.1, pigment);
}

} // namespace

void thinNormal(Canvas &c) {
    const auto cells = thinFilm(c, 22, 60);
    for (const Cell &cell : cells)
        redCell(c.p, cell, redCellColour);
    if (c.variant % 2 == 0)
        neutrophil(c, QPointF(300, 150), 28);
    finishThin(c, cells, 8);
}

void thinPlateletsOverRedCells(Canvas &c) {
    const auto cells = thinFilm(c, 22, 60);
    for (const Cell &cell : cells)
        redCell(c.p, cell, redCellColour);
    for (size_t i = 0; i < cells.size(); i += 6) // off-centre, granular, haloed
        platelet(c, polar(cells[i].at, cells[i].r * 0.45, c.rng.between(0, 2 * M_PI)), 4.2, true);
    finishThin(c, cells, 12);
}

void thinFalciparumRings(Canvas &c) {
    const auto cells = thinFilm(c, 22, 62);
    for (const Cell &cell : cells)
        redCell(c.p, cell, redCellColour);
    const double share = c.variant == 2 ? 0.55 : 0.3;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!c.rng.chance(share))
            continue;
        const Cell &cell = cells[i];
        const int rings = c.rng.chance(0.35) ? 2 + c.rng.below(2) : 1; // several in one cell
        for (int k = 0; k < rings; ++k) {
            const double angle = c.rng.between(0, 2 * M_PI);
            if (c.rng.chance(c.variant == 1 ? 0.5 : 0.15))
                applique(c.p, cell, angle);
            else
                ring(c.p, polar(cell.at, rings == 1 ? 3 : 8, angle + M_PI), 6.0, c.rng.between(0, 2 * M_PI),
                     c.rng.chance(0.4) ? 2 : 1);
        }
    }
    finishThin(c, cells, 6);
}

void thinFalciparumGametocytes(Canvas &c) {
    // Gametocytes near the middle of the field, each in place of a red cell.
    const QPointF wanted[] = {{200, 140}, {290, 230}, {170, 250}};
    const int gametocytes = 2 + c.variant;
    std::vector<Cell> cells = thinFilm(c, 22, 56);
    std::vector<QPointF> at;
    for (int i = 0; i < gametocytes && !cells.empty(); ++i) {
        const auto nearest = std::min_element(cells.begin(), cells.end(), [&](const Cell &a, const Cell &b) {
            return std::hypot(a.at.x() - wanted[i].x(), a.at.y() - wanted[i].y()) <
                   std::hypot(b.at.x() - wanted[i].x(), b.at.y() - wanted[i].y());
        });
        at.push_back(nearest->at);
        cells.erase(nearest);
    }
    for (const Cell &cell : cells)
        redCell(c.p, cell, redCellColour);
    for (size_t i = 0; i < at.size(); ++i)
        crescent(c, at[i], c.rng.between(0, 2 * M_PI), i % 2 == 0);
    for (size_t i = 0; i < cells.size(); i += 9) // rings alongside, as in a real film
        ring(c.p, cells[i].at, 6, c.rng.between(0, 2 * M_PI), 1);
    finishThin(c, cells, 6);
}

void thinVivax(Canvas &c) {
    // Infected cells first, 1.5 times the normal size, then the normal cells around them.
    const auto big = scatter(c.rng, 3, 95, QRectF(130, 90, 220, 180));
    std::vector<Cell> cells;
    for (const Cell &cell : thinFilm(c, 22, 60))
        if (std::none_of(big.begin(), big.end(), [&](QPointF b) {
                return std::hypot(b.x() - cell.at.x(), b.y() - cell.at.y()) < 52;
            }))
            cells.push_back(cell);
    for (const Cell &cell : cells)
        redCell(c.p, cell, redCellColour);
    for (size_t i = 0; i < big.size(); ++i) {
        const Cell cell{big[i], 33};
        redCell(c.p, cell, QColor(240, 204, 204));
        for (int k = 0; k < 110; ++k) // Schüffner dots: fine red stippling over the whole cell
            dot(c.p, polar(cell.at, cell.r * std::sqrt(c.rng.unit()) * 0.92, c.rng.between(0, 2 * M_PI)), 0.9,
                QColor(206, 60, 92));
        if (i == 2 && c.variant == 1) { // a schizont of 12 to 24 merozoites
            for (int m = 0; m < 16; ++m) {
                const QPointF at = polar(cell.at, m < 5 ? 7 : 17, m * 2 * M_PI / (m < 5 ? 5 : 11));
                dot(c.p, at, 3.6, QColor(110, 120, 210));
                dot(c.p, at, 1.9, chromatin);
            }
            dot(c.p, cell.at, 3, pigment);
            continue;
        }
        // An amoeboid trophozoite: irregular blue cytoplasm, a vacuole, a chromatin dot, pigment.
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(cytoplasm.lighter(112));
        c.p.drawPath(blob(c.rng, cell.at, 15, 11, 0.45, 11, c.rng.between(0, 3)));
        dot(c.p, cell.at + QPointF(2, 1), 4.2, QColor(240, 204, 204));
        dot(c.p, cell.at + QPointF(-7, -5), 3.0, chromatin);
        for (int k = 0; k < 6; ++k)
            dot(c.p, cell.at + QPointF(c.rng.between(-9, 9), c.rng.between(-6, 6)), 0.9, pigment);
    }
    finishThin(c, cells, 5);
}

namespace {

std::vector<QPointF> thickFilm(Canvas &c, int whiteCells) {
    openField(c.p, QColor(236, 222, 230));
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < 260; ++i) { // ghosts of the lysed red cells
        c.p.setBrush(QColor(214, 178, 204, 38));
        c.p.drawPath(blob(c.rng, QPointF(c.rng.between(0, width), c.rng.between(0, height)), 14, 12, 0.3, 9));
    }
    const auto wbc = scatter(c.rng, whiteCells, 70, QRectF(80, 40, 320, 280));
    for (size_t i = 0; i < wbc.size(); ++i)
        (i % 3 == 2) ? lymphocyte(c, wbc[i], 11) : neutrophil(c, wbc[i], 16);
    return wbc;
}

} // namespace

void thickMalaria(Canvas &c) {
    const auto wbc = thickFilm(c, 5);
    for (QPointF at : scatter(c.rng, 70 + 20 * c.variant, 14, QRectF(70, 20, 340, 320), wbc)) {
        const double angle = c.rng.between(0, 2 * M_PI);
        c.p.setBrush(Qt::NoBrush);
        c.p.setPen(QPen(cytoplasm, 2.0, Qt::SolidLine, Qt::RoundCap));
        // Rings break up in a thick film: open arcs, commas and "exclamation marks", each with chromatin.
        const int span = c.rng.chance(0.5) ? 270 : 150;
        c.p.drawArc(QRectF(at.x() - 3.8, at.y() - 3.8, 7.6, 7.6), int(angle * 180 / M_PI * 16), span * 16);
        dot(c.p, polar(at, 3.8, -angle), 1.9, chromatin);
    }
    if (c.variant == 1)
        crescent(c, QPointF(330, 250), 0.6, true);
    closeField(c.p);
}

void thickNegative(Canvas &c) {
    const auto wbc = thickFilm(c, 6 + c.variant);
    for (QPointF at : scatter(c.rng, 6, 30, QRectF(80, 40, 320, 280), wbc))
        platelet(c, at, 2.4, false);
    closeField(c.p);
}

void thickNonPathogens(Canvas &c) {
    const auto wbc = thickFilm(c, 5);
    // Platelet clumps: granular, purple, no blue cytoplasm with a red dot.
    for (QPointF at : scatter(c.rng, 7, 40, QRectF(80, 40, 320, 280), wbc))
        for (int k = 0; k < 3 + c.rng.below(5); ++k)
            platelet(c, at + QPointF(c.rng.between(-8, 8), c.rng.between(-8, 8)), 2.6, false);
    // Stain precipitate: angular, blue-black, of every size, lying on top of the film.
    for (QPointF at : scatter(c.rng, 40, 12, QRectF(60, 20, 360, 320), wbc)) {
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(QColor(30, 24, 60, 220));
        c.p.drawPath(
            blob(c.rng, at, c.rng.between(1.2, 4.5), c.rng.between(1, 3), 0.5, 5, c.rng.between(0, 3)));
    }
    closeField(c.p);
}

} // namespace zembro::pictures
