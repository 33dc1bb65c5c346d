/*
 * Gives a widget a gold glow while the mouse is over it, using an event filter. addGoldGlow turns
 * on hover events and parents the filter to the widget, so both live and die together. On Enter,
 * an enabled widget gets a new zero-offset drop shadow; on Leave, or on Enter while disabled, the
 * drop shadow is removed.
 */
#include "widgets/glow.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace {

class GlowFilter : public QObject {
public:
    GlowFilter(QWidget *target) : QObject(target), m_target(target) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_target && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
            // A disabled widget treats Enter like Leave, so it never starts glowing.
            const bool on = event->type() == QEvent::Enter && m_target->isEnabled();
            if (on) {
                // A fresh effect each time: the widget owns it and drops it on leave.
                auto *glow = new QGraphicsDropShadowEffect(m_target);
                glow->setColor(QColor(255, 215, 0));
                glow->setOffset(0, 0);
                glow->setBlurRadius(28);
                m_target->setGraphicsEffect(glow);
            } else if (qobject_cast<QGraphicsDropShadowEffect *>(m_target->graphicsEffect())) {
                m_target->setGraphicsEffect(nullptr);
            }
        }
        // Returning false lets the widget still receive its Enter and Leave events.
        return false;
    }

private:
    QWidget *m_target;
};

} // namespace

void addGoldGlow(QWidget *widget) {
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(new GlowFilter(widget));
}
