// zembro: the desktop program.
#include "app/context.h"
#include "app/modalmessages.h"
#include "app/startwindow.h"
#include "app/modes.h"
#include "kb/datamodule.h"
#include "shell/settings.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    ModalMessages messages;
    zembro::kb::DataModule dm(messages);
    messages.setDataModule(&dm);
    zembro::shell::Settings settings;
    Context context{dm, settings, messages, {}, {}};
    installModes(context);

    StartWindow start(context);
    if (const auto refusal = start.FormCreate(QCoreApplication::applicationDirPath())) {
        QMessageBox::critical(nullptr, QStringLiteral("Zembro"), *refusal);
        return 1;
    }
    start.show();
    return app.exec();
}
