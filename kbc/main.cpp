// zembro-kbc: compiles the knowledge-base sources into the program's two database files.
#include "kbc/synthetic.h"
#include "kbc/writer.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// Printed on every malformed command line, together with exit code 2.
const char *const usage =
    "usage: zembro-kbc SOURCE_DIR OUT_DIR [--pictures DIR]\n"
    "       zembro-kbc --synthetic SEED DIAGNOSES ARGUMENTS ASSOCIATIONS_PER_ARGUMENT OUT_DIR [--texts-from "
    "DIR]\n"
    "  --synthetic  writes a benchmark base, the same for the same numbers on every platform: its\n"
    "               sources go to OUT_DIR/sources and are compiled into OUT_DIR. ARGUMENTS counts the\n"
    "               eight fixed ones; each other argument is linked to ASSOCIATIONS_PER_ARGUMENT diagnoses.\n"
    "  --texts-from the real knowledge folder whose texts.tsv, params.tsv and tutor_levels.tsv are\n"
    "               copied (default: ./knowledge, else the knowledge folder two levels above this program).\n"
    "  --pictures   the folder of the picture files, which must exist (default: SOURCE_DIR/pictures,\n"
    "               none when that is missing).\n"
    "  Both files are replaced together or not at all; a compile into the same OUT_DIR waits for\n"
    "  one already running there.\n";

// The real knowledge folder when none is named: the working directory is usually the source
// tree, and the program usually sits in BUILD_DIR/bin inside it.
QString defaultKnowledgeDir() {
    // The working directory's knowledge folder is tried before the one two levels above the
    // executable; a candidate counts only if it holds texts.tsv.
    for (const QString &dir : {QDir::current().filePath(QStringLiteral("knowledge")),
                               QCoreApplication::applicationDirPath() + QStringLiteral("/../../knowledge")})
        if (QFileInfo::exists(dir + QStringLiteral("/texts.tsv")))
            return QDir::cleanPath(dir);
    // An empty result makes the synthetic mode stop with exit code 2.
    return {};
}

// Removes "--pictures DIR" from the arguments and returns DIR; empty when not given.
QString takePictureDir(QStringList &args) {
    const qsizetype at = args.indexOf(QStringLiteral("--pictures"));
    // When --pictures is the last argument, nothing is removed and it stays among the positional
    // arguments.
    if (at < 0 || at + 1 >= args.size())
        return {};
    const QString dir = args[at + 1];
    args.remove(at, 2);
    return dir;
}

} // namespace

int main(int argc, char *argv[]) {
    // The class pictures are painted; no display is needed for that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    // Drops the program name, so args[0] is the first real argument.
    args.removeFirst();

    zembro::kbc::CompileResult result;
    if (!args.isEmpty() && args[0] == QStringLiteral("--synthetic")) {
        QString textsFrom;
        // --texts-from is removed before the count check, so it may stand anywhere; exactly six
        // arguments must remain: the flag, four numbers and OUT_DIR.
        if (const qsizetype at = args.indexOf(QStringLiteral("--texts-from")); at >= 0) {
            if (at + 1 >= args.size()) {
                err << usage;
                return 2;
            }
            textsFrom = args[at + 1];
            args.remove(at, 2);
        }
        zembro::kbc::SyntheticShape shape;
        // All flags start false, so a wrong argument count fails the same check as a number that
        // does not parse.
        bool ok[4] = {};
        if (args.size() == 6) {
            // The seed is parsed unsigned, so a value such as "-1" is refused.
            shape.seed = args[1].toUInt(&ok[0]);
            shape.diagnoses = args[2].toInt(&ok[1]);
            shape.arguments = args[3].toInt(&ok[2]);
            shape.associationsPerArgument = args[4].toInt(&ok[3]);
        }
        if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
            err << usage;
            return 2;
        }
        if (textsFrom.isEmpty())
            textsFrom = defaultKnowledgeDir();
        if (textsFrom.isEmpty()) {
            err << "zembro-kbc: no knowledge folder found for the texts; name one with --texts-from\n";
            return 2;
        }
        result = zembro::kbc::compileSyntheticKnowledgeBase(shape, textsFrom, args[5]);
    } else if (const QString pictureDir = takePictureDir(args); args.size() == 2) {
        result = zembro::kbc::compileKnowledgeBase(args[0], args[1], pictureDir);
    } else {
        err << usage;
        return 2;
    }
    // Source errors are printed before the overall failure message.
    for (const auto &error : result.errors)
        err << error.toString() << '\n';
    if (!result.failure.isEmpty())
        err << "zembro-kbc: " << result.failure << '\n';
    // Exit 0 on success, 1 when the compile fails, and 2 for usage problems.
    return result.ok() ? 0 : 1;
}
