#include "cli/commands.h"

#include "cli/casereport.h"
#include "cli/consultcommand.h"
#include "cli/lecturecommands.h"
#include "cli/openkb.h"

#include "kb/languagesetup.h"
#include "kb/settings.h"
#include "kb/vocabulary.h"

#include <optional>

namespace zembro::cli {

namespace {

const char *const usageText =
    "usage: zembro-cli [--kb FILE] setup --lang EN|IT|DU|GE|FR|PO|SP|INDO "
    "--region P_AFRICA|P_ASIA|P_AMERICA|P_TRAVEL|P_GP\n"
    "       zembro-cli [--kb FILE] case [--json] ITEM...\n"
    "       zembro-cli [--kb FILE] powertable [--json] ITEM...\n"
    "       zembro-cli [--kb FILE] lecture --json (--diagnosis NRZ | --argument NRS)\n"
    "       zembro-cli [--kb FILE] patterns --json [--side NRZ] ITEM...\n"
    "       zembro-cli [--kb FILE] consult [--json] CASE [--level Junior|Nurse] [--answers yes|no,...]\n"
    "                  [--save-dir DIR] [--hypothesis NRZ|none,...] [--picture right|wrong|stop,...]\n"
    "                  [--seed N] ACTION...\n"
    "ITEM: +NRS (present), -NRS (absent) or undo (remove the last argument)\n"
    "CASE: --hidden NRZ --patient NRS --course NRS|0 --start NRS,NRS | --random | --load FILE\n"
    "ACTION: ask:NRS, propose:NRZ, cutoff, undo, save or stop (last)\n";

int usage(Streams io, const QString &why) {
    io.err << "zembro-cli: " << why << '\n' << usageText;
    return Usage;
}

// Parses the words after "setup"; a usage error returns nullopt after reporting it.
std::optional<kb::SetupChoice> parseSetup(const QStringList &args, Streams io, int &status) {
    QString lang, region;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool isLang = args[i] == QStringLiteral("--lang");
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
    if (kb::confirmSetup(kb.run.dm(), kb.run.settings(), choice) && kb.run.dm().failures() == 0)
        return Success;
    for (const QString &e : kb.messages.databaseErrors())
        io.err << e << '\n';
    return Failure;
}

} // namespace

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
    if (const auto refusal = kb.open(kbPath)) {
        io.err << *refusal << '\n';
        return KnowledgeBaseUnusable;
    }
    const CaseReport report = runItems(kb.run, kb.messages, items, powerTable);
    io.out << (json ? toJson(report) : toText(report));
    // A failed statement rolled its step back: the numbers are not the case that was asked for.
    return kb.run.dm().failures() == 0 ? Success : Failure;
}

int run(const QStringList &argsIn, const QString &defaultKb, Streams io) {
    QStringList args = argsIn;
    QString kbPath = defaultKb;
    if (!args.isEmpty() && args.first() == QStringLiteral("--kb")) {
        if (args.size() < 2)
            return usage(io, QStringLiteral("--kb needs a file"));
        kbPath = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage(io, QStringLiteral("no command"));
    const QString command = args.takeFirst();
    if (command == QStringLiteral("case") || command == QStringLiteral("powertable"))
        return runCase(args, kbPath, command == QStringLiteral("powertable"), io);
    if (command == QStringLiteral("lecture"))
        return runLecture(args, kbPath, io);
    if (command == QStringLiteral("patterns"))
        return runPatterns(args, kbPath, io);
    if (command == QStringLiteral("consult"))
        return runConsult(args, kbPath, io, [&](const QString &why) { return usage(io, why); });
    if (command != QStringLiteral("setup"))
        return usage(io, QStringLiteral("unknown command '") + command + QStringLiteral("'"));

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
