/*
 * Drives GraphWindow on a fixture base holding a case of two arguments and checks what its chart
 * view shows. The first slot finds the chart, series, legend, axes and stop button by object name,
 * clicks stop, then changes the case in the base and shows the same window again to see the chart
 * follow. The second slot checks the window's size and that the rotated step labels fall inside
 * the chart.
 */
#include "graph/graphwindow.h"

#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "support/fixturekb.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zembro;

// Two arguments entered; Cholera falls below -3 with the second one.
const char *const caseSoFar = R"(
INSERT INTO SSTRING (NUMBER, MESSAG) VALUES (346, 'A priori, before arguments');
INSERT INTO DIAG (NRZ, ZIEKE) VALUES (1, 'Malaria'), (2, 'Typhoid fever'), (3, 'Cholera');
INSERT INTO SINTOMIS (NUMERO, NRS, PRESENTE, MAYUNI, NRS_NM) VALUES (1, 10, -1, 0, 'Fever'), (2, 11, 0, 0, 'Rash');
INSERT INTO PROBABILITA (NRZ, PRO1, PRO2, PRO3) VALUES (1, -1, -0.5, 0.2), (2, -1.2, -0.2, 0.4), (3, -1.5, -2, -3.5);
)";

class GraphWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheCaseAndClosesWithStop() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        kb::RecordingMessages messages;
        kb::DataModule dm(messages);
        // At PRO3, the column after the second argument, Typhoid fever has 0.4, Malaria 0.2 and
        // Cholera -3.5, so two lines are expected, Typhoid fever first.
        dm.attach(kb::Connection::open(test::makeFixtureKb(dir.path(), {caseSoFar}).toStdString()));

        graph::GraphWindow window(dm, nullptr);
        QCOMPARE(window.objectName(), QStringLiteral("graphic"));
        QCOMPARE(window.windowTitle(), QStringLiteral("GRAPHIC"));
        window.show();
        QChart *chart = window.findChild<QChartView *>(QStringLiteral("DBChart1"))->chart();

        const QList<QAbstractSeries *> series = chart->series();
        QCOMPARE(series.size(), 2);
        QCOMPARE(series[0]->objectName(), QStringLiteral("Series1"));
        QCOMPARE(series[0]->name(), QStringLiteral("Typhoid fever"));
        QCOMPARE(static_cast<QLineSeries *>(series[0])->color(), QColor(0xF4, 0x13, 0x13));
        QCOMPARE(series[1]->name(), QStringLiteral("Malaria"));
        QCOMPARE(static_cast<QLineSeries *>(series[1])->count(), 3);
        QVERIFY(chart->legend()->isVisible());
        QCOMPARE(chart->legend()->markers().size(), 2);

        auto *steps = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(steps);
        // The first label is the SSTRING message with its comma turned into a full stop, then the
        // two NRS_NM names.
        QCOMPARE(steps->categoriesLabels(), (QStringList{"A priori. before arguments", "Fever", "Rash"}));
        auto *logOdds = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(logOdds);
        QCOMPARE(logOdds->min(), -4.0);
        QCOMPARE(logOdds->max(), 3.0);
        QCOMPARE(logOdds->count(), 8);

        // Stop only hides the window; the same window and chart are shown again below.
        window.findChild<QPushButton *>(QStringLiteral("Stopbutton"))->click();
        QVERIFY(!window.isVisible());

        // Shown again after a further argument: the chart follows the case.
        dm.execute(
            "insert into sintomis (numero, nrs, presente, mayuni, nrs_nm) values (3, 12, -1, 0, 'Cough')");
        // PRO4 is the column after the third argument: 0.9 keeps Malaria as the one line and -3.2
        // drops the other two.
        dm.execute("update probabilita set pro4 = case nrz when 1 then 0.9 else -3.2 end");
        window.show();
        // Showing again must replace the two old series and legend markers; four steps now give
        // four categories.
        QCOMPARE(chart->series().size(), 1);
        QCOMPARE(chart->series()[0]->name(), QStringLiteral("Malaria"));
        QCOMPARE(chart->legend()->markers().size(), 1);
        QCOMPARE(qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0))->count(), 4);
        QVERIFY2(messages.entries().empty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    }

    // On a 1366x768 screen the whole window shows, and nothing covers a step name or the stop button.
    void fitsASmallScreenWithEveryLabelInside() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        kb::RecordingMessages messages;
        kb::DataModule dm(messages);
        dm.attach(kb::Connection::open(test::makeFixtureKb(dir.path(), {caseSoFar}).toStdString()));
        graph::GraphWindow window(dm, nullptr);
        window.show();
        QVERIFY2(window.width() <= 1340 && window.height() <= 700,
                 qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        auto *view = window.findChild<QChartView *>(QStringLiteral("DBChart1"));
        auto *stop = window.findChild<QPushButton *>(QStringLiteral("Stopbutton"));
        QVERIFY(window.rect().contains(stop->geometry()));
        QVERIFY(!view->geometry().intersects(stop->geometry()));
        // Only rotated text items are collected, and three are expected, one per step name of the
        // case.
        QList<QGraphicsSimpleTextItem *> labels;
        for (QGraphicsItem *item : view->chart()->childItems())
            if (auto *label = dynamic_cast<QGraphicsSimpleTextItem *>(item); label && label->rotation() != 0)
                labels << label;
        QCOMPARE(labels.size(), 3);
        // The chart makes room for the names in its next layout pass.
        const auto inside = [&] {
            const QRectF chart(QPointF(0, 0), view->chart()->size());
            return std::all_of(labels.begin(), labels.end(), [&](QGraphicsSimpleTextItem *label) {
                // Each label's bounding box, mapped into the chart's coordinates, must lie within
                // the chart's own rectangle.
                return chart.contains(label->mapRectToParent(label->boundingRect()));
            });
        };
        // Polled for up to 2000 ms, as the labels are placed only in a later layout pass.
        QTRY_VERIFY_WITH_TIMEOUT(inside(), 2000);
    }
};

// QTEST_MAIN supplies main and runs each private slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(GraphWindowTest)
#include "graphwindow-test.moc"
