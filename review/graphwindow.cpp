/*
 * Plots the data module's lines as log-odds against its steps, one category per step, on a fixed
 * scale from −4 to 3. Each show first calls the data module's setup with a label read at
 * construction; show_graphic then drops every old series and axis and builds them anew. Fonts
 * follow the window size against an 898 × 794 design, both after each rebuild and on each resize.
 * The stop button closes the dialog.
 */
#include "review/graphwindow.h"

#include "app/scaledlayout.h"
#include "kb/datamodule.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace zembro::review {

namespace {

const QSize designSize(898, 794);
constexpr int axisFontPixels = 12;
constexpr int legendFontPixels = 13;
constexpr int markerSize = 8;

// Series1..Series6; an invalid colour keeps the chart theme's own.
const QColor seriesColours[GraphData::maxLines] = {
    QColor(0xF4, 0x13, 0x13), QColor(0x7D, 0xC9, 0x7B), QColor(),
    QColor(0xA3, 0x96, 0x44), QColor(0x86, 0xAC, 0xF0), QColor(0xD6, 0x31, 0xCF),
};

// An 8 × 8 square in the series colour with a darker one-pixel border, used as the marker for
// every point of that series.
QImage squareMarker(const QColor &colour)
{
    QImage image(markerSize, markerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(colour.darker(140));
    p.drawRect(0, 0, markerSize - 1, markerSize - 1);
    return image;
}

// The x axis names each category once; repeated step names get an invisible suffix.
QString uniqueLabel(QString label, const QStringList &taken)
{
    // Zero-width spaces are appended until the label is new, so three steps with the same name
    // become the name, the name plus one and the name plus two invisible characters: each keeps
    // its own category yet reads the same.
    while (taken.contains(label))
        label += QChar(0x200B);
    return label;
}

} // namespace

GraphWindow::GraphWindow(kb::DataModule &dm, QWidget *owner)
    : QDialog(owner), m_data(dm), m_chart(new QChart), m_view(new QChartView(m_chart, this))
{
    setObjectName(QStringLiteral("graphic"));
    setWindowTitle(QStringLiteral("GRAPHIC"));
    auto *layout = new ScaledLayout(designSize, this);

    m_view->setObjectName(QStringLiteral("DBChart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    layout->addWidget(m_view, QRect(QPoint(0, 0), designSize));

    auto *stop = new QPushButton(QStringLiteral("stop"), this);
    stop->setObjectName(QStringLiteral("Stopbutton"));
    setDesignFontSize(stop, 14);
    layout->addWidget(stop, QRect(792, 728, 80, 30));
    connect(stop, &QPushButton::clicked, this, &QDialog::close);

    // Read once here and handed to setup on every show.
    m_priorLabel = dm.lang_string(346);
    resize(designSize);
}

// The graph is modal over the case, so the case cannot change while it is open: rebuilding on
// each show is enough, and unlike re-activation it does not loop when a failed statement's
// message box takes the focus and gives it back.
void GraphWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // setup runs before show_graphic, which reads m_data's step labels and lines.
    m_data.setup(m_priorLabel);
    show_graphic();
}

void GraphWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    scaleChartFonts();
}

void GraphWindow::show_graphic()
{
    m_chart->removeAllSeries();
    // removeAxis gives the axis back without deleting it, so it is deleted here.
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }

    const QStringList &steps = m_data.stepLabels();
    auto *stepAxis = new QCategoryAxis;
    stepAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    stepAxis->setLabelsAngle(-45);
    // Labels sit on whole step numbers and the range pads half a step on each side: four steps
    // give −0.5 to 3.5, and with no steps qMax still leaves −0.5 to 0.5.
    stepAxis->setStartValue(-0.5);
    QStringList taken;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        taken << uniqueLabel(steps[k], taken);
        stepAxis->append(taken.last(), qreal(k));
    }
    stepAxis->setRange(-0.5, qMax<qsizetype>(steps.size(), 1) - 0.5);
    m_chart->addAxis(stepAxis, Qt::AlignBottom);

    auto *logOddsAxis = new QCategoryAxis;
    logOddsAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    logOddsAxis->setStartValue(-4);
    for (const AxisLabel &label : GraphData::logOddsAxisLabels())
        logOddsAxis->append(label.text, label.logOdds);
    logOddsAxis->setRange(-4, 3);
    m_chart->addAxis(logOddsAxis, Qt::AlignLeft);

    const QList<GraphLine> &lines = m_data.lines();
    // The bound also keeps j within seriesColours, which holds maxLines entries.
    for (qsizetype j = 0; j < lines.size() && j < GraphData::maxLines; ++j) {
        auto *series = new QLineSeries;
        series->setObjectName(QStringLiteral("Series") + QString::number(j + 1));
        series->setName(lines[j].name);
        // Points sit at equal distances in step order; a step without a value is left out.
        for (qsizetype k = 0; k < lines[j].values.size(); ++k)
            if (!std::isnan(lines[j].values[k]))
                series->append(qreal(k), lines[j].values[k]);
        m_chart->addSeries(series);
        // A series must be in the chart before an axis can be attached to it.
        series->attachAxis(stepAxis);
        series->attachAxis(logOddsAxis);
        if (seriesColours[j].isValid())
            series->setColor(seriesColours[j]);
        QPen pen = series->pen();
        pen.setWidthF(2);
        series->setPen(pen);
        series->setMarkerSize(markerSize);
        // Built after the colour is settled, so a series that keeps the theme's colour still gets
        // a matching marker.
        series->setLightMarker(squareMarker(series->color()));
        series->setPointsVisible(true);
    }
    // New axes start with default fonts.
    scaleChartFonts();
}

void GraphWindow::scaleChartFonts()
{
    // The smaller ratio wins: a 449 × 794 window gives 0.5, so axis labels become 6 px and the
    // legend qRound(6.5) = 7 px, never below 1.
    const qreal scale = qMin(qreal(width()) / designSize.width(), qreal(height()) / designSize.height());
    const auto scaled = [&](QFont font, int pixels) {
        font.setPixelSize(qMax(1, qRound(pixels * scale)));
        return font;
    };
    for (QAbstractAxis *axis : m_chart->axes())
        axis->setLabelsFont(scaled(axis->labelsFont(), axisFontPixels));
    m_chart->legend()->setFont(scaled(m_chart->legend()->font(), legendFontPixels));
}

} // namespace zembro::review
