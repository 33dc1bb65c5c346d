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
#include "kb/uiconventions.h"
#include "shell/menuwindow.h"
#include "ui/runcontext.h"
#include "ui/windowsteps.h"
#include "widgets/context.h"
#include "widgets/mydialog.h"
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
#include <QScopeGuard>
#include <QScreen>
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

// Presses Tab from the focused control until `target` has the focus: every control is reached
// in turn. False when it is not reached within a full round.
bool tabTo(QWidget *window, QWidget *target) {
    for (int i = 0; i < 60 && window->focusWidget() != target; ++i)
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Tab);
    return window->focusWidget() == target;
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

    // The menu by keys: arrows walk the tiles, Enter opens the focused one (never SETUP), and
    // Escape asks before the program ends, keeping it by default.
    void menuFollowsTheKeyboard() {
        QWidget owner;
        MenuWindow menu(m_run->context, &owner);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        auto *lecture = menu.findChild<QAbstractButton *>("lecture");
        auto *consultation = menu.findChild<QAbstractButton *>("consultation");
        lecture->setFocus();
        QTest::keyClick(lecture, Qt::Key_Down);
        QCOMPARE(menu.focusWidget(), menu.findChild<QAbstractButton *>("expert"));
        QTest::keyClick(menu.focusWidget(), Qt::Key_Right);
        QCOMPARE(menu.focusWidget(), consultation);
        QTest::keyClick(menu.focusWidget(), Qt::Key_Down); // the edge: stays
        QCOMPARE(menu.focusWidget(), consultation);
        bool opened = false;
        whenShown("choose_diag_f", [&](QWidget *w) {
            opened = true;
            child<QPushButton>(w, "Comando17")->click();
        });
        QTest::keyClick(consultation, Qt::Key_Return);
        QVERIFY(opened);
        QVERIFY(!m_run->settings.back_to_setup);
        QVERIFY(menu.isVisible());

        // Escape: asked, and keeping going (the cancel) keeps the menu.
        m_run->messages.scriptChoice(1);
        QTest::keyClick(menu.focusWidget(), Qt::Key_Escape);
        QVERIFY(menu.isVisible());
        QCOMPARE(m_run->messages.entries().back().number, 586);
        // Every control is reached by Tab; STOP, confirmed, ends it.
        QVERIFY(tabTo(&menu, child<QPushButton>(&menu, "Button2")));
        QVERIFY(tabTo(&menu, child<QPushButton>(&menu, "Button1")));
        m_run->messages.scriptChoice(0);
        QTest::keyClick(menu.focusWidget(), Qt::Key_Return);
        QVERIFY(!menu.isVisible());
        QCOMPARE(menu.result(), int(QDialog::Rejected));
    }

    // A whole consultation by keys alone: a random case, a question typed and asked with Enter,
    // a diagnosis proposed from the diagnoses list (Alt+letter), Escape that changes nothing,
    // and STOP with Enter, first kept going, then ended.
    void wholeConsultationByKeys() {
        kb::RecordingMessages &messages = m_run->messages;
        m_run->run.seedRandom(5);
        CaseSelectionWindow selection(m_run->context, nullptr);
        selection.show();
        QVERIFY(QTest::qWaitForWindowActive(&selection));
        auto *random = child<QRadioButton>(&selection, "random");
        QVERIFY(tabTo(&selection, random) || tabTo(&selection, child<QRadioButton>(&selection, "choose")));
        if (!random->isChecked())
            QTest::keyClick(selection.focusWidget(), Qt::Key_Down); // the arrows move within the group
        QVERIFY(random->isChecked());
        auto *start = child<QPushButton>(&selection, "Button1");
        QVERIFY(tabTo(&selection, start));

        QStringList seen;
        whenShown("consultation_f", [&](QWidget *c) {
            seen << "consultation";
            // A failed step must not leave the modal window waiting for ever.
            const auto closeAnyway = qScopeGuard([c] { static_cast<QDialog *>(c)->done(QDialog::Rejected); });
            QVERIFY(QTest::qWaitForWindowActive(c));
            auto *list = child<QTableView>(c, "MyNoHorScrollDBGrid2");
            auto *entered = child<QTableView>(c, "MyNoHorScrollDBGrid1");
            QCOMPARE(c->focusWidget(), list);
            const int before = entered->model()->rowCount();

            // Ask by typing: a finding of a diagnosis still in the running, no picture, no group.
            const QString name = m_run->dm.readString(
                "select sympe from sym where bitmap=0 and ttype>1 and nrs<3000 and nrs not in (select nrs "
                "from sintomis) and nrs not in (select nrsexp from expands) and nrs in (select nrs from "
                "assocdata where nrz in (select nrz from diagnosid)) order by length(sympe) desc limit 1");
            QVERIFY(!name.isEmpty());
            QTest::keyClicks(list, name);
            for (int i = 0; i < 40 && list->currentIndex().data().toString() != name; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->currentIndex().data().toString(), name);
            QTest::keyClick(list, Qt::Key_Return);
            QCOMPARE(entered->model()->rowCount(), before + 1);
            const int asked = entered->model()->rowCount();

            // Propose: Alt and the diagnoses' letter, the name typed, Enter.
            auto *diagnoses = child<QRadioButton>(c, "RadioButton6");
            const QChar letter = kb::mnemonicOf(diagnoses->text());
            QVERIFY(!letter.isNull());
            // Shortcuts go to the active window; the question's steps may have taken that away.
            c->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(c));
            // Through the window, as a keyboard types: a shortcut belongs to the window.
            QTest::keyClick(c->windowHandle(), Qt::Key(letter.toUpper().unicode()), Qt::AltModifier);
            QTRY_VERIFY(diagnoses->isChecked());
            QTRY_COMPARE(c->focusWidget(), list);
            // A diagnosis that holds every present argument: judged, with no window to open.
            const QString disease = m_run->dm.readString(
                "select zieke from diag where nrz in (select nrz from diagnosid) order by nrz limit 1");
            QTest::keyClicks(list, disease);
            for (int i = 0; i < 40 && list->currentIndex().data().toString() != disease; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->currentIndex().data().toString(), disease);
            QTest::keyClick(list, Qt::Key_Return);
            const int verdict = messages.entries().back().number;
            QVERIFY2(QList<int>({213, 214, 529, 532, 537}).contains(verdict),
                     qPrintable(QString::number(verdict)));
            QVERIFY(child<QRadioButton>(c, "RadioButton5")->isChecked());

            // Escape, in the list and on a button, leaves the consultation as it was.
            const qsizetype said = messages.entries().size();
            QTest::keyClick(list, Qt::Key_Escape);
            auto *cutoff = child<QPushButton>(c, "Button1");
            QVERIFY(tabTo(c, cutoff)); // Tab leaves the list for the buttons
            QTest::keyClick(cutoff, Qt::Key_Escape);
            QVERIFY(c->isVisible());
            QCOMPARE(entered->model()->rowCount(), asked);
            QCOMPARE(messages.entries().size(), said);

            // STOP by Enter: the third answer keeps the consultation intact, then it ends.
            auto *stop = child<QPushButton>(c, "Comando17");
            QVERIFY(tabTo(c, stop));
            messages.scriptChoice(2);
            QTest::keyClick(stop, Qt::Key_Return);
            QCOMPARE(messages.entries().back().number, 488);
            QVERIFY(c->isVisible());
            QCOMPARE(entered->model()->rowCount(), asked);
            QVERIFY(tabTo(c, stop));
            messages.scriptChoice(1); // no history
            QTest::keyClick(stop, Qt::Key_Return);
            QVERIFY(!c->isVisible());
        });
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(seen, QStringList{"consultation"});
        QVERIFY(selection.isVisible());
        QVERIFY2(messages.databaseErrors().isEmpty(), qPrintable(messages.databaseErrors().join('\n')));
    }

    // In another language every control shows its translated text with an Alt+letter of its
    // own; no English design text is left.
    void captionsAreTranslatedWithTheirOwnLetters() {
        zembro::kb::confirmSetup(m_run->dm, m_run->settings, {1, 0, false}); // Italian
        zembro::consult::CaseRecord record;
        m_run->run.seedRandom(11);
        QVERIFY(zembro::consult::CaseSelection(m_run->run, record).drawRandom());
        ConsultationWindow window(m_run->context, record, nullptr);
        QVERIFY(window.startConsultation({}));
        window.show();
        QSet<QChar> letters;
        const QStringList english{"DIAGNOSE", "ARGUMENT", "GRAPHIC", "Budget : EURO", "SYMPTOMS", "POWER"};
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
            if (!b->isVisible())
                continue;
            QVERIFY2(!english.contains(QString(b->text()).remove('&').trimmed()), qPrintable(b->text()));
            const QChar letter = kb::mnemonicOf(b->text());
            QVERIFY2(!letter.isNull(), qPrintable(b->objectName() + " " + b->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(b->text()));
            letters.insert(letter);
        }
        for (QLabel *l : window.findChildren<QLabel *>())
            QVERIFY2(!english.contains(l->text()), qPrintable(l->text()));
        auto *power = child<QTableView>(&window, "TMSFMXGrid1");
        for (int c = 0; c < 2; ++c)
            QVERIFY(!english.contains(power->model()->headerData(c, Qt::Horizontal).toString()));
        // The known arguments say present or absent in words, not -1 and 0.
        auto *entered = child<QTableView>(&window, "MyNoHorScrollDBGrid1");
        QCOMPARE(entered->model()->index(0, 1).data().toString(), m_run->dm.text(180));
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
                // Mid-case the message must not give the diagnosis away.
                QVERIFY2(said.startsWith(QStringLiteral("Saved as ")), qPrintable(said));
                QVERIFY2(!said.contains(disease), qPrintable(said));
                savedPath = said.mid(9);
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

    // Not a check: with ZEMBRO_SCREENSHOTS naming a folder (and a real display, as under
    // xvfb-run with QT_QPA_PLATFORM=xcb) it saves the menu and a consultation as PNGs.
    void screenshotsWhenAsked() {
        const QString folder = qEnvironmentVariable("ZEMBRO_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("ZEMBRO_SCREENSHOTS names no folder");
        const auto shoot = [&](QWidget &window, const char *name) {
            QTest::qWait(300);
            QVERIFY(window.screen()->grabWindow(0).save(QDir(folder).filePath(QString::fromLatin1(name))));
        };
        QWidget owner;
        MenuWindow menu(m_run->context, &owner);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        menu.findChild<QAbstractButton *>("consultation")->setFocus();
        shoot(menu, "tutor-menu.png");
        menu.hide();

        zembro::consult::CaseRecord record;
        m_run->run.seedRandom(5);
        QVERIFY(zembro::consult::CaseSelection(m_run->run, record).drawRandom());
        ConsultationWindow window(m_run->context, record, nullptr);
        QVERIFY(window.startConsultation({}));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *list = child<QTableView>(&window, "MyNoHorScrollDBGrid2");
        list->setFocus();
        QTest::keyClicks(list, "fev");
        shoot(window, "tutor-consultation.png");
        // The closing question, over the consultation and beside its list.
        MyDialog ending(m_run->dm.text(488),
                        {"YES", "NO", m_run->dm.textOr(585, "Continue the consultation")}, 2, m_run->messages,
                        &window);
        ending.placeOver(&window);
        ending.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ending));
        shoot(window, "tutor-consultation-end.png");
        ending.hide();
    }

private:
    std::unique_ptr<RunContext> m_run;
};

QTEST_MAIN(ConsultTest)
#include "consult-test.moc"
