/*
 * Places widgets at rectangles given in design coordinates. On every setGeometry, each rectangle
 * is rescaled by the ratio of the actual size to the design size, and each font by the smaller of
 * the two ratios. The font size a widget has when it is added is recorded as its design size. The
 * layout owns its items and deletes them on destruction.
 */
#include "widgets/scaledlayout.h"

#include <QWidget>

void setDesignFontSize(QWidget *widget, int pixels) {
    QFont f = widget->font();
    f.setPixelSize(pixels);
    widget->setFont(f);
}

ScaledLayout::ScaledLayout(QSize designSize, QWidget *parent) : QLayout(parent), m_design(designSize) {
    // Zero margins keep design point (0,0) at the widget's corner.
    setContentsMargins(0, 0, 0, 0);
}

ScaledLayout::~ScaledLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ScaledLayout::addWidget(QWidget *widget, const QRect &designGeometry) {
    addChildWidget(widget);
    m_items.append(
        {new QWidgetItem(widget), designGeometry, widget->font().pointSizeF(), widget->font().pixelSize()});
    invalidate();
}

void ScaledLayout::addItem(QLayoutItem *item) {
    // Items added through the generic QLayout interface use the widget's current geometry as their
    // design rectangle. Items without a widget get an empty one.
    const QRect design = item->widget() ? item->widget()->geometry() : QRect();
    m_items.append({item, design, item->widget() ? item->widget()->font().pointSizeF() : -1,
                    item->widget() ? item->widget()->font().pixelSize() : -1});
}

QLayoutItem *ScaledLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem *ScaledLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index).item;
}

void ScaledLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    // At 1152 by 414, the design size 576 by 207 scales by 2 each way. So (8,8,553,121) becomes
    // (16,16,1106,242), and a 15-pixel font becomes 30.
    const qreal sx = qreal(rect.width()) / m_design.width();
    const qreal sy = qreal(rect.height()) / m_design.height();
    const qreal fontScale = qMin(sx, sy);
    for (const Entry &e : std::as_const(m_items)) {
        const QRect &d = e.design;
        const QRect scaled(rect.x() + qRound(d.x() * sx), rect.y() + qRound(d.y() * sy),
                           qRound(d.width() * sx), qRound(d.height() * sy));
        QWidget *w = e.item->widget();
        if (!w) {
            e.item->setGeometry(scaled);
            continue;
        }
        // The design rectangle holds whatever the widget's own size hints say.
        w->setGeometry(scaled);
        QFont f = w->font();
        // A recorded pixel size takes precedence and never drops below 1. The font is set only
        // when the size differs, so an unchanged size causes no font change.
        if (e.pixelSize > 0) {
            const int pixels = qMax(1, qRound(e.pixelSize * fontScale));
            if (f.pixelSize() != pixels) {
                f.setPixelSize(pixels);
                w->setFont(f);
            }
        } else if (e.pointSize > 0 && !qFuzzyCompare(f.pointSizeF(), e.pointSize * fontScale)) {
            f.setPointSizeF(e.pointSize * fontScale);
            w->setFont(f);
        }
    }
}
