// zembro: the desktop program.
#include "app/modes.h"
#include "app/startwindow.h"
#include "kb/runstate.h"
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
    if (const auto refusal = start.FormCreate(QCoreApplication::applicationDirPath())) {
        QMessageBox::critical(nullptr, QStringLiteral("Zembro"), *refusal);
        return 1;
    }
    start.show();
    return app.exec();
}
