#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Steps of window tests: modal windows block the caller, so every step is queued before the
// click that opens its window.

inline QWidget *visibleWindow(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Runs the step once the named window is on screen.
inline void whenShown(const QString &name, std::function<void(QWidget *)> step) {
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, name, step] {
        if (QWidget *w = visibleWindow(name)) {
            poll->stop();
            poll->deleteLater();
            step(w);
        }
    });
    poll->start();
}

template <typename T = QWidget> T *child(QWidget *window, const char *name) {
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("control %s missing", name);
    return found;
}
