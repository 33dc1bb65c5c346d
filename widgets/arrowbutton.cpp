/*
 * Draws the arrow button as one filled path: a shaft over the middle 40% of the height, then a
 * head from the halfway point to the right edge, mirrored horizontally when it points left. The
 * fill darkens while the button is pressed, and the outline is a darker shade of the colour.
 * Keyboard focus adds a dotted white frame. setColor and setPointingLeft only store the value and
 * repaint.
 */
#include "widgets/arrowbutton.h"

#include "widgets/glow.h"

#include <QPainter>
#include <QPainterPath>

ArrowButton::ArrowButton(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets both Tab and a click give the button focus, which paintEvent shows as the
    // dotted frame.
    setFocusPolicy(Qt::StrongFocus);
    addGoldGlow(this);
}

void ArrowButton::setColor(const QColor &color) {
    m_color = color;
    update();
}

void ArrowButton::setPointingLeft(bool left) {
    m_left = left;
    update();
}

void ArrowButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_left) {
        // Flips the x axis about the widget's width, so the same path points left.
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    // The 3-pixel inset keeps the 1.5-pixel outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    // Shaft in the left half, head in the right half.
    QPainterPath arrow;
    // With the 60 by 57 size hint, r is 54 by 51 from (3, 3): the shaft runs from y 18.3 to 38.7,
    // and the head starts at x 30.
    const qreal shaftTop = r.top() + r.height() * 0.3, shaftBottom = r.top() + r.height() * 0.7;
    const qreal headStart = r.left() + r.width() * 0.5;
    arrow.moveTo(r.left(), shaftTop);
    arrow.lineTo(headStart, shaftTop);
    arrow.lineTo(headStart, r.top());
    arrow.lineTo(r.right(), r.center().y());
    arrow.lineTo(headStart, r.bottom());
    arrow.lineTo(headStart, shaftBottom);
    arrow.lineTo(r.left(), shaftBottom);
    arrow.closeSubpath();
    QColor fill = m_color;
    if (isDown())
        fill = fill.darker(120);
    p.setBrush(fill);
    p.setPen(QPen(m_color.darker(160), 1.5));
    p.drawPath(arrow);
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
