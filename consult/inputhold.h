#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// While long work lets window events run (so that progress bars repaint), the user's clicks,
// keys and close requests to the given windows are dropped, so nothing starts the work twice
// or closes a window under it. Active for the life of the object.
class InputHold : public QObject {
public:
    explicit InputHold(QList<QWidget *> windows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_windows;
};
