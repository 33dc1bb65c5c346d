/*
 * Runs a scripted tutoring consultation from the command line. parse reads the options, which pick
 * exactly one case (hidden with patient, course and start, a random draw, or a loaded file), and
 * then the ordered actions. runConsult opens the base, resets it as a fresh run with the stored
 * language and region, and selects the case. It then plays the actions through Consultation and
 * Tutor, with ScriptedDialogs answering prompts from the hypothesis and picture scripts and the
 * queued yes/no answers. After the consultation scope closes, the selection is finished and stored
 * entries and level statistics are read back into a Report. That Report is printed as JSON or
 * text, and the exit status reflects usage, base, draw, load, database and save outcomes.
 */
#include "cli/consultcommand.h"

#include "cli/openkb.h"
#include "cli/tutorscript.h"
#include "consult/caseselection.h"
#include "consult/casestate.h"
#include "consult/consultation.h"
#include "consult/consultlist.h"
#include "consult/history.h"
#include "consult/startlists.h"
#include "kb/languagesetup.h"
#include "kb/names.h"
#include "kb/settings.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <algorithm>

namespace zembro::cli {

namespace {

using kb::S;

// The categories whose lists hold the group arguments.
const consult::ConsultList::Category groupCategories[] = {
    consult::ConsultList::History, consult::ConsultList::Laboratory, consult::ConsultList::Examination,
    consult::ConsultList::Imaging, consult::ConsultList::AllInDetail};

// Parsed command line. kind stays None until a case option is seen. The hidden-case fields
// (hidden, patient, course and start) all set kind to Hidden, and actions keep their given order.
struct Options {
    bool json = false;
    enum class Case { None, Hidden, Random, Load } kind = Case::None;
    std::optional<int> hidden, patient, course;
    std::vector<int> start;
    QString file;
    QString level = S("Junior");
    std::vector<bool> answers;
    QString saveDir;
    TutorScript script;
    std::optional<quint64> seed;
    QStringList actions;
};

// Accepts only a plain decimal int with no plus sign and no surrounding spaces. For example, "-3"
// gives -3, while "+3", " 3" and an overflowing value give nullopt.
std::optional<int> number(const QString &word) {
    bool ok = false;
    const int value = word.toInt(&ok);
    return ok && !word.startsWith(QLatin1Char('+')) && word.trimmed() == word ? std::optional<int>(value)
                                                                              : std::nullopt;
}

// Reads the options and the actions; nullopt (with the reason) on a usage error.
std::optional<Options> parse(const QStringList &words, QString &why) {
    Options o;
    qsizetype i = 0;
    // Moves the shared index i onto the value, so the loop's own ++i lands on the next option.
    const auto value = [&](const QString &option) -> std::optional<QString> {
        if (i + 1 >= words.size()) {
            why = option + S(" needs a value");
            return std::nullopt;
        }
        return words[++i];
    };
    // Repeating the same case kind is allowed, since "--hidden", "--patient", "--course" and
    // "--start" all set Hidden; mixing kinds is rejected.
    const auto setCase = [&](Options::Case kind) {
        if (o.kind != Options::Case::None && o.kind != kind) {
            why = S("give one case: --hidden ..., --random or --load FILE");
            return false;
        }
        o.kind = kind;
        return true;
    };
    // Options must come first: the first word not starting with "--" ends them, and every later
    // word is treated as an action.
    for (; i < words.size() && words[i].startsWith(S("--")); ++i) {
        const QString &w = words[i];
        if (w == S("--json")) {
            o.json = true;
        } else if (w == S("--random")) {
            if (!setCase(Options::Case::Random))
                return std::nullopt;
        } else if (w == S("--load")) {
            const auto v = value(w);
            if (!v || !setCase(Options::Case::Load))
                return std::nullopt;
            o.file = *v;
        } else if (w == S("--hidden") || w == S("--patient") || w == S("--course")) {
            const auto v = value(w);
            if (!v)
                return std::nullopt;
            const std::optional<int> n = number(*v);
            // When the number is fine but the case kind clashes, setCase has already set the
            // reason.
            if (!n || !setCase(Options::Case::Hidden)) {
                if (!n)
                    why = w + S(" needs a number, not '") + *v + S("'");
                return std::nullopt;
            }
            (w == S("--hidden") ? o.hidden : w == S("--patient") ? o.patient : o.course) = *n;
        } else if (w == S("--start")) {
            const auto v = value(w);
            if (!v || !setCase(Options::Case::Hidden))
                return std::nullopt;
            // Needs exactly two numbers, so "12,40" gives start {12, 40}, while "12" or "12,40,7"
            // is rejected.
            const QStringList pair = v->split(QLatin1Char(','));
            const std::optional<int> a = pair.size() == 2 ? number(pair[0]) : std::nullopt;
            const std::optional<int> b = pair.size() == 2 ? number(pair[1]) : std::nullopt;
            if (!a || !b) {
                why = S("--start needs NRS,NRS, not '") + *v + S("'");
                return std::nullopt;
            }
            o.start = {*a, *b};
        } else if (w == S("--level")) {
            const auto v = value(w);
            if (!v)
                return std::nullopt;
            if (*v != S("Junior") && *v != S("Nurse")) {
                why = S("--level is Junior or Nurse, not '") + *v + S("'");
                return std::nullopt;
            }
            o.level = *v;
        } else if (w == S("--answers")) {
            const auto v = value(w);
            if (!v)
                return std::nullopt;
            // For example, "yes,no,yes" queues true, false, true.
            for (const QString &a : v->split(QLatin1Char(','))) {
                if (a != S("yes") && a != S("no")) {
                    why = S("--answers takes yes and no, not '") + a + S("'");
                    return std::nullopt;
                }
                o.answers.push_back(a == S("yes"));
            }
        } else if (w == S("--hypothesis")) {
            const auto v = value(w);
            if (!v)
                return std::nullopt;
            for (const QString &h : v->split(QLatin1Char(','))) {
                const std::optional<int> nrz = number(h);
                // "none" pushes an empty optional, so "5,none" gives {5, nullopt}.
                if (!nrz && h != S("none")) {
                    why = S("--hypothesis takes NRZ and none, not '") + h + S("'");
                    return std::nullopt;
                }
                o.script.hypotheses.push_back(nrz);
            }
        } else if (w == S("--picture")) {
            const auto v = value(w);
            if (!v)
                return std::nullopt;
            for (const QString &a : v->split(QLatin1Char(','))) {
                using Answer = TutorScript::PictureAnswer;
                if (a != S("right") && a != S("wrong") && a != S("stop")) {
                    why = S("--picture takes right, wrong and stop, not '") + a + S("'");
                    return std::nullopt;
                }
                o.script.pictures.push_back(a == S("right")   ? Answer::Right
                                            : a == S("wrong") ? Answer::Wrong
                                                              : Answer::Stop);
            }
        } else if (w == S("--seed")) {
            const auto v = value(w);
            if (!v)
                return std::nullopt;
            bool ok = false;
            const quint64 seed = v->toULongLong(&ok);
            // A leading plus is refused here as well, to match how number treats it.
            if (!ok || v->startsWith(QLatin1Char('+'))) {
                why = S("--seed needs a number, not '") + *v + S("'");
                return std::nullopt;
            }
            o.seed = seed;
        } else if (w == S("--save-dir")) {
            const auto v = value(w);
            if (!v)
                return std::nullopt;
            o.saveDir = *v;
        } else {
            why = S("unknown option '") + w + S("'");
            return std::nullopt;
        }
    }
    // A case option is required even when there are no actions.
    if (o.kind == Options::Case::None) {
        why = S("no case: give --hidden ..., --random or --load FILE");
        return std::nullopt;
    }
    // A hidden case needs all four parts, and start must hold two entries.
    if (o.kind == Options::Case::Hidden && (!o.hidden || !o.patient || !o.course || o.start.size() != 2)) {
        why = S("a hidden case needs --hidden, --patient, --course and --start");
        return std::nullopt;
    }
    for (; i < words.size(); ++i) {
        const QString &w = words[i];
        // Checked before the next word is accepted, so any word after "stop" fails, while "stop"
        // as the last word is fine.
        if (!o.actions.isEmpty() && o.actions.last() == S("stop")) {
            why = S("stop ends the consultation: nothing may follow it");
            return std::nullopt;
        }
        if (w.startsWith(S("ask:")) || w.startsWith(S("propose:"))) {
            // The text after the colon must pass number, so "ask:17" is kept and "ask:x" or "ask:"
            // fails.
            if (!number(w.mid(w.indexOf(QLatin1Char(':')) + 1))) {
                why = w.left(w.indexOf(QLatin1Char(':')) + 1) + S(" needs a number, not '") + w + S("'");
                return std::nullopt;
            }
        } else if (w != S("undo") && w != S("save") && w != S("stop") && w != S("cutoff")) {
            why = S("not an action: '") + w + S("'");
            return std::nullopt;
        }
        o.actions << w;
    }
    return o;
}

// Whether the start window would offer this case for the level: the case list holds the
// disease, and patient, course and the two arguments are among its choices.
std::optional<QString> notOffered(kb::DataModule &dm, consult::CaseList &list, const Options &o) {
    const int nrz = *o.hidden;
    if (!list.offers(nrz))
        return S("diagnosis ") + QString::number(nrz) +
               S(" is not in the case list of this level and region");
    consult::StartLists lists(dm, nrz);
    const std::vector<int> kinds = lists.patientKinds();
    if (std::find(kinds.begin(), kinds.end(), *o.patient) == kinds.end())
        return S("patient kind ") + QString::number(*o.patient) + S(" is not offered for this diagnosis");
    const std::vector<int> courses = lists.courses();
    if (std::find(courses.begin(), courses.end(), *o.course) == courses.end())
        return S("course ") + QString::number(*o.course) + S(" is not offered for this diagnosis");
    const auto holds = [](const std::vector<kb::Argument> &rows, int nrs) {
        return std::any_of(rows.begin(), rows.end(), [&](const auto &r) { return r.nrs == nrs; });
    };
    if (!holds(lists.firstList(*o.patient, *o.course), o.start[0]))
        return S("argument ") + QString::number(o.start[0]) + S(" is not offered as the first argument");
    if (!holds(lists.secondList(*o.patient, *o.course, o.start[0]), o.start[1]))
        return S("argument ") + QString::number(o.start[1]) + S(" is not offered as the second argument");
    return std::nullopt;
}

QString name(kb::DataModule &dm, int nrs) {
    return kb::argumentName(dm, nrs);
}

// Collected output: events from the log, the stored entries (sintomis), the level statistics
// (imputdatabv), an optional history and the saved path.
struct Report {
    int hidden = 0;
    int fixedCount = 0;
    QJsonArray events;
    QJsonArray sintomis;
    QJsonObject imputdatabv;
    std::optional<consult::History> history;
    std::optional<QString> saved;
};

// When the level has no statistics, imputdatabv stays empty.
void readState(kb::DataModule &dm, const QString &level, Report &report) {
    for (const consult::StoredEntry &e : consult::storedEntries(dm))
        report.sintomis.append(
            QJsonObject{{"numero", e.numero}, {"nrs", e.nrs}, {"presente", e.presente}, {"nrs_nm", e.name}});
    const consult::LevelStatistics statistics = consult::levelStatistics(dm, level);
    if (statistics.found) {
        report.imputdatabv.insert(QStringLiteral("buget"), statistics.buget);
        report.imputdatabv.insert(QStringLiteral("bef"), statistics.bef);
        for (const auto &[counter, value] : statistics.counters)
            report.imputdatabv.insert(QString::fromLatin1(counter), value);
    }
}

// History and its percent become JSON null when no history was built, and "saved" is null when
// nothing was saved.
QString toJson(const Report &report) {
    QJsonObject root{{"hidden", report.hidden},
                     {"fixed_count", report.fixedCount},
                     {"events", report.events},
                     {"sintomis", report.sintomis},
                     {"imputdatabv", report.imputdatabv}};
    if (report.history) {
        QJsonArray rows;
        for (const auto &r : report.history->rows)
            rows.append(QJsonObject{{"numero", r.numero},
                                    {"nrs", r.nrs},
                                    {"nrs_nm", r.name},
                                    {"presente", r.present ? -1 : 0},
                                    {"lr", r.lr},
                                    {"klas", r.klas},
                                    {"ref", r.ref},
                                    {"plusmin", r.plusmin}});
        root.insert(S("history"), rows);
        root.insert(S("history_percent"), report.history->percent);
    } else {
        root.insert(S("history"), QJsonValue::Null);
        root.insert(S("history_percent"), QJsonValue::Null);
    }
    root.insert(S("saved"), report.saved ? QJsonValue(*report.saved) : QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

QString toText(const Report &report) {
    QString out = S("Hidden diagnosis: ") + QString::number(report.hidden) + S("\nStart entries kept: ") +
                  QString::number(report.fixedCount) + S("\nMessages:\n");
    for (const QJsonValue &e : report.events) {
        const QJsonObject o = e.toObject();
        out += S("  ") + o[S("text")].toString();
        // Only events that carry an answer get a [yes] or [no] suffix.
        if (o.contains(S("answer")))
            out += o[S("answer")].toBool() ? S(" [yes]") : S(" [no]");
        out += QLatin1Char('\n');
    }
    out += S("Entered arguments:\n");
    for (const QJsonValue &v : report.sintomis) {
        const QJsonObject o = v.toObject();
        out += QStringLiteral("  %1. %2%3 %4\n")
                   .arg(o[S("numero")].toInt())
                   .arg(o[S("presente")].toInt() == -1 ? '+' : '-')
                   .arg(o[S("nrs")].toInt())
                   .arg(o[S("nrs_nm")].toString());
    }
    // Keys missing from imputdatabv print as 0, which is what happens when the level had no
    // statistics.
    out += S("Budget: ") + QString::number(report.imputdatabv[S("buget")].toDouble()) +
           S(" units, consultations: ") + QString::number(report.imputdatabv[S("numcon")].toInt()) +
           QLatin1Char('\n');
    if (report.history) {
        out += S("History (") + report.history->disease + S(", ") + report.history->percentText.trimmed() +
               S("):\n");
        for (const auto &r : report.history->rows)
            out += QStringLiteral("  %1. %2 %3  LR %4  %5\n")
                       .arg(r.numero)
                       .arg(r.plusmin, r.name)
                       .arg(r.lr)
                       .arg(r.klas.trimmed());
    }
    if (report.saved)
        out += S("Saved: ") + *report.saved + QLatin1Char('\n');
    return out;
}

} // namespace

// Options are parsed before the base is opened, so a usage error leaves the base untouched. The
// caller's usage callback formats that error.
int runConsult(const QStringList &words, const QString &kbPath, const QString &saveDir, Streams io,
               const std::function<int(const QString &)> &usage) {
    QString why;
    const std::optional<Options> options = parse(words, why);
    if (!options)
        return usage(why);
    const Options &o = *options;

    OpenKb kb;
    if (const auto refusal = kb.open(kbPath)) {
        io.err << *refusal << '\n';
        return KnowledgeBaseUnusable;
    }
    kb::DataModule &dm = kb.run.dm();
    kb::Settings &settings = kb.run.settings();
    // The seed is set before the reset and the case choice, so it is already in place for a
    // "--random" draw.
    if (o.seed)
        kb.run.seedRandom(*o.seed);
    // As the program starts: statistics zeroed, old views dropped, the stored choice.
    shell::resetForNewRun(dm);
    const kb::SetupChoice stored = kb::readStoredChoice(dm);
    kb::selectLanguage(settings, stored.language);
    kb::selectRegion(settings, stored.region);
    kb::readLimits(dm, settings);
    // The level is set after the stored choice is applied, and the answers are queued before any
    // dialog can ask for one.
    settings.user_level = o.level;
    for (bool answer : o.answers)
        kb.messages.scriptAnswer(answer);

    consult::CaseRecord record;
    consult::CaseSelection selection(kb.run, record);
    // Prints everything the messages recorded, then returns the given status.
    const auto refused = [&](int status) {
        for (const QString &t : kb.messages.texts())
            io.err << t << '\n';
        return status;
    };
    switch (o.kind) {
    case Options::Case::Hidden: {
        // A hidden case must pass the same offer checks as the start window, or the run stops with
        // Usage before anything is chosen.
        if (const std::optional<QString> notThere = notOffered(dm, selection.list(), o)) {
            io.err << "zembro-cli: " << *notThere << '\n';
            return Usage;
        }
        selection.choose();
        record.case_nrz = *o.hidden;
        record.case_patient = *o.patient;
        record.case_course = *o.course;
        record.case_arg1 = o.start[0];
        record.case_arg2 = o.start[1];
        // The record is filled first, because presentCase receives it along with the names of both
        // start arguments.
        consult::presentCase(dm, record, name(dm, o.start[0]), name(dm, o.start[1]));
        break;
    }
    case Options::Case::Random:
        if (!selection.drawRandom())
            return refused(kb.run.dm().failures() > 0 ? Failure : NothingToDraw);
        break;
    case Options::Case::Load:
        if (!selection.load(o.file))
            return refused(kb.run.dm().failures() > 0 ? Failure : RefusedFile);
        break;
    case Options::Case::None:
        break;
    }

    Report report;
    QStringList saveErrors;
    // Every event before the first action (the start) has no action.
    EventLog log(kb.messages);
    TutorScript script = o.script;
    {
        consult::Consultation consultation(kb.run, record);
        ScriptedDialogs dialogs(kb.run, log, script);
        consult::Tutor tutor(kb.run, consultation, dialogs);
        consult::ConsultList list(dm, settings);
        // Whether the window's list of a category shows a number, as a double click needs.
        const auto listed = [&](consult::ConsultList::Category category, int number) {
            list.setCategory(category);
            const std::vector<consult::ListItem> rows = list.rows();
            return std::any_of(rows.begin(), rows.end(), [&](const auto &r) { return r.number == number; });
        };
        const auto notListed = [&](const QString &action) {
            log.add({{"message", QJsonValue::Null}, {"text", action + S(" is not in the list")}});
        };
        // Actions run only if the consultation starts, but fixedCount is read either way.
        if (consultation.start()) {
            for (int i = 0; i < o.actions.size(); ++i) {
                // Tags the events that follow with this action's index.
                log.beginAction(i);
                const QString &action = o.actions[i];
                // For words without a colon, indexOf gives -1 and mid(0) is the whole word.
                // "undo".toInt() is then 0, a value those branches never use.
                const int target = action.mid(action.indexOf(QLatin1Char(':')) + 1).toInt();
                using Category = consult::ConsultList::Category;
                if (action.startsWith(S("ask:"))) {
                    // A group sits in its category's list, any other argument in the full list.
                    const bool found =
                        tutor.isGroup(target)
                            ? std::any_of(std::begin(groupCategories), std::end(groupCategories),
                                          [&](Category c) { return listed(c, target); })
                            : listed(Category::AllInDetail, target);
                    if (found)
                        tutor.ask(target);
                    else
                        notListed(action);
                } else if (action.startsWith(S("propose:"))) {
                    if (listed(Category::Diagnoses, target))
                        tutor.propose(target);
                    else
                        notListed(action);
                } else if (action == S("cutoff")) {
                    log.add(cutoffEvent(kb.run));
                } else if (action == S("undo")) {
                    consultation.removeLast();
                } else if (action == S("save")) {
                    // Folder order: "--save-dir", then the located save folder, then the run's
                    // folder. Only the located folder is created, while a "--save-dir" folder is
                    // used as given.
                    const QString folder = !o.saveDir.isEmpty() ? o.saveDir
                                           : !saveDir.isEmpty() ? saveDir
                                                                : kb.run.folder();
                    if (o.saveDir.isEmpty() && !saveDir.isEmpty())
                        QDir().mkpath(folder);
                    const consult::Consultation::SaveResult saved =
                        consultation.save(folder, QTime::currentTime());
                    // A failed save does not stop the later actions; its error is printed at the
                    // end and makes the exit status Failure.
                    if (saved.path)
                        report.saved = QDir(*saved.path).absolutePath();
                    else
                        saveErrors << saved.error;
                } else if (consultation.askForHistory()) {
                    consult::ConsultationHistory history(dm);
                    history.ensurePictures(QDir::currentPath());
                    report.history = history.build(record.case_nrz);
                }
            }
        }
        // Read while the consultation still exists, just before the block ends.
        report.fixedCount = consultation.fixedCount();
    }
    selection.finish();
    // Taken from the record, so random and loaded cases report the diagnosis actually chosen.
    report.hidden = record.case_nrz;
    report.events = log.take();
    // Runs after selection.finish(), so the stored entries and statistics reflect the finished
    // case.
    readState(dm, o.level, report);
    io.out << (o.json ? toJson(report) : toText(report));
    // Output is already printed; database errors from the log and any save errors only decide the
    // exit status.
    const QStringList errors = log.databaseErrors() + saveErrors;
    for (const QString &e : errors)
        io.err << e << '\n';
    return errors.isEmpty() ? Success : Failure;
}

} // namespace zembro::cli
