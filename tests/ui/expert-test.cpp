/*
 * Qt Test checks of the expert window, driven through its real widgets the way a student uses it:
 * the menu tile, entering vignette arguments, keyboard traversal and mnemonics, the power table,
 * the graph and the argument list's search keys. Before each test function, init builds a fresh
 * RunContext; the three pointer fields borrow its message recorder, data module and context. Each
 * test then creates its own ExpertWindow and finds widgets by object name. Windows that open from
 * a click and hold control until closed are shut by a single-shot timer queued before that click.
 */
#include "app/modes.h"
#include "bayes/expertwindow.h"
#include "kb/datamodule.h"
#include "kb/languagesetup.h"
#include "kb/names.h"
#include "kb/recordingmessages.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/uiconventions.h"
#include "shell/menuwindow.h"
#include "support/fixturekb.h"
#include "ui/runcontext.h"
#include "ui/windowsteps.h"
#include "widgets/arrowbutton.h"
#include "widgets/context.h"
#include "widgets/searchkeyfilter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zembro;

namespace {

// The row the student has chosen: current and selected; -1 for none.
int chosen(const QTableView *view) {
    // A current index that is not selected gives -1, so the tests can tell a mere cursor row from
    // a chosen one.
    const QModelIndex current = view->currentIndex();
    return current.isValid() && view->selectionModel()->isSelected(current) ? current.row() : -1;
}

// The rows of the vignettes named, each as ID, present and absent arguments and the expected
// diagnosis.
struct Vignette {
    QString id;
    QList<int> present, absent;
    int expected = 0;
};
// Reads the tab-separated vignette file under the test data folder and keeps each line with at
// least five columns whose first column is one of ids. Column 1 is not used. Columns 2 and 3 are
// space-separated argument numbers and column 4 is the expected diagnosis. An unreadable file
// gives an empty result. Results follow file order, not the order of ids. For example, "x\t…\t12
// 7\t3\t40" gives present {12, 7}, absent {3} and expected 40.
std::vector<Vignette> vignettes(const QStringList &ids) {
    std::vector<Vignette> out;
    QFile file(QStringLiteral(ZEMBRO_TEST_DATA "/vignettes/vignettes.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    // SkipEmptyParts makes an empty cell or doubled spaces add nothing; a word that is not a
    // number becomes 0 through toInt.
    const auto numbers = [](const QString &cell) {
        QList<int> n;
        for (const QString &w : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            n << w.toInt();
        return n;
    };
    while (!file.atEnd()) {
        // readLine keeps the line end, which stays on the last column.
        const QStringList c = QString::fromUtf8(file.readLine()).split(QLatin1Char('\t'));
        if (c.size() >= 5 && ids.contains(c[0]))
            out.push_back({c[0], numbers(c[2]), numbers(c[3]), c[4].toInt()});
    }
    return out;
}

} // namespace

class ExpertTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test function, so no entries or messages carry over; the
    // borrowed pointers stay valid until the next init replaces m_run. Modes are installed after
    // openAsSetUp.
    void init() {
        m_run = std::make_unique<RunContext>();
        m_messages = &m_run->messages;
        m_dm = &m_run->dm;
        m_context = &m_run->context;
        m_run->openAsSetUp();
        installModes(*m_context);
    }

    void menuTileOpensTheWindow() {
        // The owner gives MenuWindow a parent that lives exactly as long as this test.
        QWidget owner;
        MenuWindow menu(*m_context, &owner);
        menu.show();
        bool opened = false;
        // The tile's click returns only after the expert window closes, so this timer fires while
        // the click is still running: it proves the window is up and the menu hidden, then presses
        // Comando17 to close it.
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
        // The tile's exact geometry is pinned, so any layout change shows up here.
        QCOMPARE(tile->geometry(), QRect(45, 383, 290, 202));
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QVERIFY(opened);
        QVERIFY(menu.isVisible());
        // Closing the window must leave knowledge-base text 543 as the last recorded message.
        QCOMPARE(m_messages->texts().last(), m_dm->text(543));
    }

    // A case of each organ system, entered in the window as a student would: the textbook
    // diagnosis leads the diagnosis list. With ZEMBRO_SCREENS set each window is saved there.
    void aCaseOfEachOrganSystemLeadsWithItsDiagnosis() {
        const QStringList ids{"mitral-stenosis-africa-woman",
                              "bronchiectasis-africa-woman",
                              "haemorrhagic-stroke-africa",
                              "psgn-africa-child",
                              "t2dm-new-africa-woman",
                              "varices-africa-schisto",
                              "scabies-africa-child",
                              "gonococcal-urethritis-africa",
                              "osteomyelitis-africa-child",
                              "organophosphate-africa",
                              "snakebite-cytotoxic-africa-child",
                              "plague-africa"};
        const std::vector<Vignette> cases = vignettes(ids);
        // A missing ID or an unreadable file makes the counts differ.
        QCOMPARE(static_cast<int>(cases.size()), ids.size());
        for (const Vignette &v : cases) {
            // One window per vignette, so the entries of one case never reach the next.
            ExpertWindow window(*m_context, nullptr);
            window.show();
            // Setting the property checks the radio button that lists all categories, so every
            // argument can be found by name.
            window.findChild<QWidget *>("RadioButton6")->setProperty("checked", true);
            auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
            // Looks up the argument's name by its number and scans column 0 for an exact match. It
            // makes that row current and enters it as present or absent. It returns false when the
            // name is not listed, so the failure names the vignette.
            const auto enter = [&](int nrs, bool plus) {
                const QString name = kb::argumentName(*m_dm, nrs);
                for (int r = 0; r < arguments->model()->rowCount(); ++r)
                    if (arguments->model()->index(r, 0).data().toString() == name) {
                        arguments->setCurrentIndex(arguments->model()->index(r, 0));
                        window.onEnterChosen(plus);
                        return true;
                    }
                return false;
            };
            for (int nrs : v.present)
                QVERIFY2(enter(nrs, true), qPrintable(v.id));
            for (int nrs : v.absent)
                QVERIFY2(enter(nrs, false), qPrintable(v.id));
            // Every call to enter must add exactly one row to the entered list.
            QCOMPARE(window.findChild<QTableView *>("TMSFMXGrid2")->model()->rowCount(),
                     v.present.size() + v.absent.size());
            const QString leading =
                window.findChild<QTableView *>("TMSFMXGrid3")->model()->index(0, 1).data().toString();
            QVERIFY2(leading.startsWith(kb::diagnosisName(*m_dm, v.expected)),
                     qPrintable(v.id + QStringLiteral(": ") + leading));
            // Screenshots are saved only when the variable is set and not empty; mkpath also
            // creates missing parent folders.
            const QString folder = qEnvironmentVariable("ZEMBRO_SCREENS");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                window.grab().save(QDir(folder).filePath(v.id + QStringLiteral(".png")));
            }
        }
        // Character 10 is a newline, so each database error is shown on its own line.
        QVERIFY2(m_messages->databaseErrors().isEmpty(),
                 qPrintable(m_messages->databaseErrors().join(QLatin1Char(10))));
    }

    // By keyboard: Tab walks every control in reading order (the list keeps it no longer),
    // each button has an Alt+letter of its own, and Enter on the focused button acts.
    void everyControlByKeyboard() {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        arguments->setFocus();
        QStringList reached;
        // At most 30 Tab presses, stopping once Comando17 is reached, so a focus cycle that never
        // reaches it cannot loop forever.
        for (int i = 0; i < 30 && !reached.contains("Comando17"); ++i) {
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
            reached << window.focusWidget()->objectName();
        }
        for (const char *name :
             {"RadiantArrow1", "RadiantArrow2", "TMSFMXGrid3", "Button2", "BitBtn1", "Comando17"})
            QVERIFY2(reached.contains(QLatin1String(name)), qPrintable(reached.join(' ')));
        // Only the green arrow before the diagnosis list is checked for order.
        QVERIFY(reached.indexOf("RadiantArrow1") < reached.indexOf("TMSFMXGrid3"));
        QSet<QChar> letters;
        // Every button with text must yield a mnemonic letter that no other button uses.
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
            if (b->text().isEmpty())
                continue; // the arrows
            const QChar letter = zembro::kb::mnemonicOf(b->text());
            QVERIFY2(!letter.isNull() && !letters.contains(letter), qPrintable(b->text()));
            letters.insert(letter);
        }
        // Enter on the focused EXIT says goodbye and closes the window.
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        // The Tab loop ended with focus on Comando17, so the Return above went to it.
        QVERIFY(!window.isVisible());
    }

    void wholeCase() {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        auto *entered = window.findChild<QTableView *>("TMSFMXGrid2");
        auto *diagnoses = window.findChild<QTableView *>("TMSFMXGrid3");
        auto *power = window.findChild<QTableView *>("TMSFMXGrid4");
        auto *searchLabel = window.findChild<QLabel *>("zoek");
        auto *remove = window.findChild<QPushButton *>("Knop38");
        auto *powerButton = window.findChild<QPushButton *>("Knop78");
        // The starting state is no entries, a hidden removal button and a disabled power button.
        const int diagnosesAtStart = diagnoses->model()->rowCount();
        QVERIFY(diagnosesAtStart > 10);
        QVERIFY(!remove->isVisible());
        QVERIFY(!powerButton->isEnabled());

        // All categories, then the quick search: typed letters narrow the list.
        window.findChild<QWidget *>("RadioButton6")->setProperty("checked", true);
        arguments->setFocus();
        // The list's key filter shows the typed letters in the label named zoek and narrows the
        // rows.
        QTest::keyClicks(arguments, "fev");
        QCOMPARE(searchLabel->text(), QStringLiteral("fev"));
        QVERIFY(arguments->model()->rowCount() >= 1);
        for (int r = 0; r < arguments->model()->rowCount(); ++r)
            QVERIFY(arguments->model()->index(r, 0).data().toString().contains("fev", Qt::CaseInsensitive));
        const int matches = arguments->model()->rowCount();
        // The search would become "fevqqq", which matches no row, so the label and the row count
        // stay as they were.
        QTest::keyClicks(arguments, "qqq"); // matches nothing: refused
        QCOMPARE(searchLabel->text(), QStringLiteral("fev"));
        QCOMPARE(arguments->model()->rowCount(), matches);

        // Enter present with the key, then absent with the red arrow.
        const QString first = arguments->currentIndex().data().toString();
        // Return enters the current row as present and clears the search, so the full list is
        // back.
        QTest::keyClick(arguments, Qt::Key_Return);
        QCOMPARE(searchLabel->text(), QString());
        QCOMPARE(entered->model()->rowCount(), 1);
        // Present entries are shown green and absent ones red.
        QCOMPARE(entered->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
        QVERIFY(remove->isVisible());
        QVERIFY(powerButton->isEnabled());
        // Row 3 of the full list, which must have at least four rows.
        arguments->setCurrentIndex(arguments->model()->index(3, 0));
        window.findChild<ArrowButton *>("RadiantArrow2")->click();
        QCOMPARE(entered->model()->rowCount(), 2);
        QCOMPARE(entered->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        // Two entries must leave fewer candidate diagnoses than at the start.
        QVERIFY(diagnoses->model()->rowCount() < diagnosesAtStart);
        Q_UNUSED(first);

        // The power table over the lists; a click in its PC column enters that argument.
        powerButton->click();
        QVERIFY(power->isVisible());
        QVERIFY(!entered->isVisible());
        QVERIFY(!remove->isVisible());
        QVERIFY(power->model()->rowCount() > 0);
        QVERIFY(!window.findChild<QProgressBar *>("ProgressBar1")->isVisible());
        // Column 2 is the PC column and column 1 names the argument.
        const QModelIndex pc = power->model()->index(0, 2);
        const QString clickedArgument = power->model()->index(0, 1).data().toString();
        QTest::mouseClick(power->viewport(), Qt::LeftButton, {}, power->visualRect(pc).center());
        // The click in the PC column is the third entry.
        QCOMPARE(entered->model()->rowCount(), 3);
        // The table shows the entry at once: the entered argument's rows are gone.
        QVERIFY(power->isVisible());
        for (int row = 0; row < power->model()->rowCount(); ++row)
            QVERIFY(power->model()->index(row, 1).data().toString() != clickedArgument);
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
        // The expert window must still be shown when the graph has closed.
        QVERIFY(window.isVisible());

        // Removing every argument brings back the priors and hides the removal button.
        for (int i = 0; i < 3; ++i)
            remove->click();
        // One click of Knop38 per entry made above.
        QCOMPARE(entered->model()->rowCount(), 0);
        QVERIFY(!remove->isVisible());
        QVERIFY(!powerButton->isEnabled());
        QVERIFY(m_messages->databaseErrors().isEmpty());
    }

    void inputWaitsWhileThePowerTableIsBuilt() {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        // The counts are taken after this entry, so the checks below show that nothing queued in
        // the timer changed them.
        window.onEnterChosen(true);
        const int entered = window.findChild<QTableView *>("TMSFMXGrid2")->model()->rowCount();
        const int listed = arguments->model()->rowCount();
        auto *history = window.findChild<QRadioButton *>("RadioButton3");
        // Fired from the events the build lets run: every input the window takes.
        bool tried = false;
        // A zero timer runs only when events are processed, which happens during the build started
        // below. It records that the build was in progress, then tries closing the window, a
        // category change, typing, list keys, clicks, the arrow, the graph, removal and a nested
        // build. The checks after the build require each of them to have changed nothing.
        QTimer::singleShot(0, &window, [&] {
            tried = window.isBuildingPowerTable();
            window.close();
            // The click lands near the left edge, where the radio indicator sits.
            QTest::mouseClick(history, Qt::LeftButton, {}, QPoint(5, history->height() / 2));
            QTest::keyClicks(arguments, "ch");
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Escape, Qt::Key_Return})
                QTest::keyClick(arguments, key);
            const QRect row4 = arguments->visualRect(arguments->model()->index(4, 0));
            QTest::mouseClick(arguments->viewport(), Qt::LeftButton, {}, row4.center());
            QTest::mouseDClick(arguments->viewport(), Qt::LeftButton, {}, row4.center());
            window.findChild<ArrowButton *>("RadiantArrow2")->click();
            window.findChild<QPushButton *>("BitBtn1")->click(); // the graph would block here
            window.findChild<QPushButton *>("Knop38")->click();
            window.onPowerTable();
        });
        // This call runs the build during which the timer fires.
        window.onPowerTable();
        QVERIFY(tried);
        QVERIFY(window.isVisible());
        QVERIFY(window.findChild<QTableView *>("TMSFMXGrid4")->isVisible());
        QCOMPARE(window.findChild<QTableView *>("TMSFMXGrid2")->model()->rowCount(), entered);
        QVERIFY(window.findChild<QRadioButton *>("RadioButton1")->isChecked());
        QVERIFY(!history->isChecked());
        QCOMPARE(window.findChild<QLabel *>("zoek")->text(), QString());
        QCOMPARE(arguments->model()->rowCount(), listed);
        QCOMPARE(chosen(arguments), -1);
    }

    // Enter, Enter after typing a name enters that name once: the reopened list has the focus
    // and no chosen row until an arrow key or a click chooses one.
    void enterTwiceEntersOnce() {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        const QAbstractItemModel *entered = window.findChild<QTableView *>("TMSFMXGrid2")->model();
        const auto enteredNames = [entered] {
            QStringList names;
            for (int r = 0; r < entered->rowCount(); ++r)
                names << entered->index(r, 0).data().toString();
            return names;
        };
        window.findChild<QRadioButton *>("RadioButton6")->click(); // all categories
        QTest::keyClicks(arguments, "fever");
        // Typing a full name chooses the first matching row.
        QCOMPARE(chosen(arguments), 0);
        QTest::keyClick(arguments, Qt::Key_Return);
        QCOMPARE(enteredNames(), QStringList{"Fever"});
        QCOMPARE(QApplication::focusWidget(), arguments);
        // After entering, no row is chosen and nothing is selected, so the Return and the green
        // arrow below have nothing to enter.
        QCOMPARE(chosen(arguments), -1);
        QVERIFY(!arguments->selectionModel()->hasSelection());

        QTest::keyClick(arguments, Qt::Key_Return);
        auto *green = window.findChild<ArrowButton *>("RadiantArrow1");
        QTest::mouseClick(green, Qt::LeftButton, {}, green->rect().center());
        QCOMPARE(enteredNames(), QStringList{"Fever"});
        // The list is back in the focus, and taking it did not make a row current either.
        QCOMPARE(QApplication::focusWidget(), arguments);
        QVERIFY(!arguments->currentIndex().isValid());

        // Only now does a row become chosen.
        QTest::keyClick(arguments, Qt::Key_Down); // chooses the first row
        QCOMPARE(chosen(arguments), 0);
        // The entered list names an argument by its own name, the list perhaps by a synonym.
        const auto ownName = [this](const QString &listed) {
            return m_dm->readString(
                "select sym.sympe from sym join synoen on sym.nrs = synoen.nrs where synoen.sympe = " +
                zembro::kb::quoted(listed));
        };
        const QString firstName = ownName(arguments->model()->index(0, 0).data().toString());
        QTest::keyClick(arguments, Qt::Key_Return);
        // The index is taken after the list has reopened from the previous entry.
        const QModelIndex third = arguments->model()->index(2, 0);
        const QString thirdName = ownName(third.data().toString());
        QTest::mouseClick(arguments->viewport(), Qt::LeftButton, {}, arguments->visualRect(third).center());
        QTest::keyClick(arguments, Qt::Key_Return);
        QCOMPARE(enteredNames(), (QStringList{"Fever", firstName, thirdName}));
        // No message of any kind may have been recorded.
        QVERIFY(m_messages->entries().empty());
    }

    // The keys of the argument list, one after the other, on the general data (29 names:
    // patient kinds and courses with their synonyms).
    void listKeys() {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        auto *searchLabel = window.findChild<QLabel *>("zoek");
        // The number of every synonym of every category; steps with rows -1 expect it.
        const int everything = m_dm->readInt("select count(*) from synoen");
        const int category = arguments->model()->rowCount();
        // Before any key, the list holds the general category's 29 rows.
        QCOMPARE(category, 29);
        // Each step gives its input and the label text, row count, chosen row and first row name
        // expected after it. For example, step 8 types "ur" and leaves 6 rows; step 9 adds "x",
        // which is refused, so "ur" and 6 rows remain; step 12 backspaces to "u" and 14 rows.
        const struct {
            const char *letters; // typed, or empty for the key
            Qt::Key key;
            const char *shownLetters;
            int rows; // -1: every synonym of every category
            // Expected result of chosen() after the step.
            int chosen;
            // Expected text of the first row; nullptr skips the check.
            const char *first;
        } steps[] = {
            {"", Qt::Key_Down, "", 29, 1, "Adult female"},
            {"", Qt::Key_Up, "", 29, 0, "Adult female"},
            {"", Qt::Key_Up, "", -1, 0, nullptr}, // on the first row: search again, nothing typed
            {"", Qt::Key_Escape, "", 29, 0, "Adult female"},
            {"", Qt::Key_End, "", 29, 28, "Adult female"}, // with Ctrl: the grid's own key
            {"", Qt::Key_Down, "", -1, 0, nullptr},        // at the end: search again
            {"", Qt::Key_Backspace, "", 29, 0, "Adult female"},
            {"ur", Qt::Key_unknown, "ur", 6, 0, "Recurrent course"}, // the earliest match first
            {"x", Qt::Key_unknown, "ur", 6, 0, "Recurrent course"},  // matches nothing: refused
            {"", Qt::Key_End, "ur", 6, 5, "Recurrent course"},
            {"", Qt::Key_Down, "ur", 6, 0, "Recurrent course"},
            {"", Qt::Key_Backspace, "u", 14, 0, nullptr},
            {"", Qt::Key_Backspace, "", 29, 0, "Adult female"},
        };
        // Counts steps from 1 so that a failure names its step.
        int n = 0;
        for (const auto &step : steps) {
            const QByteArray where = "step " + QByteArray::number(++n);
            // Letters, when given, are typed and the step's key is not pressed.
            if (*step.letters)
                QTest::keyClicks(arguments, step.letters);
            else // Ctrl+End: the last row, not the last column
                QTest::keyClick(arguments, step.key,
                                step.key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
            QVERIFY2(searchLabel->text() == QLatin1String(step.shownLetters), where);
            // A negative row count stands for every synonym in the table.
            QVERIFY2(arguments->model()->rowCount() == (step.rows < 0 ? everything : step.rows), where);
            QVERIFY2(chosen(arguments) == step.chosen, where);
            if (step.first)
                QVERIFY2(arguments->model()->index(0, 0).data().toString() == QLatin1String(step.first),
                         where);
        }
        // None of the keys may have entered an argument.
        QCOMPARE(window.findChild<QTableView *>("TMSFMXGrid2")->model()->rowCount(), 0);
        QVERIFY(window.isVisible()); // Escape belongs to the list, not to the window
    }

    // The window goes while its list has focus and letters typed: its key filter goes first.
    void destroyedWithItsKeyFilterActive() {
        // Made on the heap without a parent, so it can be deleted while its key filter is active.
        auto *window = new ExpertWindow(*m_context, nullptr);
        window->show();
        auto *arguments = window->findChild<QTableView *>("TMSFMXGrid1");
        arguments->setFocus();
        QTest::keyClicks(arguments, "ur");
        // Typing must have installed at least one SearchKeyFilter child.
        QVERIFY(!window->findChildren<SearchKeyFilter *>().isEmpty());
        // The test needs no crash and no database error from this delete.
        delete window;
        QVERIFY(m_messages->databaseErrors().isEmpty());
    }

    // After the graph closes, letters reach the argument list again.
    void typingAfterTheGraph() {
        ExpertWindow window(*m_context, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *arguments = window.findChild<QTableView *>("TMSFMXGrid1");
        // Focus is on the graph button, so the focus that returns below has to be moved by the
        // window itself.
        window.findChild<QPushButton *>("BitBtn1")->setFocus(); // as after a click on it
        // Closes the graph if a visible one is found; if none is, nothing happens.
        QTimer::singleShot(200, [] {
            if (QWidget *graph = visibleWindow("graphic"))
                graph->findChild<QPushButton *>("Stopbutton")->click();
        });
        window.findChild<QPushButton *>("BitBtn1")->click();
        // Polls until the expert window is active again after the graph.
        QTRY_VERIFY(QApplication::activeWindow() == &window);
        // Focus must land on the argument list rather than on the button that opened the graph.
        QCOMPARE(QApplication::focusWidget(), arguments);
        QTest::keyClicks(QApplication::focusWidget(), "ch");
        QCOMPARE(window.findChild<QLabel *>("zoek")->text(), QStringLiteral("ch"));
    }

private:
    // Owns the run for one test; the pointers below borrow parts of it and are reset in every
    // init.
    std::unique_ptr<RunContext> m_run;
    kb::RecordingMessages *m_messages = nullptr;
    kb::DataModule *m_dm = nullptr;
    Context *m_context = nullptr;
};

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because this Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(ExpertTest)
#include "expert-test.moc"
