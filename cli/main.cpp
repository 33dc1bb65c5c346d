// zembro-cli: the command-line front end over the program's logic, for scripts and checks.
#include "cli/commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    zembro::install::UserCopy::setApplicationIdentity();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto locate = [] {
        return zembro::install::UserCopy(
                   zembro::install::UserCopy::standardFolders(QCoreApplication::applicationDirPath()))
            .place();
    };
    const int status = zembro::cli::run(app.arguments().mid(1), locate, {out, err});
    out.flush();
    err.flush();
    return status;
}
