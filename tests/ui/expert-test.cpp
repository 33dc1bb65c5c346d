#include "widgets/arrowbutton.h"
#include "widgets/context.h"
#include "app/modes.h"
#include "bayes/expertwindow.h"
#include "kb/datamodule.h"
#include "kb/recordingmessages.h"
#include "shell/menuwindow.h"
#include "kb/settings.h"
#include "shell/setuplogic.h"
#include "support/fixturekb.h"
#include "ui/runcontext.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zembro;

class ExpertTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_run = std::make_unique<RunContext>();
        m_messages = &m_run->messages;
        m_dm = &m_run->dm;
        m_context = &m_run->context;
        m_dm->attach(kb::Connection::open(m_run->kbPath().toStdString()));
        shell::readLimits(*m_dm, m_run->settings);
        shell::confirmSetup(*m_dm, m_run->settings, {0, 0, false});
        installModes(*m_context);
    }

    void menuTileOpensTheWindow()
    {
        QWidget owner;
        MenuWindow menu(*m_context, &owner);
        menu.show();
        bool opened = false;
        QTimer::singleShot(200, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "expert2_f" && w->isVisible()) {
                    opened = true;
                    QVERIFY(!menu.isVisible());
                    w->findChild<QPushButton *>("Comando17")->click();
                }
        });
        auto *tile = menu.findChild<QAbstractButton *>("expert");
        QVERIFY(tile->isEnabled());
        QCOMPARE(tile->geometry(), QRect(45, 383, 290, 202));
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QVERIFY(opened);
        QVERIFY(menu.isVisible());
        QCOMPARE(m_messages->texts().last(), m_dm->lang_string(543));
    }

    void wholeCase()
    {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        auto *entered = window.findChild<QTableView *>("TMSFMXGrid2");
        auto *diagnoses = window.findChild<QTableView *>("TMSFMXGrid3");
        auto *power = window.findChild<QTableView *>("TMSFMXGrid4");
        auto *zoek = window.findChild<QLabel *>("zoek");
        auto *remove = window.findChild<QPushButton *>("Knop38");
        auto *powerButton = window.findChild<QPushButton *>("Knop78");
        const int diagnosesAtStart = diagnoses->model()->rowCount();
        QVERIFY(diagnosesAtStart > 10);
        QVERIFY(!remove->isVisible());
        QVERIFY(!powerButton->isEnabled());

        // All categories, then the quick search: typed letters narrow the list.
        window.findChild<QWidget *>("RadioButton6")->setProperty("checked", true);
        arguments->setFocus();
        QTest::keyClicks(arguments, "fev");
        QCOMPARE(zoek->text(), QStringLiteral("fev"));
        QVERIFY(arguments->model()->rowCount() >= 1);
        for (int r = 0; r < arguments->model()->rowCount(); ++r)
            QVERIFY(arguments->model()->index(r, 0).data().toString().contains("fev", Qt::CaseInsensitive));
        const int matches = arguments->model()->rowCount();
        QTest::keyClicks(arguments, "qqq"); // matches nothing: refused
        QCOMPARE(zoek->text(), QStringLiteral("fev"));
        QCOMPARE(arguments->model()->rowCount(), matches);

        // Enter present with the key, then absent with the red arrow.
        const QString first = arguments->currentIndex().data().toString();
        QTest::keyClick(arguments, Qt::Key_Return);
        QCOMPARE(zoek->text(), QString());
        QCOMPARE(entered->model()->rowCount(), 1);
        QCOMPARE(entered->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 140, 0));
        QVERIFY(remove->isVisible());
        QVERIFY(powerButton->isEnabled());
        arguments->setCurrentIndex(arguments->model()->index(3, 0));
        window.findChild<ArrowButton *>("RadiantArrow2")->click();
        QCOMPARE(entered->model()->rowCount(), 2);
        QCOMPARE(entered->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(200, 0, 0));
        QVERIFY(diagnoses->model()->rowCount() < diagnosesAtStart);
        Q_UNUSED(first);

        // The power table over the lists; a click in its PC column enters that argument.
        powerButton->click();
        QVERIFY(power->isVisible());
        QVERIFY(!entered->isVisible());
        QVERIFY(!remove->isVisible());
        QVERIFY(power->model()->rowCount() > 0);
        QVERIFY(!window.findChild<QProgressBar *>("ProgressBar1")->isVisible());
        const QModelIndex pc = power->model()->index(0, 2);
        QTest::mouseClick(power->viewport(), Qt::LeftButton, {}, power->visualRect(pc).center());
        QCOMPARE(entered->model()->rowCount(), 3);
        powerButton->click();
        QVERIFY(!power->isVisible());
        QVERIFY(entered->isVisible());

        // The graph opens over the case and closes again.
        QTimer::singleShot(300, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "graphic" && w->isVisible())
                    w->findChild<QPushButton *>("Stopbutton")->click();
        });
        window.findChild<QPushButton *>("BitBtn1")->click();
        QVERIFY(window.isVisible());

        // Removing every argument brings back the priors and hides the removal button.
        for (int i = 0; i < 3; ++i)
            remove->click();
        QCOMPARE(entered->model()->rowCount(), 0);
        QVERIFY(!remove->isVisible());
        QVERIFY(!powerButton->isEnabled());
        QVERIFY(m_messages->databaseErrors().isEmpty());
    }

    void inputWaitsWhileThePowerTableIsBuilt()
    {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        window.TriangleClick(true);
        const int entered = window.findChild<QTableView *>("TMSFMXGrid2")->model()->rowCount();
        // Fired from the events the build lets run: a close, a new entry, a second build.
        bool tried = false;
        QTimer::singleShot(0, &window, [&] {
            tried = window.isBuildingPowerTable();
            window.close();
            arguments->setCurrentIndex(arguments->model()->index(4, 0));
            window.TriangleClick(false);
            window.Knop78Click();
        });
        window.Knop78Click();
        QVERIFY(tried);
        QVERIFY(window.isVisible());
        QVERIFY(window.findChild<QTableView *>("TMSFMXGrid4")->isVisible());
        QCOMPARE(window.findChild<QTableView *>("TMSFMXGrid2")->model()->rowCount(), entered);
    }

private:
    std::unique_ptr<RunContext> m_run;
    kb::RecordingMessages *m_messages = nullptr;
    kb::DataModule *m_dm = nullptr;
    Context *m_context = nullptr;
};

QTEST_MAIN(ExpertTest)
#include "expert-test.moc"
