/*
 * Dispatches one command line and returns an Exit status. "--help" and "--version" are honoured
 * only as the sole argument. An optional leading "--kb FILE" names the base; without it, the
 * locator supplies the base and a save folder. The first remaining word picks the handler: case
 * and powertable share runCase, consult also gets the save folder and a usage callback, and setup
 * is parsed, opened and confirmed here. Usage errors print their reason followed by the main usage
 * text.
 */
#include "cli/commands.h"

#include "cli/casereport.h"
#include "cli/consultcommand.h"
#include "cli/lecturecommands.h"
#include "cli/openkb.h"
#include "cli/usage.h"

#include "kb/languagesetup.h"
#include "kb/settings.h"
#include "kb/vocabulary.h"

#include "version.h"

#include <optional>

namespace zembro::cli {

namespace {

// Prints the reason followed by the full usage text and returns Usage, so callers can return its
// result directly.
int usage(Streams io, const QString &why) {
    io.err << "zembro-cli: " << why << '\n' << doc::mainUsage();
    return Usage;
}

// Parses the words after "setup"; a usage error returns nullopt after reporting it.
std::optional<kb::SetupChoice> parseSetup(const QStringList &args, Streams io, int &status) {
    QString lang, region;
    // Each option must be followed by a value; a repeated option keeps its last value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool isLang = args[i] == QStringLiteral("--lang");
        // A trailing "--lang" with no value, or any other word, ends parsing as an unexpected
        // argument.
        if ((isLang || args[i] == QStringLiteral("--region")) && i + 1 < args.size()) {
            (isLang ? lang : region) = args[i + 1];
            ++i;
        } else {
            status = usage(io, QStringLiteral("unexpected argument '") + args[i] + QStringLiteral("'"));
            return std::nullopt;
        }
    }
    const int language = kb::languageIndex(lang);
    const int regionIndex = kb::regionIndex(region);
    // Language is checked first, so when both are wrong only the language is reported.
    if (language < 0 || regionIndex < 0) {
        status =
            usage(io, language < 0
                          ? QStringLiteral("unknown or missing --lang '") + lang + QStringLiteral("'")
                          : QStringLiteral("unknown or missing --region '") + region + QStringLiteral("'"));
        return std::nullopt;
    }
    return kb::SetupChoice{language, regionIndex, false};
}

int setup(const kb::SetupChoice &choice, OpenKb &kb, Streams io) {
    kb::readLimits(kb.run.dm(), kb.run.settings());
    // Success needs the choice confirmed and no failed database statement. Otherwise the database
    // errors collected by the messages object are printed.
    if (kb::confirmSetup(kb.run.dm(), kb.run.settings(), choice) && kb.run.dm().failures() == 0)
        return Success;
    for (const QString &e : kb.messages.databaseErrors())
        io.err << e << '\n';
    return Failure;
}

} // namespace

// Parses every word before opening the base, so a bad item never touches the base. "--json" may
// appear anywhere among the items.
int runCase(const QStringList &words, const QString &kbPath, bool powerTable, Streams io) {
    bool json = false;
    std::vector<CaseItem> items;
    for (const QString &word : words) {
        if (word == QStringLiteral("--json")) {
            json = true;
            continue;
        }
        const std::optional<CaseItem> item = parseItem(word);
        if (!item)
            return usage(io, QStringLiteral("not an item: '") + word + QStringLiteral("'"));
        items.push_back(*item);
    }
    OpenKb kb;
    // open returns a refusal text when the base cannot be used.
    if (const auto refusal = kb.open(kbPath)) {
        io.err << *refusal << '\n';
        return KnowledgeBaseUnusable;
    }
    const CaseReport report = runItems(kb.run, kb.messages, items, powerTable);
    io.out << (json ? toJson(report) : toText(report));
    // A failed statement rolled its step back: the numbers are not the case that was asked for.
    return kb.run.dm().failures() == 0 ? Success : Failure;
}

int run(const QStringList &argsIn, const LocateBase &locate, Streams io) {
    // Only an exact single-word match counts. "--help case" falls through, and its "--help" is
    // then rejected as an unknown command.
    if (argsIn == QStringList{QStringLiteral("--help")}) {
        io.out << doc::help();
        return Success;
    }
    if (argsIn == QStringList{QStringLiteral("--version")}) {
        io.out << "zembro-cli " ZEMBRO_VERSION "\n";
        return Success;
    }
    QStringList args = argsIn;
    QString kbPath;
    QString saveDir;
    // "--kb" is recognised only as the first word.
    const bool named = !args.isEmpty() && args.first() == QStringLiteral("--kb");
    if (named) {
        if (args.size() < 2)
            return usage(io, QStringLiteral("--kb needs a file"));
        kbPath = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage(io, QStringLiteral("no command"));
    // The locator runs only without "--kb" and only once a command is present. Its messages are
    // printed even when it succeeds, and a non-empty failure stops the run.
    if (!named) {
        // The same base the desktop program would use: beside the program, or the user's copy.
        const install::Placement place = locate();
        for (const QString &message : place.messages)
            io.err << "zembro-cli: " << message << '\n';
        if (!place.failure.isEmpty()) {
            io.err << place.failure << '\n';
            return KnowledgeBaseUnusable;
        }
        kbPath = place.knowledgeBase;
        saveDir = place.saveFolder;
    }
    // takeFirst removes the command, so each handler receives only its own words.
    const QString command = args.takeFirst();
    if (command == QStringLiteral("case") || command == QStringLiteral("powertable"))
        return runCase(args, kbPath, command == QStringLiteral("powertable"), io);
    if (command == QStringLiteral("lecture"))
        return runLecture(args, kbPath, io);
    if (command == QStringLiteral("patterns"))
        return runPatterns(args, kbPath, io);
    if (command == QStringLiteral("consult"))
        return runConsult(args, kbPath, saveDir, io, [&](const QString &why) { return usage(io, why); });
    if (command != QStringLiteral("setup"))
        return usage(io, QStringLiteral("unknown command '") + command + QStringLiteral("'"));

    // parseSetup overwrites status with Usage when it reports an error.
    int status = Success;
    const std::optional<kb::SetupChoice> choice = parseSetup(args, io, status);
    if (!choice)
        return status;

    OpenKb kb;
    if (const auto refusal = kb.open(kbPath)) {
        io.err << *refusal << '\n';
        return KnowledgeBaseUnusable;
    }
    return setup(*choice, kb, io);
}

} // namespace zembro::cli
