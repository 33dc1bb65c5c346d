#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace zembro::kb {
class DataModule;
}

namespace zembro::graph {

// One charted diagnosis: a line over the steps of the case.
struct GraphLine {
    int nrz = 0;
    QString name;         // DIAG.ZIEKE
    QList<double> values; // decimal log-odds per step; NaN where the step table holds none
};

// A fixed label of the log-odds axis.
struct AxisLabel {
    int logOdds;
    QString text;
};

// The probability graph's data: copies the leading diagnoses' log-odds of the running case into
// the step tables MYPROB and MYSINTOMIS and reads back what the chart draws.
class GraphData {
public:
    static constexpr int maxLines = 6;
    static constexpr int maxSteps = 11;

    explicit GraphData(kb::DataModule &dm);

    // setup: rebuilds MYPROB and MYSINTOMIS from PROBABILITA and SINTOMIS for the current
    // step, then reads the charted lines and step labels back from them.
    void setup(const QString &priorLabel);

    // Point labels in step order: the prior label (when the prior is charted), then the names
    // of the entered arguments.
    const QStringList &stepLabels() const { return m_stepLabels; }
    // At most six lines, highest current log-odds first; each has one value per step label.
    const QList<GraphLine> &lines() const { return m_lines; }

    // The eight labels of the log-odds axis, -4 to 3, each with its rounded probability.
    static QList<AxisLabel> logOddsAxisLabels();

private:
    void readChart();

    kb::DataModule &m_dm;
    QStringList m_stepLabels;
    QList<GraphLine> m_lines;
};

} // namespace zembro::graph
