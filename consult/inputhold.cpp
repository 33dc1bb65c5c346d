/*
 * Keeps user input away from chosen windows by filtering at application level. The constructor
 * makes this object a filter for every event of the application, and eventFilter consumes input
 * and close events aimed at a held window or any of its children.
 */
#include "consult/inputhold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

InputHold::InputHold(QList<QWidget *> windows) {
    for (QWidget *w : windows)
        if (w)
            m_windows.push_back(w);
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputHold::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::Close:
        break;
    default:
        // Paint, timer and other non-input events pass, so progress displays still update.
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    for (const QPointer<QWidget> &w : m_windows)
        if (w && (widget == w || w->isAncestorOf(widget))) {
            // A close request counts as refused only when ignored; dropping it is not enough.
            event->ignore();
            return true;
        }
    return false;
}
