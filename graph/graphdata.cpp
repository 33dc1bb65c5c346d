#include "graph/graphdata.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <QStringList>

#include <limits>
#include <optional>

namespace zembro::graph {

namespace {

// Log-odds enter the step tables as text with 15 decimals, close to all that a double carries.
// Bound as that text, the columns' REAL affinity reads each as the statement would have read
// the literal, so the chart draws the same values to the last bit.
constexpr int valueDecimals = 15;

// A stored value; nullopt for NULL.
std::optional<QString> value(const kb::Statement &row, int column) {
    if (row.isNull(column))
        return std::nullopt;
    return kb::fixed(row.columnDouble(column), valueDecimals, 0);
}

kb::Query &bindValue(kb::Query &query, const std::optional<QString> &value) {
    return value ? query.bind(*value) : query.bindNull();
}

// The step table's column of the chart's j-th diagnosis; a column name cannot be bound.
QString diagnosisColumn(int j) {
    return QStringLiteral("diagnr") + QString::number(j);
}

// One "?" for each value the statement binds in order.
QString placeholders(qsizetype count) {
    QStringList out;
    for (qsizetype i = 0; i < count; ++i)
        out << QStringLiteral("?");
    return out.join(QLatin1Char(','));
}

} // namespace

GraphData::GraphData(kb::DataModule &dm) : m_dm(dm) {}

void GraphData::setup(const QString &priorLabel) {
    const int n = m_dm.readInt(QStringLiteral("select count( * ) from sintomis"));
    const QString current = kb::probabilityColumn(n + 1);

    // Up to ten arguments the prior and every step fit; beyond, the last eleven steps.
    const bool withPrior = n <= maxSteps - 1;
    const int firstColumn = withPrior ? 1 : n - (maxSteps - 2);
    const int firstEntry = withPrior ? 1 : n - (maxSteps - 1);

    if (m_dm.tableExists(QStringLiteral("MYPROB")))
        m_dm.execute(QStringLiteral("DROP TABLE MYPROB"));
    QString create = QStringLiteral("CREATE TABLE myprob (NRZ    INTEGER");
    for (int k = firstColumn; k <= n + 1; ++k)
        create += QStringLiteral(" ,") + kb::probabilityColumn(k) + QStringLiteral(" DOUBLE PRECISION ");
    m_dm.execute(create + QStringLiteral(")"));

    // The step columns as the table names them, NRZ left out.
    QStringList columns;
    m_dm.forEachRow(QStringLiteral("select name from pragma_table_info('myprob') order by cid"),
                    [&](const kb::Statement &row) { columns << row.columnString(0); });
    if (!columns.isEmpty())
        columns.removeFirst();
    const QString columnList = columns.join(QLatin1Char(','));

    // The at most six leading diagnoses above -3 (about 0.1 %); inserted once the query is done.
    struct Leading {
        int nrz;
        QList<std::optional<QString>> values;
    };
    QList<Leading> leading;
    m_dm.forEachRow(QStringLiteral("SELECT NRZ,") + columnList + QStringLiteral(" FROM probabilita where ") +
                        current + QStringLiteral(" >-3  order by ") + current +
                        QStringLiteral(" desc LIMIT 6"),
                    [&](const kb::Statement &row) {
                        Leading diagnosis{row.columnInt(0), {}};
                        for (int c = 1; c < row.columnCount(); ++c)
                            diagnosis.values << value(row, c);
                        leading << diagnosis;
                    });
    const QString insert = QStringLiteral("insert into myprob (NRZ,") + columnList +
                           QStringLiteral(") values (") + placeholders(columns.size() + 1) +
                           QStringLiteral(") ");
    for (const Leading &diagnosis : std::as_const(leading)) {
        kb::Query query = m_dm.query(insert);
        query.bind(diagnosis.nrz);
        for (const std::optional<QString> &v : diagnosis.values)
            bindValue(query, v);
        query.run();
    }
    const int m = static_cast<int>(leading.size());

    if (m_dm.tableExists(QStringLiteral("MYSINTOMIS")))
        m_dm.execute(QStringLiteral("DROP TABLE MYSINTOMIS"));
    create = QStringLiteral(
        "CREATE TABLE mysintomis (PR VARCHAR(50), numero INTEGER, nrs INTEGER,nrs_nm VARCHAR(50)");
    for (int j = 1; j <= m; ++j)
        create += QStringLiteral(" ,") + diagnosisColumn(j) + QStringLiteral(" DOUBLE PRECISION ");
    m_dm.execute(create + QStringLiteral(")"));

    if (withPrior) {
        QString label = priorLabel;
        label.replace(QLatin1Char(','), QLatin1Char('.'));
        m_dm.execute(QStringLiteral("INSERT INTO mysintomis (numero, nrs, nrs_nm) VALUES (0, 0, ") +
                     kb::quoted(label) + QStringLiteral(")"));
    }
    m_dm.query(QStringLiteral(
                   "INSERT INTO mysintomis (numero, nrs, nrs_nm) select numero,nrs,nrs_nm from sintomis "
                   "where numero>=?1"))
        .bind(firstEntry)
        .run();

    // MYPROB rows in insertion order are the chart's diagnoses 1..m; keep their values as text
    // to bind them into the step rows.
    QList<QList<std::optional<QString>>> stored;
    if (!columnList.isEmpty())
        m_dm.forEachRow(QStringLiteral("select ") + columnList +
                            QStringLiteral(" from myprob order by rowid"),
                        [&](const kb::Statement &row) {
                            QList<std::optional<QString>> values;
                            for (int c = 0; c < row.columnCount(); ++c)
                                values << value(row, c);
                            stored << values;
                        });

    // The k-th step column goes into the k-th step row (ascending NUMERO) as DIAGNR1..DIAGNRm.
    QList<long long> stepRows;
    m_dm.forEachRow(QStringLiteral("select rowid from mysintomis order by numero"),
                    [&](const kb::Statement &row) { stepRows << row.columnInt64(0); });
    QStringList assignments;
    for (qsizetype j = 0; j < stored.size(); ++j)
        assignments << diagnosisColumn(int(j) + 1) + QStringLiteral("=?");
    const QString update = QStringLiteral("update mysintomis set ") + assignments.join(QLatin1Char(',')) +
                           QStringLiteral(" where rowid=?");
    for (qsizetype k = 0; k < stepRows.size() && k < columns.size() && !stored.isEmpty(); ++k) {
        kb::Query query = m_dm.query(update);
        for (const QList<std::optional<QString>> &values : std::as_const(stored))
            bindValue(query, values.value(k));
        query.bind(stepRows[k]).run();
    }

    readChart();
}

// What the chart draws, read back: names of the charted diagnoses, point labels and values.
void GraphData::readChart() {
    m_stepLabels.clear();
    m_lines.clear();
    m_dm.forEachRow(QStringLiteral("select nrz from myprob order by rowid"), [&](const kb::Statement &row) {
        m_lines.append(GraphLine{row.columnInt(0), {}, {}});
    });
    for (GraphLine &line : m_lines)
        line.name = m_dm.query(QStringLiteral("select zieke from diag where nrz=?1"))
                        .bind(line.nrz)
                        .scalar<QString>();

    QString select = QStringLiteral("select nrs_nm");
    for (qsizetype j = 1; j <= m_lines.size(); ++j)
        select += QStringLiteral(",") + diagnosisColumn(int(j));
    m_dm.forEachRow(select + QStringLiteral(" from mysintomis order by numero"),
                    [&](const kb::Statement &row) {
                        m_stepLabels << row.columnString(0);
                        for (qsizetype j = 0; j < m_lines.size(); ++j) {
                            const int c = int(j) + 1;
                            m_lines[j].values << (row.isNull(c) ? std::numeric_limits<double>::quiet_NaN()
                                                                : row.columnDouble(c));
                        }
                    });
}

QList<AxisLabel> GraphData::logOddsAxisLabels() {
    return {{-4, QStringLiteral("-4/0.01%")}, {-3, QStringLiteral("-3/0.1%")}, {-2, QStringLiteral("-2/1%")},
            {-1, QStringLiteral("-1/10%")},   {0, QStringLiteral("0/50%")},    {1, QStringLiteral("1/90%")},
            {2, QStringLiteral("2/99%")},     {3, QStringLiteral("3/99.9%")}};
}

} // namespace zembro::graph
