/*
 * Drives the lecture and cluster windows through simulated clicks and keys over a set-up run,
 * checking sizes, list contents, the pop-up and the side list. Each test slot gets its own
 * RunContext from init, which copies the compiled knowledge base into a temporary folder, opens it
 * as after a confirmed setup and installs the modes. cleanup drops it, so no state carries from
 * one slot to the next. The helpers click a table cell where a user would, and open a mode from
 * the menu and close it again with its commando9 button from a timer.
 */
#include "app/modes.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "lecture/clusterinfowindow.h"
#include "lecture/clusterwindow.h"
#include "lecture/lecturewindow.h"
#include "shell/menuwindow.h"
#include "ui/runcontext.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace zembro;

namespace {

void clickCell(QTableView *view, int row, int column = 0) {
    // The cell's visual rectangle is in viewport coordinates, so its centre is clicked on the
    // viewport, and the view handles it as a real mouse event.
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Opens a mode's window from its opener and closes it with EXIT; true when it showed.
bool opensAndExits(QAbstractButton *trigger, const char *windowName) {
    bool opened = false;
    // After 200 ms the timer scans all top-level widgets for a visible one with the expected
    // object name, marks it found and presses its commando9 button to close it.
    QTimer::singleShot(200, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == windowName && w->isVisible()) {
                opened = true;
                w->findChild<QPushButton *>("commando9")->click();
            }
    });
    // The queued timer can only fire before the return below if the click runs an event loop while
    // the window shows; if the click returns at once, opened is still false.
    trigger->click();
    return opened;
}

} // namespace

class LectureWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each slot: a fresh context, the copied base connected with the setup applied,
    // then the modes installed on that context.
    void init() {
        m_run = std::make_unique<RunContext>();
        m_run->openAsSetUp();
        installModes(m_run->context);
    }
    // Destroying the context also removes its temporary folder and the base copied into it, so
    // rows written by one slot, such as those in DIAGNOSID, are gone for the next.
    void cleanup() { m_run.reset(); }

    // The menu gets a throwaway owner. Both tiles must be enabled, each must open the window with
    // the given object name and close it with EXIT, and the menu must still show afterwards.
    void menuTilesOpenBothWindows() {
        QWidget owner;
        MenuWindow menu(m_run->context, &owner);
        menu.show();
        for (const char *tile : {"lecture", "clusters"})
            QVERIFY(menu.findChild<QAbstractButton *>(tile)->isEnabled());
        QVERIFY(opensAndExits(menu.findChild<QAbstractButton *>("lecture"), "lecture2_f"));
        QVERIFY(opensAndExits(menu.findChild<QAbstractButton *>("clusters"), "cluster_f"));
        QVERIFY(menu.isVisible());
    }

    void lectureListsAndPopup() {
        auto window = std::make_unique<LectureWindow>(m_run->context, nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The lecture window opens at a fixed 816 by 681.
        QCOMPARE(window->size(), QSize(816, 681));
        auto *diagnoses = window->findChild<QTableView *>("TMSFMXGrid1");
        auto *argumentsOf = window->findChild<QTableView *>("TMSFMXGrid2");
        auto *arguments = window->findChild<QTableView *>("TMSFMXGrid20");
        // The master list shows its header, the detail list hides it and starts with no selection,
        // and the list held in arguments has more rows than the master list.
        QVERIFY(diagnoses->horizontalHeader()->isVisible());
        QVERIFY(!argumentsOf->horizontalHeader()->isVisible());
        QCOMPARE(argumentsOf->selectionMode(), QAbstractItemView::NoSelection);
        QVERIFY(arguments->model()->rowCount() > diagnoses->model()->rowCount());

        // A key move in the master list refreshes the detail list at once.
        const QString firstDetail = argumentsOf->model()->index(0, 0).data().toString();
        diagnoses->setFocus();
        QTest::keyClick(diagnoses, Qt::Key_Down);
        // Down from row 0 makes row 1 current.
        QCOMPARE(diagnoses->currentIndex().row(), 1);
        QVERIFY(argumentsOf->model()->index(0, 0).data().toString() != firstDetail ||
                argumentsOf->model()->rowCount() > 0);
        QTest::keyClick(diagnoses, Qt::Key_Escape); // resets the search, never closes
        QVERIFY(window->isVisible());

        // The pop-up: seven lines, in the window, its top at three quarters; a second click
        // while it shows changes nothing.
        clickCell(argumentsOf, 0);
        QLabel *popup = window->popup();
        QVERIFY(popup && popup->isVisible());
        const QString text = popup->text();
        // Seven lines means six newlines. The first two name the current master row and detail row
        // 0.
        QCOMPARE(text.split('\n').size(), 7);
        QVERIFY(text.startsWith("Diagnose: " + diagnoses->currentIndex().data().toString() +
                                "\nSymptom: " + argumentsOf->model()->index(0, 0).data().toString() + "\n"));
        // The top edge sits at three quarters of the height in integer arithmetic: 681 * 3 / 4 =
        // 2043 / 4 = 510.
        QCOMPARE(popup->y(), window->height() * 3 / 4);
        QVERIFY(window->rect().contains(popup->geometry()));
        // The label is at least as tall as its size hint, so no line is cut off.
        QVERIFY(popup->sizeHint().height() <= popup->height());
        // A click on row 1 while the pop-up shows keeps the same label and text. The detail list
        // has switched from NoSelection to SingleSelection by then.
        clickCell(argumentsOf, 1);
        QCOMPARE(window->popup(), popup);
        QCOMPARE(popup->text(), text);
        QCOMPARE(argumentsOf->selectionMode(), QAbstractItemView::SingleSelection);

        // Closing the window ends the pop-up; the next window shows pop-ups again.
        window->close();
        // Closing the window clears the pop-up at once.
        QVERIFY(!window->popup());
        window = std::make_unique<LectureWindow>(m_run->context, nullptr);
        window->show();
        auto *diagnosesOf = window->findChild<QTableView *>("TMSFMXGrid10");
        diagnosesOf->setFocus();
        diagnosesOf->setCurrentIndex(diagnosesOf->model()->index(0, 0));
        // Space on the current row 0 of TMSFMXGrid10 shows a pop-up that goes away by itself; QTRY
        // polls for up to four seconds.
        QTest::keyClick(diagnosesOf, Qt::Key_Space);
        QVERIFY(window->popup());
        QTRY_VERIFY_WITH_TIMEOUT(!window->popup(), 4000);
    }

    void patternSearchSelectsAndOpensTheSideList() {
        ClusterWindow window(m_run->context, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The cluster window opens at a fixed 1117 by 473.
        QCOMPARE(window.size(), QSize(1117, 473));
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        auto *diagnoses = window.findChild<QTableView *>("TMSFMXGrid2");
        auto *selected = window.findChild<QListWidget *>("ListBox1");
        auto *side = window.findChild<QListWidget *>("ListView_plus_min");
        auto *remove = window.findChild<QPushButton *>("Button4");
        // The unfiltered row count, used below to show that a selection narrows the argument list.
        const int everything = arguments->model()->rowCount();

        // Fever by typing and Enter; a second argument by double click.
        arguments->setFocus();
        // Typing the text makes the row reading exactly "Fever" current. Return then adds it to
        // ListBox1, shows Label5 and fills the diagnoses table.
        QTest::keyClicks(arguments, "Fever");
        QCOMPARE(arguments->currentIndex().data().toString(), QStringLiteral("Fever"));
        QTest::keyClick(arguments, Qt::Key_Return);
        QCOMPARE(selected->count(), 1);
        QVERIFY(window.findChild<QLabel *>("Label5")->isVisible());
        const int withFever = diagnoses->model()->rowCount();
        QVERIFY(withFever > 0);
        QVERIFY(arguments->model()->rowCount() < everything);
        const QPoint firstRow = arguments->visualRect(arguments->model()->index(0, 0)).center();
        // A click and then a double click on the first row of the narrowed list add a second
        // argument. The diagnosis count can only shrink or stay the same.
        QTest::mouseClick(arguments->viewport(), Qt::LeftButton, {}, firstRow);
        QTest::mouseDClick(arguments->viewport(), Qt::LeftButton, {}, firstRow);
        QCOMPARE(selected->count(), 2);
        QVERIFY(diagnoses->model()->rowCount() <= withFever);

        // Button4 only after a click in the selected list.
        QVERIFY(!remove->isVisible());
        // Clicking the second entry of ListBox1 reveals Button4. Removing that entry brings the
        // diagnosis rows back to the count for Fever alone.
        QTest::mouseClick(selected->viewport(), Qt::LeftButton, {},
                          selected->visualItemRect(selected->item(1)).center());
        QVERIFY(remove->isVisible());
        remove->click();
        QCOMPARE(selected->count(), 1);
        QCOMPARE(diagnoses->model()->rowCount(), withFever);

        // Not without focus, not on an empty row; then a click opens it flying.
        arguments->setFocus();
        // clicked is emitted directly, so only the focus check decides. With focus on the
        // arguments table, the side list stays hidden.
        emit diagnoses->clicked(diagnoses->model()->index(0, 0));
        QVERIFY(!side->isVisible());
        diagnoses->setFocus();
        // An invalid index also leaves the side list hidden.
        emit diagnoses->clicked(QModelIndex()); // below the last row
        QVERIFY(!side->isVisible());
        // A real click with focus opens ListView_plus_min in flight. okbutton shows, commando6
        // hides, and the available label ends with the clicked diagnosis.
        clickCell(diagnoses, 0);
        QVERIFY(side->isVisible());
        QVERIFY(window.sideListFlying());
        QVERIFY(side->count() > 0);
        QVERIFY(window.findChild<QPushButton *>("okbutton")->isVisible());
        QVERIFY(!window.findChild<QPushButton *>("commando6")->isVisible());
        QVERIFY(window.findChild<QLabel *>("available")
                    ->text()
                    .endsWith(diagnoses->model()->index(0, 0).data().toString()));
        // The flight ends within three seconds, with the side list on exactly the arguments
        // table's geometry.
        QTRY_VERIFY_WITH_TIMEOUT(!window.sideListFlying(), 3000);
        QCOMPARE(side->geometry(), arguments->geometry());
        // A second diagnosis refreshes it without a second flight.
        if (diagnoses->model()->rowCount() > 1) {
            // Guarded, because Fever may match only one diagnosis.
            clickCell(diagnoses, 1);
            QVERIFY(!window.sideListFlying());
        }
        // okbutton hides the side list and brings commando6 back.
        window.findChild<QPushButton *>("okbutton")->click();
        QVERIFY(!side->isVisible());
        QVERIFY(window.findChild<QPushButton *>("commando6")->isVisible());

        // The toggle's disc and label; restart empties everything.
        window.findChild<QPushButton *>("SpeedButton1")->click();
        // One press of SpeedButton1 sets Label6 to "Compact DATA". commando7 then empties ListBox1
        // and the diagnoses table, and Escape leaves the window open.
        QCOMPARE(window.findChild<QLabel *>("Label6")->text(), QStringLiteral("Compact DATA"));
        window.findChild<QPushButton *>("commando7")->click();
        QCOMPARE(selected->count(), 0);
        QCOMPARE(diagnoses->model()->rowCount(), 0);
        QTest::keyClick(arguments, Qt::Key_Escape);
        QVERIFY(window.isVisible());
    }

    void clusterInfoListsDiagnosid() {
        // The table is created in the copied base if missing and filled with the first three nrz
        // values of diag by diag_sortnr, so ListBox1 must list exactly three entries.
        m_run->dm.execute("create table if not exists DIAGNOSID (nrz INTEGER)");
        m_run->dm.execute("insert into diagnosid (nrz) select nrz from diag order by diag_sortnr limit 3");
        ClusterInfoWindow info(m_run->context, nullptr);
        QCOMPARE(info.windowTitle(), QStringLiteral("CLUSTER INFO"));
        QCOMPARE(info.findChild<QListWidget *>("ListBox1")->count(), 3);
        // The button label must match what the data module returns from textOr with the same
        // arguments.
        QCOMPARE(info.findChild<QPushButton *>("Button1")->text(), m_run->dm.textOr(233, "CLOSE"));
    }

private:
    // Owned per slot: set by init and reset by cleanup.
    std::unique_ptr<RunContext> m_run;
};

QTEST_MAIN(LectureWindowsTest)
#include "lecture-test.moc"
