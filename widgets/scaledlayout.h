#pragma once
#include <QLayout>
#include <QList>
#include <QRect>

// Places widgets at design coordinates and scales positions, sizes and fonts with the window,
// so a window keeps its designed look at any size.
// Sets a font size given in design units: pixels at the design size, as the layouts are drawn.
void setDesignFontSize(QWidget *widget, int pixels);

class ScaledLayout : public QLayout {
public:
    explicit ScaledLayout(QSize designSize, QWidget *parent = nullptr);
    ~ScaledLayout() override;

    void addWidget(QWidget *widget, const QRect &designGeometry);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QSize sizeHint() const override { return m_design; }
    QSize minimumSize() const override { return m_design / 2; }
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item;
        QRect design;
        qreal pointSize; // the design font size, in points or, when pixelSize is set, unused
        int pixelSize;
    };
    QSize m_design;
    QList<Entry> m_items;
};
