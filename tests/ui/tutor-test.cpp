// The tutor's windows offscreen: the diagnosis chooser, the explanation, the cutoff lines and
// the picture question with its zoom. With ZEMBRO_SCREENS set, each window is also saved there
// as a picture, for a look against the layouts.
#include "consult/choosediagnosiswindow.h"
#include "consult/cutoffwindow.h"
#include "consult/explanation.h"
#include "consult/explanationwindow.h"
#include "consult/picturedecode.h"
#include "consult/picturequestion.h"
#include "consult/picturewindow.h"
#include "engine/bayesengine.h"
#include "kb/datamodule.h"
#include "ui/runcontext.h"
#include "ui/windowsteps.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace zembro;

namespace {

// Knowledge-base numbers the tests feed in: falciparum is passed as a diagnosis number, and
// ringForms is passed both as an argument number and as the nrs the right picture answer carries.
constexpr int falciparum = 58;
constexpr int ringForms = 151;

// Saves a grab of the window as <name>.png in the folder named by ZEMBRO_SCREENS, creating the
// folder first if needed. With the variable unset or empty it returns at once, so ordinary runs
// write no files.
void screenshot(QWidget *window, const char *name) {
    const QString folder = qEnvironmentVariable("ZEMBRO_SCREENS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Index of column 0 in the given row; both helpers below read and click only that column.
QModelIndex cell(QTableView *view, int row) {
    return view->model()->index(row, 0);
}

// Clicks and then double-clicks the centre of the row's first cell, in viewport coordinates, so
// the row is selected by the plain click before the double-click arrives, as with a real user.
void doubleClickRow(QTableView *view, int row) {
    const QPoint at = view->visualRect(cell(view, row)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Display text of the row's first cell, read before a click so it can be compared with what the
// window reports afterwards.
QString rowText(QTableView *view, int row) {
    return cell(view, row).data().toString();
}

} // namespace

// Each test function works on a fresh RunContext from init, and cleanup fails any test during
// which the messages collected a database error.
class TutorWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test function, so no state carries over between tests. The
    // IMAGES_VII.IB file is copied from ZEMBRO_BIN_DIR into the run's folder before openAsSetUp,
    // so the picture tests can find it there.
    void init() {
        m_run = std::make_unique<RunContext>();
        QFile::copy(QStringLiteral(ZEMBRO_BIN_DIR "/IMAGES_VII.IB"), m_run->dir.filePath("IMAGES_VII.IB"));
        m_run->openAsSetUp();
    }
    // Runs after every test function, so a recorded database error fails a test even when all its
    // own checks passed.
    void cleanup() { QCOMPARE(m_run->messages.databaseErrors(), QStringList()); }

    // Walks the chooser's two stages. At first only the explanation label is live and the grid is
    // disabled; the first Button1 click swaps them and fills the list with more than ten rows. A
    // second click on the same button accepts the dialog, with the first row as the choice.
    void chooserOpensItsListOnOkAndConfirmsTheFirstRowOnTheSecond() {
        ChooseDiagnosisWindow window(m_run->context, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("choose diagnose"));
        auto *explanation = child<QLabel>(&window, "Label1");
        // The explanation text keeps a CR LF paragraph break after a full stop.
        QVERIFY(explanation->text().contains(QStringLiteral(".\r\n\r\n")));
        auto *grid = child<QTableView>(&window, "TMSFMXGrid1");
        QVERIFY(!grid->isEnabled());
        QVERIFY(!child<QLabel>(&window, "Label2")->isEnabled());
        screenshot(&window, "chooser-explanation");

        child<QPushButton>(&window, "Button1")->click();
        QVERIFY(grid->isEnabled());
        QVERIFY(!explanation->isEnabled());
        QVERIFY(grid->model()->rowCount() > 10);
        // Remembered before the second click, because the accepted choice must carry exactly this
        // name.
        const QString first = rowText(grid, 0);
        screenshot(&window, "chooser-list");

        child<QPushButton>(&window, "Button1")->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(window.chosen().has_value());
        QCOMPARE(window.chosen()->name, first);
        // Accepted through OK, so the close flag stays false.
        QVERIFY(!window.closedWithClose());
    }

    void chooserTypesADoubleClicksAndCloses() {
        {
            ChooseDiagnosisWindow window(m_run->context, nullptr);
            window.show();
            child<QPushButton>(&window, "Button1")->click();
            auto *grid = child<QTableView>(&window, "TMSFMXGrid1");
            // Typed keys go to the grid, and the window echoes the letters in the zoek label. At
            // least two rows must remain so that row 1 can be double-clicked.
            QTest::keyClicks(grid, QStringLiteral("falcip"));
            QCOMPARE(child<QLabel>(&window, "zoek")->text(), QStringLiteral("falcip"));
            QVERIFY(grid->model()->rowCount() >= 2);
            screenshot(&window, "chooser-search");
            const QString second = rowText(grid, 1);
            // A double-click chooses row 1 without OK being pressed.
            doubleClickRow(grid, 1);
            QVERIFY(window.chosen().has_value());
            QCOMPARE(window.chosen()->name, second);
        }
        ChooseDiagnosisWindow window(m_run->context, nullptr);
        window.show();
        // Button2 hides the window with no choice and marks it as closed with Close, unlike the OK
        // path in the test above.
        child<QPushButton>(&window, "Button2")->click();
        QVERIFY(!window.isVisible());
        QVERIFY(!window.chosen().has_value());
        QVERIFY(window.closedWithClose());
    }

    // Enters two arguments into a started case. It then checks that the explanation window shows
    // the Explanation's values, and that the cutoff window shows one label per cutoff line, in
    // order, coloured by its green flag.
    void explanationAndCutoffShowTheCaseAsItStands() {
        engine::BayesEngine engine(m_run->dm, m_run->settings);
        QVERIFY(engine.startCase());
        engine.enterArgument(136, true);
        engine.enterArgument(ringForms, true);
        // Computed from the same data module the window uses, so the window's labels can be
        // compared with its fields.
        const consult::Explanation e =
            consult::explainDiagnosis(m_run->dm, falciparum, QStringLiteral("Falciparum"));

        ExplanationWindow explanation(m_run->context, e, nullptr);
        explanation.show();
        QCOMPARE(explanation.windowTitle(), QStringLiteral("EXPLANATION"));
        QCOMPARE(child<QLabel>(&explanation, "Label7")->text(), QStringLiteral("Falciparum"));
        // Rank is shown as a plain decimal, and probability as the string the explanation already
        // holds.
        QCOMPARE(child<QLabel>(&explanation, "Label8")->text(), QString::number(e.rank));
        QCOMPARE(child<QLabel>(&explanation, "Label9")->text(), e.probability);
        // One ListBox1 entry per fitPresent item, and at least one is expected after the two
        // arguments entered above.
        QCOMPARE(child<QListWidget>(&explanation, "ListBox1")->count(), int(e.fitPresent.size()));
        QVERIFY(child<QListWidget>(&explanation, "ListBox1")->count() >= 1);
        screenshot(&explanation, "explanation");
        child<QPushButton>(&explanation, "Button1")->click();
        QVERIFY(!explanation.isVisible());

        const std::vector<consult::CutoffLine> lines = consult::cutoffLines(m_run->dm);
        // Six lines in this data, matching the labels TMSFMXHTMLText1 to TMSFMXHTMLText6 checked
        // in the loop.
        QCOMPARE(int(lines.size()), 6);
        CutoffWindow cutoff(m_run->context, nullptr);
        cutoff.show();
        QCOMPARE(cutoff.windowTitle(), QStringLiteral("CUTOFF"));
        for (int k = 0; k < 6; ++k) {
            auto *line = child<QLabel>(&cutoff, qPrintable(QStringLiteral("TMSFMXHTMLText%1").arg(k + 1)));
            QCOMPARE(line->text(), lines[size_t(k)].name);
            // Compared as full opaque ARGB values: 0xFF008000 for a green line and 0xFFFF0000
            // otherwise.
            QCOMPARE(line->palette().color(QPalette::WindowText),
                     lines[size_t(k)].green ? QColor(0xFF008000u) : QColor(0xFFFF0000u));
        }
        screenshot(&cutoff, "cutoff");

        // Fewer diagnoses, fewer lines.
        m_run->dm.execute(QStringLiteral("delete from probabilita where nrz <> ") +
                          QString::number(falciparum));
        // Built after the delete, so it reads the reduced table: the first label is visible and
        // the second is hidden rather than removed.
        CutoffWindow one(m_run->context, nullptr);
        one.show();
        QVERIFY(child<QLabel>(&one, "TMSFMXHTMLText1")->isVisible());
        QVERIFY(!child<QLabel>(&one, "TMSFMXHTMLText2")->isVisible());
    }

    // Adds a symptom row, seeds the run, and opens a picture quiz whose right answer is ringForms.
    // It zooms at factor 2 and then answers right by double-click, expecting the JUNIOR
    // right-answer count to rise by one.
    void pictureIsAnsweredAfterAZoom() {
        m_run->dm.execute(
            QStringLiteral("insert into sintomis (numero, nrs, presente, mayuni) values (1, 136, -1, 0)"));
        // A fixed seed, so any random choice drawn from the run repeats from one test run to the
        // next.
        m_run->run.seedRandom(3);
        const int rightBefore = rightCount();
        consult::PictureQuiz quiz(
            m_run->run, {ringForms, QStringLiteral("ring forms"), true, false, falciparum}, decodesAsPicture);
        // If no picture is shown, the collected message texts are printed as the reason.
        QVERIFY2(quiz.shown(), qPrintable(m_run->messages.texts().join('\n')));
        PictureWindow window(m_run->context, quiz, nullptr);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("PICTURE"));
        QVERIFY(!child<QLabel>(&window, "Image1")->pixmap().isNull());
        QVERIFY(child<QRadioButton>(&window, "RadioButton1")->isChecked());
        screenshot(&window, "picture");

        // RadioButton3 sets the zoom factor to 2.0, which Button1 then uses to open the zoom.
        child<QRadioButton>(&window, "RadioButton3")->setChecked(true);
        QCOMPARE(window.zoomFactor(), 2.0);
        // The zoom window is modal, so Button1's click does not return until it closes. The step
        // is therefore queued first, and it closes the zoom from inside that wait.
        bool zoomed = false;
        whenShown("Form11", [&](QWidget *zoom) {
            zoomed = true;
            // While zoomed, the picture window is hidden, and the zoom shows the quiz data decoded
            // at twice its size in each direction.
            QVERIFY(!window.isVisible());
            const QImage image = QImage::fromData(quiz.data());
            QCOMPARE(child<QLabel>(zoom, "Image1")->pixmap().size(), image.size() * 2);
            QCOMPARE(zoom->windowTitle(), QStringLiteral("PICTURE"));
            screenshot(zoom, "zoom");
            zoom->close();
        });
        child<QPushButton>(&window, "Button1")->click();
        QVERIFY(zoomed);
        // Once the zoom closes, the picture window is shown again.
        QVERIFY(window.isVisible());

        auto *answers = child<QTableView>(&window, "MyNoHorScrollDBGrid1");
        // Looks for the grid row whose answer carries ringForms, assuming the grid rows follow the
        // order of quiz.answers().
        int right = -1;
        for (int row = 0; row < answers->model()->rowCount(); ++row)
            if (int(quiz.answers()[size_t(row)].nrs) == ringForms)
                right = row;
        QVERIFY(right >= 0);
        doubleClickRow(answers, right);
        // Double-clicking the right answer closes the window, records Outcome::Right and adds one
        // to intimcor.
        QVERIFY(!window.isVisible());
        QCOMPARE(quiz.outcome(), consult::PictureQuiz::Outcome::Right);
        QCOMPARE(rightCount(), rightBefore + 1);
    }

    // By keys: the arrows choose an answer in the list and Enter gives it.
    void pictureAnsweredByKeys() {
        // No seedRandom here: the Down-key loop below finds the right row wherever it ends up.
        consult::PictureQuiz quiz(
            m_run->run, {ringForms, QStringLiteral("ring forms"), true, false, falciparum}, decodesAsPicture);
        QVERIFY(quiz.shown());
        const int rightBefore = rightCount();
        PictureWindow window(m_run->context, quiz, nullptr);
        window.show();
        auto *answers = child<QTableView>(&window, "MyNoHorScrollDBGrid1");
        answers->setFocus();
        // Presses Down at most rowCount times and stops as soon as the current row's answer
        // carries ringForms; Return then gives that row.
        for (int i = 0; i < answers->model()->rowCount() &&
                        quiz.answers()[size_t(answers->currentIndex().row())].nrs != ringForms;
             ++i)
            QTest::keyClick(answers, Qt::Key_Down);
        QTest::keyClick(answers, Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(quiz.outcome(), consult::PictureQuiz::Outcome::Right);
        QCOMPARE(rightCount(), rightBefore + 1);
    }

    // Comando17 stops the quiz: the window closes and stopped() is set. Neither the right nor the
    // wrong count changes, which is checked through their sum.
    void pictureStopCountsNothing() {
        consult::PictureQuiz quiz(
            m_run->run, {ringForms, QStringLiteral("ring forms"), true, false, falciparum}, decodesAsPicture);
        QVERIFY(quiz.shown());
        const int before = rightCount() + wrongCount();
        PictureWindow window(m_run->context, quiz, nullptr);
        window.show();
        child<QPushButton>(&window, "Comando17")->click();
        QVERIFY(!window.isVisible());
        QVERIFY(quiz.stopped());
        QCOMPARE(rightCount() + wrongCount(), before);
    }

private:
    // Right-answer count of the JUNIOR category in imputdatabv; upper() makes the category match
    // case-insensitive.
    int rightCount() {
        return m_run->dm.readInt(
            QStringLiteral("select intimcor from imputdatabv where upper(categ)='JUNIOR'"));
    }
    // Wrong-answer count of the same JUNIOR row.
    int wrongCount() {
        return m_run->dm.readInt(
            QStringLiteral("select intimnotcor from imputdatabv where upper(categ)='JUNIOR'"));
    }

    // Replaced in init before every test function and owned only here.
    std::unique_ptr<RunContext> m_run;
};

QTEST_MAIN(TutorWindowsTest)
#include "tutor-test.moc"
