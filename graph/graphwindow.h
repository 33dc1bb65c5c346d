#pragma once
#include "graph/graphdata.h"

#include <QDialog>
#include <QList>
#include <QMargins>

class QChart;
class QChartView;
class QGraphicsSimpleTextItem;

namespace zembro::kb {
class DataModule;
}

namespace zembro::graph {

// The probability graph: the leading diagnoses' log-odds over the steps of the case.
class GraphWindow : public QDialog {
    Q_OBJECT
public:
    GraphWindow(kb::DataModule &dm, QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Rebinds the chart to the step tables just prepared.
    void showChart();
    void scaleChartFonts();
    void placeStepLabels();

    GraphData m_data;
    QString m_priorLabel;
    QChart *m_chart;
    QChartView *m_view;
    QMargins m_baseMargins;
    QList<QGraphicsSimpleTextItem *> m_stepLabels; // drawn by us: the axis centres rotated labels
};

} // namespace zembro::graph
