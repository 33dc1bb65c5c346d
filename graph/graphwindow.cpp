#include "graph/graphwindow.h"

#include "kb/datamodule.h"
#include "widgets/scaledlayout.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QtMath>
#include <cmath>

namespace zembro::graph {

namespace {

// Fits a 1366x768 screen with room for a panel and the title bar; the chart leaves a strip
// below it for the stop button, so that the button never covers a step name.
const QSize designSize(1080, 660);
const QRect chartArea(0, 0, 1080, 616);
const QRect stopArea(984, 622, 80, 30);
constexpr int axisFontPixels = 12;
constexpr int legendFontPixels = 13;
constexpr int markerSize = 8;
constexpr qreal labelGap = 6;     // between the plot and a step label
constexpr qreal edgeGap = 14;     // between a step label and the chart's rounded background edge
constexpr qreal labelAngle = -45; // rising to the right, the text ending at its point

// One colour per line, in line order; an invalid colour keeps the chart theme's own.
const QColor seriesColours[GraphData::maxLines] = {
    QColor(0xF4, 0x13, 0x13), QColor(0x7D, 0xC9, 0x7B), QColor(),
    QColor(0xA3, 0x96, 0x44), QColor(0x86, 0xAC, 0xF0), QColor(0xD6, 0x31, 0xCF),
};

QImage squareMarker(const QColor &colour) {
    QImage image(markerSize, markerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(colour.darker(140));
    p.drawRect(0, 0, markerSize - 1, markerSize - 1);
    return image;
}

// The x axis names each category once; repeated step names get an invisible suffix.
QString uniqueLabel(QString label, const QStringList &taken) {
    while (taken.contains(label))
        label += QChar(0x200B);
    return label;
}

} // namespace

GraphWindow::GraphWindow(kb::DataModule &dm, QWidget *owner)
    : QDialog(owner), m_data(dm), m_chart(new QChart), m_view(new QChartView(m_chart, this)) {
    setObjectName(QStringLiteral("graphic"));
    setWindowTitle(QStringLiteral("GRAPHIC"));
    auto *layout = new ScaledLayout(designSize, this);

    m_view->setObjectName(QStringLiteral("DBChart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_baseMargins = m_chart->margins();
    connect(m_chart, &QChart::plotAreaChanged, this, &GraphWindow::placeStepLabels);
    layout->addWidget(m_view, chartArea);

    auto *stop = new QPushButton(QStringLiteral("stop"), this);
    stop->setObjectName(QStringLiteral("Stopbutton"));
    setDesignFontSize(stop, 14);
    layout->addWidget(stop, stopArea);
    connect(stop, &QPushButton::clicked, this, &QDialog::close);

    m_priorLabel = dm.text(346);
    resize(designSize);
}

// The graph is modal over the case, so the case cannot change while it is open: rebuilding on
// each show is enough, and unlike re-activation it does not loop when a failed statement's
// message box takes the focus and gives it back.
void GraphWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    m_data.setup(m_priorLabel);
    showChart();
}

void GraphWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    scaleChartFonts();
}

void GraphWindow::showChart() {
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }

    qDeleteAll(m_stepLabels);
    m_stepLabels.clear();
    m_chart->setMargins(m_baseMargins);

    // The step axis draws the grid at the points; the names are drawn by placeStepLabels.
    const QStringList &steps = m_data.stepLabels();
    auto *stepAxis = new QCategoryAxis;
    stepAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    stepAxis->setLabelsVisible(false);
    stepAxis->setStartValue(-0.5);
    QStringList taken;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        taken << uniqueLabel(steps[k], taken);
        stepAxis->append(taken.last(), qreal(k));
        auto *label = new QGraphicsSimpleTextItem(steps[k], m_chart);
        label->setRotation(labelAngle);
        label->setZValue(1);
        m_stepLabels << label;
    }
    stepAxis->setRange(-0.5, qMax<qsizetype>(steps.size(), 1) - 0.5);
    m_chart->addAxis(stepAxis, Qt::AlignBottom);
    for (QGraphicsSimpleTextItem *label : std::as_const(m_stepLabels))
        label->setBrush(stepAxis->labelsBrush()); // the theme's, known once the axis is in the chart

    auto *logOddsAxis = new QCategoryAxis;
    logOddsAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    logOddsAxis->setStartValue(-4);
    for (const AxisLabel &label : GraphData::logOddsAxisLabels())
        logOddsAxis->append(label.text, label.logOdds);
    logOddsAxis->setRange(-4, 3);
    m_chart->addAxis(logOddsAxis, Qt::AlignLeft);

    const QList<GraphLine> &lines = m_data.lines();
    for (qsizetype j = 0; j < lines.size() && j < GraphData::maxLines; ++j) {
        auto *series = new QLineSeries;
        series->setObjectName(QStringLiteral("Series") + QString::number(j + 1));
        series->setName(lines[j].name);
        // Points sit at equal distances in step order; a step without a value is left out.
        for (qsizetype k = 0; k < lines[j].values.size(); ++k)
            if (!std::isnan(lines[j].values[k]))
                series->append(qreal(k), lines[j].values[k]);
        m_chart->addSeries(series);
        series->attachAxis(stepAxis);
        series->attachAxis(logOddsAxis);
        if (seriesColours[j].isValid())
            series->setColor(seriesColours[j]);
        QPen pen = series->pen();
        pen.setWidthF(2);
        series->setPen(pen);
        series->setMarkerSize(markerSize);
        series->setLightMarker(squareMarker(series->color()));
        series->setPointsVisible(true);
    }
    scaleChartFonts();
}

void GraphWindow::scaleChartFonts() {
    const qreal scale = qMin(qreal(width()) / designSize.width(), qreal(height()) / designSize.height());
    const auto scaled = [&](QFont font, int pixels) {
        font.setPixelSize(qMax(1, qRound(pixels * scale)));
        return font;
    };
    for (QAbstractAxis *axis : m_chart->axes())
        axis->setLabelsFont(scaled(axis->labelsFont(), axisFontPixels));
    m_chart->legend()->setFont(scaled(m_chart->legend()->font(), legendFontPixels));
    for (QGraphicsSimpleTextItem *label : std::as_const(m_stepLabels))
        label->setFont(scaled(label->font(), axisFontPixels));
    placeStepLabels();
}

// Hangs each step name below its point, its end at the point, and widens the chart's bottom and
// left margins until every name fits inside the window.
void GraphWindow::placeStepLabels() {
    const QRectF plot = m_chart->plotArea();
    const qsizetype count = m_stepLabels.size();
    if (count == 0 || plot.width() <= 0)
        return;
    const qreal diagonal = std::cos(qDegreesToRadians(labelAngle));
    const QMargins margins = m_chart->margins();
    const qreal chartWidth = m_chart->size().width();
    const qreal axisLeft = plot.left() - margins.left(); // room of the log-odds axis
    const qreal axisBelow = m_chart->size().height() - plot.bottom() - margins.bottom(); // of the step axis
    const qreal plotRight = chartWidth - plot.right();

    qreal neededBelow = 0;
    qreal neededLeft = m_baseMargins.left();
    for (qsizetype k = 0; k < count; ++k) {
        QGraphicsSimpleTextItem *label = m_stepLabels[k];
        const QRectF r = label->boundingRect();
        const qreal position = (k + 0.5) / count; // of the point across the plot
        const QPointF end(plot.left() + position * plot.width(),
                          plot.bottom() + labelGap + 0.36 * r.height());
        label->setTransformOriginPoint(r.width(), r.height() / 2);
        label->setPos(end - QPointF(r.width(), r.height() / 2));

        // How far the rotated text reaches down and left of its end.
        const qreal reach = diagonal * (r.width() + r.height() / 2);
        neededBelow = qMax(neededBelow, end.y() - plot.bottom() + reach + edgeGap);
        // The left margin that puts this point at least `reach` from the chart's left edge.
        const qreal left =
            (reach + edgeGap - axisLeft - position * (chartWidth - axisLeft - plotRight)) / (1 - position);
        neededLeft = qMax(neededLeft, left);
    }
    QMargins wanted = m_baseMargins;
    wanted.setBottom(qMax(m_baseMargins.bottom(), qCeil(neededBelow - axisBelow)));
    wanted.setLeft(qCeil(neededLeft));
    if (wanted != margins)
        m_chart->setMargins(wanted); // lays the chart out again, which calls back here
}

} // namespace zembro::graph
