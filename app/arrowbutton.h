#pragma once
#include <QAbstractButton>

// A clickable goldenrod arrow pointing right, with the gold glow under the mouse.
class ArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ArrowButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {60, 57}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
