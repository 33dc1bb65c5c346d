// zembro: the desktop program.
#include "app/modes.h"
#include "install/usercopy.h"
#include "kb/runstate.h"
#include "shell/startwindow.h"
#include "widgets/context.h"
#include "widgets/modalmessages.h"

#include "version.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
    // Answered before Qt looks for a display, so that it works from any terminal.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("zembro " ZEMBRO_VERSION "\n", stdout);
        return 0;
    }
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    zembro::install::UserCopy::setApplicationIdentity();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zembro.Zembro"));
    ModalMessages messages;
    zembro::kb::RunState run(messages);
    messages.setDataModule(&run.dm());
    Context context{run, run.dm(), run.settings(), messages, {}, {}};
    installModes(context);

    const QString programDir = QCoreApplication::applicationDirPath();
    const zembro::install::Placement place =
        zembro::install::UserCopy(zembro::install::UserCopy::standardFolders(programDir)).place();
    if (!place.failure.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Zembro"), place.failure);
        return 1;
    }
    for (const QString &message : place.messages)
        QMessageBox::information(nullptr, QStringLiteral("Zembro"), message);
    run.setSaveFolder(place.saveFolder);

    StartWindow start(context);
    if (const auto refusal = start.prepareRun(place.folder)) {
        QMessageBox::critical(nullptr, QStringLiteral("Zembro"), *refusal);
        return 1;
    }
    // Windows hide while the ones they open are shown, so for a moment no window may be visible
    // (a message closing over a hidden window): the run ends when the start window closes.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&start, &StartWindow::closed, &app, &QCoreApplication::quit);
    start.show();
    return app.exec();
}
