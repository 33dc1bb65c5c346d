// zembro: the desktop program.
#include "app/modes.h"
#include "kb/runstate.h"
#include "shell/startwindow.h"
#include "widgets/context.h"
#include "widgets/modalmessages.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[]) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    ModalMessages messages;
    zembro::kb::RunState run(messages);
    messages.setDataModule(&run.dm());
    Context context{run, run.dm(), run.settings(), messages, {}, {}};
    installModes(context);

    StartWindow start(context);
    if (const auto refusal = start.prepareRun(QCoreApplication::applicationDirPath())) {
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
