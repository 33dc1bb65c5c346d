/*
 * Paints the small class pictures into transparent 32-bit ARGB images with QPainter and encodes
 * each as PNG bytes. historyClassPicture draws five rounded slots. The absolute class value sets
 * how many are filled, and its sign picks green plus marks or red minus marks. powerClassPicture
 * reads a two-digit code as two four-segment tracks, green above and red below. powerClassCodes
 * lists exactly the codes that picture draws something for.
 */
#include "classpictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace zembro::kbc {
namespace {

const QColor kGreen(46, 160, 67);
const QColor kRed(210, 52, 52);
const QColor kEmpty(150, 150, 150, 70); // unfilled slots keep the scale visible

QByteArray toPng(const QImage &img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    // A QImage created with a size has uninitialised pixels, so the transparent fill is what makes
    // an unknown class come out as an empty picture.
    img.fill(Qt::transparent);
    return img;
}

// One slot of a history picture; a filled slot carries a white + or - mark.
void drawSlot(QPainter &p, const QRectF &r, const QColor &fill, bool filled, bool plus) {
    p.setPen(filled ? QPen(fill.darker(130), 1) : QPen(kEmpty, 1));
    p.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, 1.5, 1.5);
    if (!filled)
        return;
    const QPointF c = r.center();
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(c.x() - 2.5, c.y()), QPointF(c.x() + 2.5, c.y()));
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - 2.5), QPointF(c.x(), c.y() + 2.5));
}

// A track of four segments, the first `count` of them filled.
void drawTrack(QPainter &p, double y, int count, const QColor &fill) {
    for (int i = 0; i < 4; ++i) {
        // Segments are 8 wide at a 9-pixel pitch starting at x=2, so the fourth ends at 2+27+8=37,
        // inside the 40-pixel width; the tracks are 5 high at y=2 and y=9.
        const QRectF r(2 + i * 9, y, 8, 5);
        p.fillRect(r, i < count ? fill : kEmpty);
    }
}

} // namespace

QByteArray historyClassPicture(int ref) {
    QImage img = blank(48, 16);
    const int strength = qAbs(ref);
    if (strength >= 1 && strength <= 5) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const bool confirm = ref > 0;
        for (int i = 0; i < 5; ++i)
            drawSlot(p, QRectF(i * 10 + 0.5, 2.5, 7, 11), confirm ? kGreen : kRed, i < strength, confirm);
    }
    return toPng(img);
}

QByteArray powerClassPicture(const QString &code) {
    QImage img = blank(40, 16);
    QPainter p(&img);
    if (code == QLatin1String("0")) {
        p.fillRect(QRect(8, 7, 24, 2), QColor(140, 140, 140));
    } else if (code.size() == 2 && code[0] >= u'0' && code[0] <= u'4' && code[1] >= u'0' && code[1] <= u'4') {
        drawTrack(p, 2, code[0].digitValue(), kGreen);
        drawTrack(p, 9, code[1].digitValue(), kRed);
    }
    // The painter is still in scope here, so it is ended before the image is encoded.
    p.end();
    return toPng(img);
}

QStringList powerClassCodes() {
    // "0" comes first, then the 25 codes in the order 00, 01, ..., 04, 10, ..., 44.
    QStringList codes{QStringLiteral("0")};
    for (int confirm = 0; confirm <= 4; ++confirm)
        for (int exclude = 0; exclude <= 4; ++exclude)
            codes << QString::number(confirm) + QString::number(exclude);
    return codes;
}

} // namespace zembro::kbc
