// zembro-kbc: compiles the knowledge-base sources into the program's two database files.
#include "kbc/writer.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The class pictures are painted; no display is needed for that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: zembro-kbc SOURCE_DIR OUT_DIR\n";
        return 2;
    }
    const zembro::kbc::CompileResult result = zembro::kbc::compileKnowledgeBase(args[1], args[2]);
    for (const auto &error : result.errors)
        err << error.toString() << '\n';
    if (!result.failure.isEmpty())
        err << "zembro-kbc: " << result.failure << '\n';
    return result.ok() ? 0 : 1;
}
