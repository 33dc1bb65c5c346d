// Saline wet mounts of stool. Each egg or cyst shows the feature a student is taught to look
// for; the look-alikes (E. coli cyst, pollen, plant cells, yeast) share a size or an outline
// with a parasite but lack that feature.
#include "pictures/painters.h"
#include "pictures/wetmount.h"

#include <cmath>

namespace zembro::pictures {

namespace {

const QColor faecalBackground(232, 214, 168);
const QColor shellBrown(150, 102, 42);

void cell(QPainter &p, QPointF at, double r, const QColor &fill, const QColor &edge, double pen = 1.0) {
    p.setPen(QPen(edge, pen));
    p.setBrush(fill);
    p.drawEllipse(at, r, r);
}

// A nucleus of an amoeba: a ring of peripheral chromatin and a karyosome.
void amoebaNucleus(Canvas &c, QPointF at, double r, bool coarse) {
    c.p.setPen(QPen(QColor(70, 60, 40), coarse ? 1.6 : 1.0));
    c.p.setBrush(QColor(236, 230, 210));
    coarse ? c.p.drawPath(blob(c.rng, at, r, r, 0.12, 9)) : (void)c.p.drawEllipse(at, r, r);
    const QPointF k = coarse ? at + QPointF(c.rng.between(-r, r) * 0.4, c.rng.between(-r, r) * 0.4) : at;
    cell(c.p, k, coarse ? r * 0.32 : r * 0.2, QColor(60, 50, 35), QColor(60, 50, 35));
}

} // namespace

void stoolMansoni(Canvas &c) {
    wetMount(c, faecalBackground);
    schistosomeEgg(c, QPointF(240, 175), c.rng.between(-0.5, 0.5) + c.variant * 0.4, false);
    closeField(c.p);
}

void stoolHistolytica(Canvas &c) {
    wetMount(c, faecalBackground);
    const QColor rbc(222, 120, 70);
    for (QPointF at : scatter(c.rng, 14, 24, QRectF(70, 30, 340, 300))) // blood in the stool
        cell(c.p, at, 4.5, rbc.lighter(115), rbc.darker(120), 0.8);
    for (int k = 0; k < 1 + c.variant; ++k) {
        const QPointF at(220 - 60 * c.variant + 140 * k, 170 - 40 * k + 20 * c.variant);
        const double turn = c.rng.between(0, 2 * M_PI);
        const QPointF ahead(std::cos(turn), std::sin(turn));
        // Clear hyaline ectoplasm all round, pushed out into a broad pseudopod.
        c.p.setPen(QPen(QColor(140, 140, 120), 1.2));
        c.p.setBrush(QColor(246, 244, 232));
        c.p.drawPath(blob(c.rng, at, 58, 46, 0.15, 12, turn)
                         .united(blob(c.rng, at + ahead * 52, 30, 24, 0.2, 10, turn)));
        // Granular endoplasm with one nucleus and the ingested red cells.
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(QColor(208, 204, 184));
        c.p.drawPath(blob(c.rng, at - ahead * 6, 47, 37, 0.18, 12, turn));
        for (int i = 0; i < 70; ++i)
            cell(c.p, at - ahead * 6 + QPointF(c.rng.between(-34, 34), c.rng.between(-26, 26)), 0.8,
                 QColor(150, 146, 120), QColor(150, 146, 120));
        amoebaNucleus(c, at - ahead * 22 + QPointF(-ahead.y(), ahead.x()) * 10, 11, false);
        for (int i = 0; i < 5; ++i) // ingested red cells: the mark of the invasive amoeba
            cell(c.p,
                 at + ahead * 4 + QPointF(20 * std::cos(i * 1.25), 16 * std::sin(i * 1.25)) -
                     QPointF(-ahead.y(), ahead.x()) * 6,
                 5.6, rbc, rbc.darker(140));
    }
    closeField(c.p);
}

void stoolHookworm(Canvas &c) {
    wetMount(c, faecalBackground);
    for (int k = 0; k < 1 + c.variant; ++k) {
        const QPointF at(220 + 90 * k, 170 + 60 * k - 30 * c.variant);
        c.p.save();
        c.p.translate(at);
        c.p.rotate(c.rng.between(-40, 40));
        // A thin, colourless shell with a clear space round the segmented embryo.
        c.p.setPen(QPen(QColor(80, 80, 70), 1.3));
        c.p.setBrush(QColor(246, 240, 214));
        c.p.drawEllipse(QPointF(0, 0), 70, 42);
        const int blastomeres = 4 + 4 * ((k + c.variant) % 2);
        for (int i = 0; i < blastomeres; ++i) {
            const double a = 2 * M_PI * i / blastomeres;
            const QPointF b(19 * std::cos(a) * (blastomeres > 4 ? 1.3 : 0.8), 13 * std::sin(a));
            c.p.setPen(QPen(QColor(110, 96, 70), 1.0));
            c.p.setBrush(QColor(176, 162, 128));
            c.p.drawPath(blob(c.rng, b, blastomeres > 4 ? 13 : 16, blastomeres > 4 ? 11 : 14, 0.08, 10));
        }
        c.p.restore();
    }
    closeField(c.p);
}

void stoolAscaris(Canvas &c) {
    wetMount(c, faecalBackground);
    for (int k = 0; k < 1 + c.variant; ++k) {
        const QPointF at(225 + 100 * k, 175 + 50 * k - 25 * c.variant);
        const double rx = 64, ry = 52;
        // Mammillated outer coat: brown bumps all round.
        c.p.setPen(QPen(shellBrown.darker(130), 1.0));
        c.p.setBrush(shellBrown);
        for (int i = 0; i < 34; ++i) {
            const double a = 2 * M_PI * i / 34;
            c.p.drawEllipse(at + QPointF(rx * std::cos(a), ry * std::sin(a)), 8, 8);
        }
        c.p.drawEllipse(at, rx, ry);
        c.p.setPen(QPen(QColor(120, 84, 30), 1.2));
        c.p.setBrush(QColor(214, 180, 110)); // the thick smooth shell
        c.p.drawEllipse(at, rx - 8, ry - 8);
        c.p.setBrush(QColor(170, 130, 70)); // one unsegmented, granular cell
        c.p.drawEllipse(at, rx - 20, ry - 18);
        for (int i = 0; i < 80; ++i)
            cell(c.p, at + QPointF(c.rng.between(-30, 30), c.rng.between(-22, 22)), 1.0, QColor(130, 96, 50),
                 QColor(130, 96, 50));
    }
    closeField(c.p);
}

void stoolGiardia(Canvas &c) {
    wetMount(c, faecalBackground);
    const QPointF places[] = {{170, 130}, {310, 140}, {230, 250}, {340, 250}};
    for (int k = 0; k < 3 + c.variant; ++k) {
        const QPointF at = places[k];
        c.p.save();
        c.p.translate(at);
        c.p.rotate(c.rng.between(0, 180));
        c.p.scale(1.25, 1.25);
        c.p.setPen(QPen(QColor(90, 90, 70), 1.8)); // refractile wall, cytoplasm drawn back from it
        c.p.setBrush(QColor(246, 244, 228));
        c.p.drawEllipse(QPointF(0, 0), 36, 25);
        c.p.setPen(QPen(QColor(120, 120, 100), 0.8));
        c.p.setBrush(QColor(222, 220, 196));
        c.p.drawEllipse(QPointF(0, 0), 31, 20);
        for (QPointF n :
             {QPointF(-18, -8), QPointF(-18, 8), QPointF(-6, -9), QPointF(-6, 9)}) // four nuclei at one end
            amoebaNucleus(c, n, 4.5, false);
        c.p.setBrush(Qt::NoBrush);
        c.p.setPen(QPen(QColor(80, 76, 60), 1.2)); // axonemes and the comma-shaped median bodies
        c.p.drawPath(smoothCurve({QPointF(-26, -2), QPointF(0, -3), QPointF(26, 2)}));
        c.p.drawPath(smoothCurve({QPointF(-26, 2), QPointF(0, 3), QPointF(26, -2)}));
        c.p.setPen(QPen(QColor(80, 76, 60), 2.4, Qt::SolidLine, Qt::RoundCap));
        c.p.drawArc(QRectF(6, -8, 10, 16), 100 * 16, 160 * 16);
        c.p.drawArc(QRectF(10, -8, 10, 16), -80 * 16, 160 * 16);
        c.p.restore();
    }
    closeField(c.p);
}

void stoolEntamoebaColi(Canvas &c) {
    wetMount(c, faecalBackground);
    const QPointF single[] = {{240, 180}}, pair[] = {{180, 150}, {310, 220}};
    for (QPointF at :
         c.variant == 0 ? std::vector<QPointF>(single, single + 1) : std::vector<QPointF>(pair, pair + 2)) {
        cell(c.p, at, 58, QColor(238, 234, 212), QColor(90, 86, 64), 2.2);
        for (int i = 0; i < 8; ++i) { // eight nuclei: more than the four of E. histolytica
            const bool outer = i < 5;
            const double a = 2 * M_PI * (outer ? i : i - 5) / (outer ? 5 : 3) + (outer ? 0 : 0.6);
            amoebaNucleus(c, at + QPointF((outer ? 36 : 15) * std::cos(a), (outer ? 36 : 15) * std::sin(a)),
                          8, true);
        }
    }
    closeField(c.p);
}

void stoolPollen(Canvas &c) {
    wetMount(c, faecalBackground);
    const QPointF at(240, 175);
    c.p.setPen(QPen(QColor(140, 110, 40), 1.0));
    c.p.setBrush(QColor(214, 182, 90));
    for (int i = 0; i < 28; ++i) { // spiny wall, round not oval, no larva or embryo inside
        const double a = 2 * M_PI * i / 28;
        QPainterPath spine;
        spine.moveTo(at + QPointF(44 * std::cos(a - 0.06), 44 * std::sin(a - 0.06)));
        spine.lineTo(at + QPointF(54 * std::cos(a), 54 * std::sin(a)));
        spine.lineTo(at + QPointF(44 * std::cos(a + 0.06), 44 * std::sin(a + 0.06)));
        c.p.drawPath(spine);
    }
    cell(c.p, at, 46, QColor(214, 182, 90), QColor(140, 110, 40), 3.0);
    cell(c.p, at, 36, QColor(226, 204, 130), QColor(170, 140, 60));
    for (int i = 0; i < 3; ++i) // germination pores
        cell(c.p, at + QPointF(40 * std::cos(i * 2.09), 40 * std::sin(i * 2.09)), 5, QColor(240, 226, 170),
             QColor(140, 110, 40));
    closeField(c.p);
}

void stoolPlantCells(Canvas &c) {
    wetMount(c, faecalBackground);
    // Thick-walled polygonal vegetable cells in a sheet, and a spiral vessel: food remnants.
    const QPointF origin(130 + 20 * c.variant, 110);
    c.p.setPen(QPen(QColor(120, 110, 50), 3.0));
    c.p.setBrush(QColor(214, 210, 150));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const QPointF at = origin + QPointF(col * 42 + (row % 2) * 21, row * 36);
            c.p.drawPath(blob(c.rng, at, 22, 19, 0.1, 6, 0.5));
        }
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(QColor(110, 100, 60), 1.4));
    for (int i = 0; i < 18; ++i)
        c.p.drawEllipse(QPointF(150 + i * 9, 270 - i * 2.5), 5, 9);
    closeField(c.p);
}

void stoolYeast(Canvas &c) {
    wetMount(c, faecalBackground);
    for (QPointF at : scatter(c.rng, 26, 18, QRectF(110, 70, 260, 220))) {
        const double turn = c.rng.between(0, 2 * M_PI);
        c.p.setPen(QPen(QColor(110, 110, 90), 1.2));
        c.p.setBrush(QColor(240, 240, 224));
        c.p.drawPath(blob(c.rng, at, 7, 5, 0.05, 10, turn));
        if (c.rng.chance(0.4)) // a bud
            c.p.drawEllipse(at + QPointF(9 * std::cos(turn), 9 * std::sin(turn)), 3, 3);
    }
    closeField(c.p);
}

} // namespace zembro::pictures
