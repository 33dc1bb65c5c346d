// zembro-cli: the command-line front end over the program's logic, for scripts and checks.
#include "cli/commands.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString defaultKb =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ZEMBRO_VII.IB"));
    const int status = zembro::cli::run(app.arguments().mid(1), defaultKb, {out, err});
    out.flush();
    err.flush();
    return status;
}
