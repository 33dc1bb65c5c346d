/*
 * Describes zembro-cli's command line once, as constant tables of commands, placeholder terms,
 * options and exit statuses, and renders those tables three ways: the short usage printed after a
 * usage error, the --help text, and a roff manual page. usageOf builds synopsis lines from
 * commands looked up by name. help re-wraps every description to 78 columns. manPage passes each
 * text through roff so that hyphens, backslashes and leading dots survive formatting. The order of
 * each table is the order in which every rendering prints it.
 */
#include "cli/usage.h"

#include <QStringList>
#include <initializer_list>
#include <vector>

namespace zembro::cli::doc {

namespace {

// Every table entry is a UTF-8 literal, and all of them reach the output through this conversion.
QString S(const char *text) {
    return QString::fromUtf8(text);
}

// lines holds the synopsis split where the usage breaks it: usageOf puts each piece on its own
// continuation line, while synopsis joins them into one for the manual page. A null json, as setup
// has, leaves the command out of both JSON sections.
struct Command {
    const char *name;
    std::vector<const char *> lines; // the words after the name, wrapped as the usage prints them
    const char *text;                // what it does
    const char *json;                // what --json prints, or nullptr
};

// A placeholder word used in the synopses, with the forms it stands for.
struct Term {
    const char *name;
    const char *syntax;
};

struct Option {
    const char *name;
    const char *text;
};

struct ExitStatus {
    int code;
    const char *meaning;
};

// The order here is the order of the usage, of the help's Commands and JSON sections, and of the
// manual's SYNOPSIS, COMMANDS and JSON sections.
const std::vector<Command> commands{
    {"setup",
     {"--lang EN|IT|DU|GE|FR|PO|SP|INDO --region P_AFRICA|P_ASIA|P_AMERICA|P_TRAVEL|P_GP"},
     "Rebuilds the active tables for that language and region and stores the choice for the next "
     "start, as confirming the setup window does. Prints nothing on success.",
     nullptr},
    {"case",
     {"[--json] ITEM..."},
     "Starts a fresh case for the region stored by setup and takes the items in order. No items is "
     "a case at its priors; an item the engine refuses adds its message and changes nothing.",
     "steps (numero, nrs, present); messages; diagnoses (nrz, name, logodds, percent), most probable "
     "first; diagnosid (ascending, or null while no argument was entered present)."},
    {"powertable",
     {"[--json] ITEM..."},
     "As case, then builds the power table.",
     "as case, and powertable (nrz, zieke, nrs, sympe, pc, pe, pce_ref, maxpcpe, espr1), or a last "
     "message \"No more remaining powers\"."},
    {"lecture",
     {"--json (--diagnosis NRZ | --argument NRS)"},
     "Prints the detail list the lecture browser shows for a diagnosis or an argument.",
     "rows (nrz, nrs, name, pce_ref, cont_pc, cont_pe, cont_sens, popup)."},
    {"patterns",
     {"--json [--side NRZ] ITEM..."},
     "Starts a pattern search in full data and takes the items in order: +NRS selects, -NRS "
     "removes, restart, toggle.",
     "mode, selected, diagnoses, offered, side, refused."},
    {"consult",
     {"[--json] CASE [--level Junior|Nurse] [--answers yes|no,...]",
      "[--save-dir DIR] [--hypothesis NRZ|none,...] [--picture right|wrong|stop,...]",
      "[--seed N] ACTION..."},
     "Runs a tutored consultation as the windows do, in the language and region stored by setup.",
     "hidden; fixed_count; events (message, text, action, answer, hypothesis, explanation (nrz, rank, "
     "probability, fit_present, fit_absent, unexplained), picture (nrs, present, pad, answers, right), "
     "cutoff (nrz, name, green)); sintomis (numero, nrs, presente, nrs_nm); imputdatabv (buget, bef, "
     "numcon, dintel, dnotintel, sg, intimcor, intimnotcor, diagcor, sb); history (null, or numero, nrs, "
     "nrs_nm, presente, lr, klas, ref, plusmin); history_percent; saved."},
};

// caseItem and patternItem share the name ITEM, so mainUsage prints only caseItem; help prefixes
// patternItem with "patterns ", and manPage tags it "(patterns)".
const Term caseItem{"ITEM", "+NRS (present), -NRS (absent) or undo (remove the last argument)"};
const Term patternItem{"ITEM", "+NRS (select), -NRS (remove), restart or toggle"};
const Term consultCase{"CASE",
                       "--hidden NRZ --patient NRS --course NRS|0 --start NRS,NRS | --random | --load FILE"};
const Term consultAction{"ACTION", "ask:NRS, propose:NRZ, cutoff, undo, save or stop (last)"};

const std::vector<Option> options{
    {"--kb FILE",
     "Works on FILE in place. Default: ZEMBRO_VII.IB beside the program, or, when the program is "
     "installed, the user's own copy of the installed base, made on first use."},
    {"--json", "Prints one JSON object; without it case and powertable print text."},
    {"--lang CODE", "The language of setup."},
    {"--region REGION", "The region of setup."},
    {"--diagnosis NRZ, --argument NRS", "The master row whose detail list lecture prints."},
    {"--side NRZ", "Opens that diagnosis's side list after the pattern items."},
    {"--hidden NRZ --patient NRS --course NRS|0 --start NRS,NRS",
     "A consultation case the case-selection and start windows would offer at that level."},
    {"--random", "Draws the hidden disease of the consultation."},
    {"--load FILE", "Replays a saved consultation."},
    {"--level Junior|Nurse", "The tutor's level; Junior by default."},
    {"--answers yes|no,...", "The answers to the yes/no questions, in order; yes when none is left."},
    {"--hypothesis NRZ|none,...", "The diagnosis chooser's answers, in order; none when none is left."},
    {"--picture right|wrong|stop,...", "The picture windows' answers, in order; right when none is left."},
    {"--save-dir DIR",
     "Where save writes. Default: the knowledge base's folder, or, when installed, the folder Zembro "
     "in the user's documents."},
    {"--seed N", "Seeds every random draw of the run."},
    {"--help", "Prints this text."},
    {"--version", "Prints the version."},
};

const std::vector<ExitStatus> exits{
    {0, "success, also when items were refused"},
    {1, "a statement failed; its message is on standard error"},
    {2, "usage error: an unknown option, a word that is not an item or action, a case the windows "
        "do not offer"},
    {3, "the knowledge base is refused at start-up, or the user's copy cannot be made"},
    {4, "a saved consultation is refused; nothing was written"},
    {5, "nothing to draw for --random"},
};

// A linear search compared as Latin-1. An unknown name does not fail: it returns the first
// command, so a misspelt name in usageOf would print setup's synopsis.
const Command &command(const char *name) {
    for (const Command &c : commands)
        if (QLatin1StringView(c.name) == QLatin1StringView(name))
            return c;
    return commands.front();
}

// The synopsis lines of the named commands, then the terms, as the usage prints them.
QString usageOf(std::initializer_list<const char *> names, std::initializer_list<Term> terms) {
    QString text;
    bool first = true;
    for (const char *name : names) {
        const Command &c = command(name);
        // "usage: " and the blank prefix are both 7 characters, so every command name starts in
        // the same column.
        text += S(first ? "usage: " : "       ") + S("zembro-cli [--kb FILE] ") + S(c.name);
        for (size_t i = 0; i < c.lines.size(); ++i)
            text += (i == 0 ? S(" ") : S("\n                  ")) + S(c.lines[i]);
        text += QLatin1Char('\n');
        first = false;
    }
    for (const Term &t : terms)
        text += S(t.name) + S(": ") + S(t.syntax) + QLatin1Char('\n');
    return text;
}

// Breaks a text into lines of at most 78 characters, each indented.
QString wrapped(const QString &text, int indent) {
    // Greedy fill: a word goes on the current line unless indent + line + space + word would pass
    // 78. With indent 6, a 70-character line and a 3-character word, 6 + 70 + 1 + 3 = 80, so the
    // line is flushed first. A single word longer than the limit is never split, and an empty text
    // still yields one line holding only the indent.
    QString out, line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > 78) {
            out += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : S(" ")) + word;
    }
    return out + QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
}

QString synopsis(const Command &c) {
    // The manual page prints a command's synopsis on one line, so its pieces are joined with
    // single spaces instead of being wrapped.
    QStringList words;
    for (const char *line : c.lines)
        words << S(line);
    return words.join(QLatin1Char(' '));
}

// Roff takes a leading dot or quote as a request, and a backslash as an escape.
QString roff(const QString &text) {
    QString out = text;
    // Backslashes must be replaced first; otherwise the backslashes just added before hyphens
    // would themselves turn into \e. A hyphen written as \- is printed as a minus sign, which
    // keeps option names exact when they are copied.
    out.replace(QLatin1Char('\\'), S("\\e")).replace(QLatin1Char('-'), S("\\-"));
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(S("\\&"));
    return out;
}

} // namespace

QString mainUsage() {
    // Only case's ITEM is listed, because patterns' ITEM has the same name; help adds the patterns
    // one after this text.
    return usageOf({"setup", "case", "powertable", "lecture", "patterns", "consult"},
                   {caseItem, consultCase, consultAction});
}

QString lectureUsage() {
    // Shows the two commands that take pattern items, with the pattern form of ITEM.
    return usageOf({"lecture", "patterns"}, {patternItem});
}

QString help() {
    // The appended line gives patterns' ITEM, which mainUsage leaves out.
    QString text = mainUsage() + S("patterns ") + S(patternItem.name) + S(": ") + S(patternItem.syntax) +
                   S("\n\nCommands:\n");
    for (const Command &c : commands)
        text += S("  ") + S(c.name) + QLatin1Char('\n') + wrapped(S(c.text), 6);
    text += S("\nOptions:\n");
    for (const Option &o : options)
        text += S("  ") + S(o.name) + QLatin1Char('\n') + wrapped(S(o.text), 6);
    text += S("\nExit status:\n");
    for (const ExitStatus &e : exits)
        text += S("  ") + QString::number(e.code) + S("  ") + wrapped(S(e.meaning), 5).mid(5);
    text += S("\nJSON keys (--json):\n");
    for (const Command &c : commands)
        if (c.json)
            text += S("  ") + S(c.name) + QLatin1Char('\n') + wrapped(S(c.json), 6);
    return text;
}

QString manPage(const QString &version) {
    // The date field of .TH is left empty; the version goes into the footer.
    QString m = S(".TH ZEMBRO-CLI 1 \"\" \"Zembro ") + version + S("\" \"User Commands\"\n");
    m += S(".SH NAME\nzembro-cli \\- the command line of the Zembro diagnostic tutor\n.SH SYNOPSIS\n");
    for (const Command &c : commands)
        m +=
            S(".B zembro-cli\n[\\-\\-kb FILE]\n.B ") + S(c.name) + S("\n") + roff(synopsis(c)) + S("\n.br\n");
    m += S(".B zembro-cli\n\\-\\-help | \\-\\-version\n");
    m += S(".SH DESCRIPTION\nRuns the logic of the Zembro program without windows, for scripts and "
           "checks: the language setup, Bayesian cases and power tables, the lecture lists, the pattern "
           "search and tutored consultations. It is for teaching, not for clinical decisions.\n");
    m += S(".SH COMMANDS\n");
    for (const Command &c : commands)
        m += S(".TP\n.B ") + S(c.name) + S(" ") + roff(synopsis(c)) + S("\n") + roff(S(c.text)) + S("\n");
    // The terms are listed under COMMANDS as tagged paragraphs with italic names, after the
    // commands that use them.
    for (const Term *t : {&caseItem, &patternItem, &consultCase, &consultAction})
        m += S(".TP\n.I ") + S(t->name) + (t == &patternItem ? S(" (patterns)") : QString()) + S("\n") +
             roff(S(t->syntax)) + S("\n");
    m += S(".SH OPTIONS\n");
    for (const Option &o : options)
        m += S(".TP\n.B ") + roff(S(o.name)) + S("\n") + roff(S(o.text)) + S("\n");
    m += S(".SH EXIT STATUS\n");
    for (const ExitStatus &e : exits)
        m += S(".TP\n.B ") + QString::number(e.code) + S("\n") + roff(S(e.meaning)) + S("\n");
    m += S(".SH JSON\nWith \\-\\-json one JSON object is printed; its keys:\n");
    for (const Command &c : commands)
        if (c.json)
            m += S(".TP\n.B ") + S(c.name) + S("\n") + roff(S(c.json)) + S("\n");
    m += S(".SH FILES\n.TP\n.I ~/.local/share/Zembro/zembro/ZEMBRO_VII.IB\nThe user's copy of the "
           "installed knowledge base, shared with \\fBzembro\\fR(1).\n.TP\n.I /usr/share/zembro/\nThe "
           "installed knowledge and picture bases, never written.\n");
    m += S(".SH SEE ALSO\n\\fBzembro\\fR(1), \\fBzembro\\-kbc\\fR(1)\n");
    return m;
}

} // namespace zembro::cli::doc
