#pragma once
#include <QAbstractButton>
#include <QColor>

// A clickable goldenrod arrow pointing right (or left), with the gold glow under the mouse.
class ArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ArrowButton(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    // Mirrored: the arrow points left.
    void setPointingLeft(bool left);
    bool pointsLeft() const { return m_left; }
    QSize sizeHint() const override { return {60, 57}; }

protected:
    QColor m_color{218, 165, 32}; // goldenrod
    bool m_left = false;

    void paintEvent(QPaintEvent *event) override;
};
