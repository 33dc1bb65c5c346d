/*
 * Drives the shell windows end to end offscreen: the start window leads to setup and then to the
 * menu. The tests check what each window shows, that only one is visible at a time, which settings
 * remain after the walk and which messages were asked. Setup and menu are modal, so each step is
 * registered with whenShown before the click that opens its window, and each nested step registers
 * the next window's step from inside the previous one. Two further tests cover the dialog's close
 * box and Enter as the default button.
 */
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "shell/setupwindow.h"
#include "shell/startwindow.h"
#include "support/fixturekb.h"
#include "ui/runcontext.h"
#include "ui/windowsteps.h"
#include "widgets/arrowbutton.h"
#include "widgets/context.h"
#include "widgets/mydialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zembro;

// Each test builds its own RunContext in init and keeps raw pointers into it. Those pointers are
// valid only while m_run holds that object.
class WalkTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_run = std::make_unique<RunContext>();
        m_messages = &m_run->messages;
        m_dm = &m_run->dm;
        m_context = &m_run->context;
    }

    void startSetupMenuStop() {
        StartWindow start(*m_context);
        // prepareRun returns no value when the run folder is usable.
        QVERIFY(!start.prepareRun(m_run->dir.path()).has_value());
        start.show();
        auto *arrow = child<ArrowButton>(&start, "RadiantArrow1");
        QVERIFY(!arrow->isVisible());
        // The arrow is hidden right after show and must appear within five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(arrow->isVisible(), 5000);

        // Records the order in which the windows were reached; it is checked after the outer click
        // returns.
        QStringList seen;
        whenShown("setup_f", [&](QWidget *setup) {
            seen << "setup";
            QVERIFY(!start.isVisible()); // one window at a time
            QVERIFY(child<QRadioButton>(setup, "RadioButton1")->isChecked());
            QVERIFY(child<QRadioButton>(setup, "RadioButton9")->isChecked());
            QVERIFY(child<QRadioButton>(setup, "RadioButton14")->isChecked());
            QVERIFY(!child<QRadioButton>(setup, "RadioButton13")->isVisible());
            child<QRadioButton>(setup, "RadioButton5")->click(); // Français
            // Registered inside the setup step, before the arrow click that opens the modal menu,
            // so its poll is already running while that click blocks.
            whenShown("menu_f", [&](QWidget *menu) {
                seen << "menu";
                QVERIFY(!visibleWindow("setup_f"));
                QCOMPARE(menu->windowTitle(), QStringLiteral("MENU"));
                QCOMPARE(child<QLabel>(menu, "Text9")->text(),
                         m_dm->readString("select fr from linguestring where number = 336"));
                // The expert button stays disabled in this run.
                QVERIFY(!child<QAbstractButton>(menu, "expert")->isEnabled());
                child<QPushButton>(menu, "Button1")->click(); // STOP
            });
            child<ArrowButton>(setup, "RadiantArrow1")->click();
        });
        // Blocks until the whole chain of modal windows has ended; both steps run inside this
        // wait.
        arrow->click();

        QCOMPARE(seen, (QStringList{"setup", "menu"}));
        // Back on the start window, Image2 is shown instead of Image1, the data module is closed,
        // and the window hides itself within five seconds.
        QVERIFY(child<QLabel>(&start, "Image2")->isVisible());
        QVERIFY(!child<QLabel>(&start, "Image1")->isVisible());
        QCOMPARE(m_dm->isOpen(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!start.isVisible(), 5000);
        // STOP asked only whether the program ends.
        QCOMPARE(m_messages->entries().size(), size_t(1));
        QCOMPARE(m_messages->entries()[0].number, 586);
        // The French choice made in setup is kept in settings as FR.
        QCOMPARE(m_run->settings.str_str, QStringLiteral("FR"));
    }

    // Goes start, setup, menu, setup again and menu again. The second setup must show the Spanish
    // and Latin America choices made the first time, and the walk ends by closing the second menu.
    void setupFromMenuShowsTheLastChoice() {
        StartWindow start(*m_context);
        QVERIFY(!start.prepareRun(m_run->dir.path()).has_value());
        start.show();
        QTRY_VERIFY_WITH_TIMEOUT(child<ArrowButton>(&start, "RadiantArrow1")->isVisible(), 5000);

        int menus = 0;
        // Lives as long as the whole walk: the setup window outlasts the step that opened it.
        std::function<void(QWidget *)> onMenu;
        whenShown("setup_f", [&](QWidget *setup) {
            child<QRadioButton>(setup, "RadioButton7")->click();  // Español
            child<QRadioButton>(setup, "RadioButton11")->click(); // America Latina
            // Captures onMenu by reference, so the step can register itself again for the second
            // menu; menus counts the calls to tell the two visits apart.
            onMenu = [&](QWidget *menu) {
                ++menus;
                if (menus == 1) {
                    // Queued before SETUP is pressed, because Button2 opens the modal setup window
                    // and does not return until it closes.
                    whenShown("setup_f", [&](QWidget *again) {
                        QVERIFY(child<QRadioButton>(again, "RadioButton7")->isChecked());
                        QVERIFY(child<QRadioButton>(again, "RadioButton11")->isChecked());
                        whenShown("menu_f", onMenu);
                        child<ArrowButton>(again, "RadiantArrow1")->click();
                    });
                    child<QPushButton>(menu, "Button2")->click(); // SETUP
                } else {
                    menu->close(); // the close box ends the run as STOP does
                }
            };
            whenShown("menu_f", onMenu);
            child<ArrowButton>(setup, "RadiantArrow1")->click();
        });
        child<ArrowButton>(&start, "RadiantArrow1")->click();
        // Two menus means the second setup's arrow led back to the menu.
        QCOMPARE(menus, 2);
        // The Latin America choice is stored as P_AMERICA.
        QCOMPARE(m_run->settings.p_str, QStringLiteral("P_AMERICA"));
        QTRY_VERIFY_WITH_TIMEOUT(!start.isVisible(), 5000);
    }

    // The dialog ignores both the close box and Escape, beeping once for each, and closes only
    // through a button; NO yields the answer no.
    void dialogCloseBoxOnlyBeeps() {
        MyDialog dialog(QStringLiteral("Crohn's disease?"), MyDialog::Question, QStringLiteral("YES"),
                        QStringLiteral("NO"), *m_messages);
        dialog.show();
        // A question dialog shows its own YES and NO buttons, not ok.
        QVERIFY(!child<QPushButton>(&dialog, "ok")->isVisible());
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_messages->beeps(), 2);
        child<QPushButton>(&dialog, "no")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.answer(), QStringLiteral("no"));
    }

    // Enter presses the default button of each: ok in a message, the arrow in setup.
    void enterPressesTheDefault() {
        // A Message dialog with empty button texts; Return on its focus widget closes it with the
        // answer ok.
        MyDialog message(QStringLiteral("Entered."), MyDialog::Message, QString(), QString(), *m_messages);
        message.show();
        QTest::keyClick(message.focusWidget(), Qt::Key_Return);
        QVERIFY(!message.isVisible());
        QCOMPARE(message.answer(), QStringLiteral("ok"));

        // SetupWindow is used here without the start window, so the knowledge base is attached to
        // the data module first.
        m_dm->attach(kb::Connection::open(m_run->kbPath().toStdString()));
        SetupWindow setup(*m_context, nullptr);
        setup.show();
        bool menu = false;
        whenShown("menu_f", [&](QWidget *w) {
            menu = true;
            child<QPushButton>(w, "Button1")->click(); // STOP
        });
        QWidget *focus = setup.focusWidget();
        // Return goes to the focus widget when there is one, otherwise to the window itself.
        QTest::keyClick(focus ? focus : &setup, Qt::Key_Return);
        QVERIFY(menu);
        // The menu step ran inside the Return handling, and setup then ended as accepted.
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        QCOMPARE(m_messages->entries().size(), size_t(1)); // STOP asked whether the program ends
        QCOMPARE(m_messages->entries()[0].number, 586);
    }

private:
    std::unique_ptr<RunContext> m_run;
    kb::RecordingMessages *m_messages = nullptr;
    kb::DataModule *m_dm = nullptr;
    Context *m_context = nullptr;
};

QTEST_MAIN(WalkTest)
#include "walk-test.moc"
