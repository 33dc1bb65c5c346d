// zembro-cli-manpage: writes zembro-cli(1) from the table that zembro-cli's usage text comes from.
#include "cli/usage.h"

#include "version.h"

#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[]) {
    if (argc != 2) {
        QTextStream(stderr) << "usage: zembro-cli-manpage OUT_FILE\n";
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream(stderr) << "zembro-cli-manpage: " << out.errorString() << '\n';
        return 1;
    }
    out.write(zembro::cli::doc::manPage(QStringLiteral(ZEMBRO_VERSION)).toUtf8());
    return out.flush() ? 0 : 1;
}
