// ui-screenshots: shows each main window over the teaching base, as a user reaches it, and saves
// what the screen shows, so that sizes can be checked on small and high-density screens.
// Run under X (e.g. xvfb-run): scripts/screenshots.sh does, at scale 1 and 2.
#include "bayes/expertwindow.h"
#include "consult/caseselectionwindow.h"
#include "consult/consultationwindow.h"
#include "graph/graphwindow.h"
#include "lecture/clusterwindow.h"
#include "lecture/lecturewindow.h"
#include "shell/menuwindow.h"
#include "shell/setupwindow.h"
#include "shell/startwindow.h"
#include "ui/runcontext.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextStream>

namespace {

// Set once from the command line. Every shot is saved as outDir/name plus suffix plus ".png".
QString outDir;
QString suffix;

// Lets the window settle, then saves the whole screen, so a window too large shows cut off.
void shoot(QWidget &window, const QString &name) {
    window.show();
    window.raise();
    window.activateWindow();
    // The 400 ms wait lets the window lay out and paint. grabWindow(0) then captures the whole
    // primary screen rather than the window alone.
    QTest::qWait(400);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString file = QDir(outDir).filePath(name + suffix + QStringLiteral(".png"));
    screen.save(file);
    // Writes the file name, window size and position, and screen size to stdout, so they can be
    // compared across scales.
    QTextStream(stdout) << file << ": window " << window.width() << 'x' << window.height() << " at "
                        << window.x() << ',' << window.y() << ", screen "
                        << QGuiApplication::primaryScreen()->size().width() << 'x'
                        << QGuiApplication::primaryScreen()->size().height() << '\n';
    // Hidden so that only the next window shows in the next shot.
    window.hide();
}

} // namespace

int main(int argc, char *argv[]) {
    // This must be set before QApplication is created. PassThrough keeps a fractional scale factor
    // as given instead of rounding it.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    // Exactly two arguments are needed; otherwise it prints the usage and exits with status 2.
    if (argc != 3) {
        QTextStream(stderr) << "usage: ui-screenshots OUT_DIR SUFFIX\n";
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    suffix = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    // A single run context serves every window; its constructor copies the base and the pictures
    // into a temporary folder.
    RunContext run;
    {
        StartWindow start(run.context);
        // The start window prepares the run folder before the base is opened. A true result from
        // prepareRun ends the program with status 1, before any shot.
        if (start.prepareRun(run.dir.path()))
            return 1;
        shoot(start, QStringLiteral("start"));
    }
    // Connects the base as after a confirmed setup, so every later window reads a connected base.
    run.openAsSetUp();
    {
        SetupWindow setup(run.context, nullptr);
        shoot(setup, QStringLiteral("setup"));
        // The menu is owned by the setup window and is shot after it.
        MenuWindow menu(run.context, &setup);
        shoot(menu, QStringLiteral("menu"));
    }
    {
        ExpertWindow expert(run.context, nullptr);
        expert.show();
        auto *arguments = expert.findChild<QTableView *>(QStringLiteral("TMSFMXGrid1"));
        // RadioButton6 is checked before three prefixes are typed into the arguments table, each
        // confirmed with Return.
        expert.findChild<QRadioButton *>(QStringLiteral("RadioButton6"))->setChecked(true);
        for (const char *typed : {"fev", "splen", "anaem"}) {
            arguments->setFocus();
            QTest::keyClicks(arguments, QString::fromLatin1(typed));
            QTest::keyClick(arguments, Qt::Key_Return);
        }
        shoot(expert, QStringLiteral("bayesian"));
        zembro::graph::GraphWindow graph(run.dm, nullptr);
        shoot(graph, QStringLiteral("graph"));
    }
    {
        CaseSelectionWindow selection(run.context, nullptr);
        shoot(selection, QStringLiteral("case-selection"));
        // The consultation is shot only when startConsultation returns true; otherwise that
        // screenshot is skipped.
        zembro::consult::CaseRecord record{58, 98, 0, 1, 4, QStringLiteral("choose"), false};
        ConsultationWindow consultation(run.context, record, nullptr);
        if (consultation.startConsultation({}))
            shoot(consultation, QStringLiteral("consultation"));
    }
    {
        LectureWindow lecture(run.context, nullptr);
        shoot(lecture, QStringLiteral("lecture"));
        ClusterWindow patterns(run.context, nullptr);
        shoot(patterns, QStringLiteral("patterns"));
    }
    return 0;
}
