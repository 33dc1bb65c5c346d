#include "app/modes.h"
#include "consult/caseselection.h"
#include "consult/caseselectionwindow.h"
#include "consult/consultationwindow.h"
#include "consult/savedfile.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/names.h"
#include "kb/recordingmessages.h"
#include "kb/statement.h"
#include "shell/menuwindow.h"
#include "ui/runcontext.h"
#include "ui/windowsteps.h"
#include "widgets/context.h"
#include "widgets/searchkeyfilter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace zembro;

namespace {

void clickRow(QTableView *view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

int rows(QWidget *window, const char *grid) {
    return child<QTableView>(window, grid)->model()->rowCount();
}

} // namespace

class ConsultTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_run = std::make_unique<RunContext>();
        m_run->openAsSetUp();
        installModes(m_run->context);
    }

    void menuTileOpensTheCaseSelection() {
        QWidget owner;
        MenuWindow menu(m_run->context, &owner);
        menu.show();
        bool opened = false;
        whenShown("choose_diag_f", [&](QWidget *w) {
            opened = true;
            QVERIFY(!menu.isVisible());
            child<QPushButton>(w, "Comando17")->click();
        });
        auto *tile = menu.findChild<QAbstractButton *>("consultation");
        QVERIFY(tile->isEnabled());
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QVERIFY(opened);
        QVERIFY(menu.isVisible());
    }

    // A chosen case from the first click to its history, then the saved file replayed.
    void chosenCaseSavedStoppedAndLoaded() {
        kb::RecordingMessages &messages = m_run->messages;
        CaseSelectionWindow selection(m_run->context, nullptr);
        selection.show();
        auto *list = child<QTableView>(&selection, "MyNoHorScrollDBGrid1");
        auto *start = child<QPushButton>(&selection, "Button1");
        QVERIFY(list->model()->rowCount() > 10);
        QCOMPARE(child<QLabel>(&selection, "Label3")->text(), QString::number(list->model()->rowCount()));
        QVERIFY(!start->isEnabled());
        QTest::keyClicks(list, "mal");
        QCOMPARE(child<QLabel>(&selection, "zoek")->text(), QStringLiteral("mal"));
        clickRow(list, 0);
        const QString disease = list->model()->index(0, 0).data().toString();
        QCOMPARE(child<QLabel>(&selection, "Label4")->text(), disease);
        QVERIFY(start->isEnabled());

        QString savedPath;
        int entered = 0;
        QStringList seen;
        whenShown("cons_start_f", [&](QWidget *w) {
            seen << "start";
            child<QPushButton>(w, "command9")->click(); // nothing picked yet: message 90
            QCOMPARE(messages.entries().back().number, 90);
            clickRow(child<QTableView>(w, "MyNoScrollDBGrid1"), 0);
            QVERIFY(rows(w, "MyNoScrollDBGrid2") > 0);
            clickRow(child<QTableView>(w, "MyNoScrollDBGrid2"), 0);
            whenShown("consultation_f", [&](QWidget *c) {
                seen << "consultation";
                QVERIFY(!visibleWindow("choose_diag_f"));
                QVERIFY(!visibleWindow("cons_start_f"));
                entered = rows(c, "MyNoHorScrollDBGrid1");
                QVERIFY(entered == 3 || entered == 4);
                QVERIFY(rows(c, "MyNoHorScrollDBGrid2") > 50); // all arguments in detail
                QVERIFY(child<QRadioButton>(c, "RadioButton5")->isChecked());
                QCOMPARE(child<QLabel>(c, "Panel1")->text(), QStringLiteral("25"));
                // The start entries cannot be removed.
                auto *remove = child<QPushButton>(c, "Knop38");
                QVERIFY(!remove->isEnabled());
                remove->click();
                QCOMPARE(rows(c, "MyNoHorScrollDBGrid1"), entered);
                // A question enters its argument; that one can be removed again. Asked: a
                // finding without a picture of a diagnosis that has every present argument, so
                // that the tutor judges it intelligent and shows no window.
                auto *arguments = child<QTableView>(c, "MyNoHorScrollDBGrid2");
                const QString fitting =
                    m_run->dm.readString("select sympe from sym where bitmap=0 and ttype>1 and nrs not in "
                                         "(select nrs from sintomis) "
                                         "and nrs in (select nrs from assocdata where nrz in (select nrz "
                                         "from diagnosid)) order by nrs "
                                         "limit 1");
                QModelIndex first;
                for (int r = 0; r < arguments->model()->rowCount() && !first.isValid(); ++r)
                    if (arguments->model()->index(r, 0).data().toString() == fitting)
                        first = arguments->model()->index(r, 0);
                QVERIFY(first.isValid());
                arguments->scrollTo(first);
                const QPoint at = arguments->visualRect(first).center();
                QTest::mouseClick(arguments->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(arguments->viewport(), Qt::LeftButton, {}, at);
                QCOMPARE(rows(c, "MyNoHorScrollDBGrid1"), entered + 1);
                QVERIFY(remove->isEnabled());
                remove->click();
                QCOMPARE(rows(c, "MyNoHorScrollDBGrid1"), entered);
                QVERIFY(!remove->isEnabled());
                // The cluster button lists DIAGNOSID with the consultation hidden meanwhile.
                whenShown("cluster_info", [&](QWidget *info) {
                    seen << "cluster";
                    QVERIFY(!c->isVisible());
                    const int cluster = m_run->dm.readInt("select count(*) from DIAGNOSID");
                    QCOMPARE(child<QListWidget>(info, "ListBox1")->count(), cluster);
                    child<QPushButton>(info, "Button1")->click();
                });
                child<QPushButton>(c, "Button2")->click();
                QVERIFY(c->isVisible());
                child<QPushButton>(c, "Button5")->click();
                const QString said = messages.texts().last();
                QVERIFY2(said.startsWith(disease + QStringLiteral("(")), qPrintable(said));
                savedPath = said.mid(said.indexOf(QStringLiteral(" saved as ")) + 10);
                QVERIFY(QFile::exists(savedPath));
                whenShown("Form16", [&](QWidget *h) {
                    seen << "history";
                    QCOMPARE(child<QLabel>(h, "Label3")->text(), disease);
                    QVERIFY(child<QLabel>(h, "Label4")->text().endsWith(QStringLiteral(" %")));
                    auto *grid = child<QTableView>(h, "DBGrid1");
                    QCOMPARE(grid->model()->rowCount(), entered);
                    QCOMPARE(grid->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
                             QColor(0, 128, 0));
                    child<QPushButton>(h, "Button2")->click();
                });
                child<QPushButton>(c, "Comando17")->click(); // 488 answered yes
            });
            child<QPushButton>(w, "command9")->click();
        });
        start->click();
        QCOMPARE(seen, (QStringList{"start", "consultation", "cluster", "history"}));
        QVERIFY(selection.isVisible());
        QVERIFY(child<QRadioButton>(&selection, "choose")->isChecked());
        QVERIFY(!start->isEnabled());
        QCOMPARE(child<QLabel>(&selection, "zoek")->text(), QString());
        QCOMPARE(list->model()->rowCount(), child<QLabel>(&selection, "Label3")->text().toInt());

        // The saved file, loaded back: the same arguments, replayed without a word.
        child<QRadioButton>(&selection, "load")->click();
        QVERIFY(start->isEnabled());
        QVERIFY(!list->isEnabled());
        const qsizetype said = messages.entries().size();
        // Typed into the file name field, as a student would (selectFile leaves a focused field).
        whenShown("OpenDialog1", [&](QWidget *w) {
            auto *dialog = static_cast<QFileDialog *>(w);
            QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_run->dir.path()).canonicalPath());
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(QFileInfo(savedPath).fileName());
            static_cast<QDialog *>(dialog)->accept();
        });
        whenShown("consultation_f", [&](QWidget *c) {
            seen << "loaded";
            QCOMPARE(rows(c, "MyNoHorScrollDBGrid1"), entered);
            QCOMPARE(messages.entries().size(), said);
            messages.scriptAnswers({false}); // no history this time
            child<QPushButton>(c, "Comando17")->click();
        });
        start->click();
        QCOMPARE(seen.last(), QStringLiteral("loaded"));
        QVERIFY(selection.isVisible());
        QVERIFY(child<QRadioButton>(&selection, "choose")->isChecked());
        QVERIFY2(messages.databaseErrors().isEmpty(), qPrintable(messages.databaseErrors().join('\n')));
    }

    // Clicks and closing wait while the consultation window is built: one consultation opens,
    // the case selection stays.
    void callerWaitsWhileTheConsultationIsBuilt() {
        m_run->run.seedRandom(3);
        CaseSelectionWindow selection(m_run->context, nullptr);
        selection.show();
        auto *start = child<QPushButton>(&selection, "Button1");
        child<QRadioButton>(&selection, "random")->click();
        bool tried = false;
        QTimer::singleShot(0, &selection, [&] {
            tried = child<QProgressBar>(&selection, "ProgressBar1")->isVisible();
            QTest::mouseClick(start, Qt::LeftButton);
            selection.close();
            tried = tried && selection.isVisible();
        });
        int shown = 0;
        whenShown("consultation_f", [&](QWidget *c) {
            ++shown;
            QVERIFY(!selection.isVisible());
            QVERIFY(!child<QProgressBar>(&selection, "ProgressBar1")->isVisible());
            m_run->messages.scriptAnswers({false});
            child<QPushButton>(c, "Comando17")->click();
        });
        start->click();
        QVERIFY(tried);
        QCOMPARE(shown, 1);
        QVERIFY(selection.isVisible());
        QCOMPARE(m_run->dm.readInt("select numcon from imputdatabv where categ='Junior'"), 1);
    }

    // The window goes while its list has focus and letters typed: its key filters go first,
    // so no focus or hide event of the teardown reaches the half-destroyed window.
    void destroyedWithItsKeyFiltersActive() {
        zembro::consult::CaseRecord record;
        m_run->run.seedRandom(11);
        QVERIFY(zembro::consult::CaseSelection(m_run->run, record).drawRandom());
        auto *window = new ConsultationWindow(m_run->context, record, nullptr);
        QVERIFY(window->startConsultation({}));
        window->show();
        auto *list = child<QTableView>(window, "MyNoHorScrollDBGrid2");
        list->setFocus();
        QTest::keyClicks(list, "a");
        QVERIFY(!window->findChildren<SearchKeyFilter *>().isEmpty());
        delete window;
        QVERIFY(m_run->messages.databaseErrors().isEmpty());
    }

    // The same while the power table is built: no close, no removal, no second build.
    void inputWaitsWhileThePowerTableIsBuilt() {
        zembro::consult::CaseRecord record;
        m_run->run.seedRandom(11);
        QVERIFY(zembro::consult::CaseSelection(m_run->run, record).drawRandom());
        ConsultationWindow window(m_run->context, record, nullptr);
        QVERIFY(window.startConsultation({}));
        window.show();
        auto *remove = child<QPushButton>(&window, "Knop38");
        const int entered = rows(&window, "MyNoHorScrollDBGrid1");
        bool tried = false;
        QTimer::singleShot(0, &window, [&] {
            tried = window.isBuildingPowerTable();
            window.close();
            QTest::mouseClick(child<QPushButton>(&window, "Comando17"), Qt::LeftButton);
            window.onRemoveLast();
            window.onPowerTable();
        });
        window.onPowerTable();
        QVERIFY(tried);
        QVERIFY(window.isVisible());
        QVERIFY(child<QTableView>(&window, "TMSFMXGrid1")->isVisible());
        QVERIFY(rows(&window, "TMSFMXGrid1") > 0);
        QVERIFY(!remove->isVisible());
        QCOMPARE(rows(&window, "MyNoHorScrollDBGrid1"), entered);
        // A double click asks the row's argument and brings the lists back.
        auto *power = child<QTableView>(&window, "TMSFMXGrid1");
        const QPoint at = power->visualRect(power->model()->index(0, 1)).center();
        QTest::mouseClick(power->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(power->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!power->isVisible());
        QVERIFY(remove->isVisible());
        QCOMPARE(rows(&window, "MyNoHorScrollDBGrid1"), entered + 1);
        QVERIFY(child<QRadioButton>(&window, "RadioButton5")->isChecked());
        QVERIFY(m_run->messages.databaseErrors().isEmpty());
    }

    // A falciparum malaria consultation from the first question to the right diagnosis: the
    // blood film with its picture question, a question that fits nothing with the chooser and
    // the explanation, the cutoff window, and the proposal.
    void falciparumConsultationRunsToTheRightDiagnosis() {
        m_run->run.seedRandom(3);
        consult::CaseRecord record{58, 98, 0, 1, 4, QStringLiteral("choose"), false};
        ConsultationWindow window(m_run->context, record, nullptr);
        QVERIFY(window.startConsultation({}));
        window.show();
        auto *list = child<QTableView>(&window, "MyNoHorScrollDBGrid2");
        // Enter on the row that shows a name, in the category of the radio button.
        const auto enterOn = [&](const char *category, const QString &name) {
            child<QRadioButton>(&window, category)->click();
            for (int r = 0; r < list->model()->rowCount(); ++r)
                if (list->model()->index(r, 0).data().toString() == name) {
                    list->setCurrentIndex(list->model()->index(r, 0));
                    QTest::keyClick(list, Qt::Key_Return);
                    return true;
                }
            return false;
        };
        const auto argument = [&](int nrs) { return kb::argumentName(m_run->dm, nrs); };
        const auto counter = [&](const char *column) {
            return m_run->dm.readInt(
                QStringLiteral("select %1 from imputdatabv where categ='Junior'").arg(column));
        };

        // The blood film: its picture question is answered row by row (a wrong answer is tried
        // again) until the right one closes the window.
        int pictures = 0;
        whenShown("Form17", [&](QWidget *picture) {
            ++pictures;
            QVERIFY(!window.isVisible());
            auto *answers = child<QTableView>(picture, "MyNoHorScrollDBGrid1");
            for (int r = 0; r < answers->model()->rowCount() && picture->isVisible(); ++r) {
                answers->setCurrentIndex(answers->model()->index(r, 0));
                child<QPushButton>(picture, "Button3")->click();
            }
        });
        const QString before = child<QLabel>(&window, "Panel1")->text();
        QVERIFY(enterOn("RadioButton2", argument(150)));
        QCOMPARE(pictures, 1);
        QVERIFY(child<QLabel>(&window, "Panel1")->text() != before); // the charge shows
        QVERIFY(window.isVisible());
        QCOMPARE(counter("intimcor"), 1);
        QCOMPARE(m_run->dm.readInt("select count(*) from sintomis where nrs=151 and presente=-1"), 1);

        // Pain in the right upper abdomen fits no diagnosis still probable.
        bool explained = false;
        whenShown("choose_diag2_f", [&](QWidget *chooser) {
            whenShown("not_intell_f", [&](QWidget *explanation) {
                explained = !child<QLabel>(explanation, "Label7")->text().isEmpty();
                child<QPushButton>(explanation, "Button1")->click();
            });
            auto *ok = child<QPushButton>(chooser, "Button1");
            ok->click();
            ok->click();
        });
        QVERIFY(enterOn("RadioButton5", argument(15)));
        QVERIFY(explained);
        QCOMPARE(counter("dnotintel"), 1);
        QCOMPARE(counter("sg"), 1);

        QString leading;
        whenShown("cutoff_info", [&](QWidget *cutoff) {
            leading = child<QLabel>(cutoff, "TMSFMXHTMLText1")->text();
            child<QPushButton>(cutoff, "Button1")->click();
        });
        child<QPushButton>(&window, "Button1")->click();
        QVERIFY(leading.contains(QStringLiteral("Falciparum malaria")));

        for (int nrs : {117, 3, 542, 168, 19})
            QVERIFY(enterOn("RadioButton5", argument(nrs)));
        m_run->messages.clear();
        QVERIFY(enterOn("RadioButton6", QStringLiteral("Falciparum malaria")));
        QCOMPARE(m_run->messages.entries().back().number, 532);
        QVERIFY(child<QRadioButton>(&window, "RadioButton5")->isChecked());
        QVERIFY(m_run->messages.databaseErrors().isEmpty());
    }

    void cancelledFileDialogResetsTheWindow() {
        CaseSelectionWindow selection(m_run->context, nullptr);
        selection.show();
        child<QRadioButton>(&selection, "load")->click();
        whenShown("OpenDialog1", [](QWidget *w) { static_cast<QFileDialog *>(w)->reject(); });
        child<QPushButton>(&selection, "Button1")->click();
        QVERIFY(child<QRadioButton>(&selection, "choose")->isChecked());
        QVERIFY(child<QTableView>(&selection, "MyNoHorScrollDBGrid1")->isEnabled());
        QVERIFY(!child<QPushButton>(&selection, "Button1")->isEnabled());
    }

private:
    std::unique_ptr<RunContext> m_run;
};

QTEST_MAIN(ConsultTest)
#include "consult-test.moc"
