/*
 * Runs the lecture and patterns commands of the command line. Each first checks all its words,
 * then opens and locks the knowledge base and copies the stored language and region choice into
 * the run's settings. It then queries the lecture lists or drives one pattern search. The result
 * goes to standard output as one compact JSON line, with database errors after it on standard
 * error.
 */
#include "cli/lecturecommands.h"

#include "cli/casereport.h"
#include "cli/openkb.h"
#include "cli/usage.h"
#include "kb/languagesetup.h"
#include "kb/settings.h"
#include "lecture/lecturelists.h"
#include "lecture/patternsearch.h"
#include "shell/startup.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <optional>

namespace zembro::cli {

namespace {

// Prints the reason and then the whole lecture usage text to standard error. Callers return the
// Usage status directly, so nothing reaches standard output.
int usage(Streams io, const QString &why) {
    io.err << "zembro-cli: " << why << '\n' << doc::lectureUsage();
    return Usage;
}

// Accepts only plain decimals of at most nine digits, with no sign, no spaces and no leading
// zeros, so toInt cannot overflow. "0" and "999999999" pass, while "007", "-1" and "1234567890"
// give nullopt.
std::optional<int> number(const QString &word) {
    static const QRegularExpression digits(QStringLiteral("\\A(0|[1-9][0-9]{0,8})\\z"));
    if (!digits.match(word).hasMatch())
        return std::nullopt;
    return word.toInt();
}

// The value after an option that wants a number, or why it is not one.
std::optional<QString> badNumber(const QStringList &words, qsizetype option) {
    if (option + 1 >= words.size())
        return words[option] + QStringLiteral(" wants a number");
    if (!number(words[option + 1]))
        return words[option] + QStringLiteral(" wants a number of at most 9 digits, not '") +
               words[option + 1] + QStringLiteral("'");
    return std::nullopt;
}

// The JSON is written whatever happened, and recorded database errors follow it on standard error.
// Any failure the data module counted turns the status into Failure.
int finish(OpenKb &kb, const QJsonObject &root, Streams io) {
    io.out << QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) << '\n';
    for (const QString &e : kb.messages.databaseErrors())
        io.err << e << '\n';
    return kb.run.dm().failures() == 0 ? Success : Failure;
}

QJsonArray numbers(const std::vector<int> &values) {
    QJsonArray out;
    for (int v : values)
        out.append(v);
    return out;
}

} // namespace

int runLecture(const QStringList &words, const QString &kbPath, Streams io) {
    std::optional<int> nrz, nrs;
    // --json is accepted anywhere and changes nothing. A repeated --diagnosis or --argument keeps
    // its last value, and ++i skips the number that badNumber has already checked.
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == QStringLiteral("--json"))
            continue;
        const bool diagnosis = words[i] == QStringLiteral("--diagnosis");
        if (diagnosis || words[i] == QStringLiteral("--argument")) {
            if (const std::optional<QString> why = badNumber(words, i))
                return usage(io, *why);
            (diagnosis ? nrz : nrs) = number(words[++i]);
            continue;
        }
        return usage(io, QStringLiteral("unexpected argument '") + words[i] + QStringLiteral("'"));
    }
    // Both given and neither given fall into one case here: exactly one of the two must be set.
    if (nrz.has_value() == nrs.has_value())
        return usage(io, QStringLiteral("give either --diagnosis or --argument"));

    OpenKb kb;
    if (const auto refusal = kb.open(kbPath)) {
        io.err << *refusal << '\n';
        return KnowledgeBaseUnusable;
    }
    // Done before the lists are built, so that they work over the stored language and region.
    kb.applyStoredChoice();
    lecture::LectureLists lists(kb.run.dm(), kb.run.settings());
    std::vector<lecture::AssociationRow> rows;
    QString diagnosisName, argumentName;
    if (nrz) {
        const auto d = lists.diagnosis(*nrz);
        if (!d)
            return usage(io, QStringLiteral("diagnosis ") + QString::number(*nrz) +
                                 QStringLiteral(" is not listed"));
        diagnosisName = d->name;
        rows = lists.argumentsOf(*nrz);
    } else {
        const auto a = lists.firstArgumentRow(*nrs);
        if (!a)
            return usage(io, QStringLiteral("argument ") + QString::number(*nrs) +
                                 QStringLiteral(" is not listed"));
        argumentName = a->name;
        rows = lists.diagnosesOf(*nrs);
    }
    QJsonArray out;
    for (const auto &r : rows) {
        // The pop-up always takes the diagnosis name first. In diagnosis mode the row names an
        // argument; in argument mode the row names a diagnosis.
        const QString popup =
            lecture::associationPopup(nrz ? diagnosisName : r.name, nrz ? r.name : argumentName, r);
        out.append(QJsonObject{{"nrz", r.nrz},
                               {"nrs", r.nrs},
                               {"name", r.name},
                               {"pce_ref", r.pceRef},
                               {"cont_pc", r.contPc},
                               {"cont_pe", r.contPe},
                               {"cont_sens", r.contSens},
                               {"popup", popup}});
    }
    return finish(kb, QJsonObject{{"rows", out}}, io);
}

int runPatterns(const QStringList &words, const QString &kbPath, Streams io) {
    // Undo items parse as items but are not a selection here, so they are rejected like any
    // unknown word.
    const auto isSelection = [](const QString &word) {
        const std::optional<CaseItem> item = parseItem(word);
        return item && item->kind != CaseItem::Undo;
    };
    std::optional<int> side;
    QStringList items;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words[i];
        if (w == QStringLiteral("--json"))
            continue;
        if (w == QStringLiteral("--side")) {
            if (const std::optional<QString> why = badNumber(words, i))
                return usage(io, *why);
            side = number(words[++i]);
            continue;
        }
        // Every item is checked before the knowledge base is opened, so a bad word anywhere in the
        // list stops the command with nothing applied.
        if (w != QStringLiteral("restart") && w != QStringLiteral("toggle") && !isSelection(w))
            return usage(io, QStringLiteral("not an item: '") + w + QStringLiteral("'"));
        items << w;
    }

    OpenKb kb;
    if (const auto refusal = kb.open(kbPath)) {
        io.err << *refusal << '\n';
        return KnowledgeBaseUnusable;
    }
    kb.applyStoredChoice();
    lecture::PatternSearch search(kb.run.dm(), kb.run.settings());
    QJsonArray refused;
    // Items apply to one search in the given order. Restart and toggle always count as a change,
    // while a selection or removal that changes nothing is listed in refused.
    for (const QString &item : items) {
        bool changed = true;
        if (item == QStringLiteral("restart")) {
            search.restart();
        } else if (item == QStringLiteral("toggle")) {
            search.toggle();
        } else {
            const int nrs = parseItem(item)->nrs;
            if (item.startsWith(QLatin1Char('+'))) {
                const auto row = search.firstOfferedRow(nrs); // a double click on its first row
                // When no row is offered for that number there is nothing to select, so the item
                // is refused.
                changed = row && search.select(*row);
            } else {
                changed = search.remove(nrs);
            }
        }
        if (!changed)
            refused.append(item);
    }

    std::vector<int> selected, diagnoses, offered, sideList;
    for (const auto &r : search.selected())
        selected.push_back(r.nrs);
    for (const auto &d : search.diagnoses())
        diagnoses.push_back(d.nrz);
    for (const auto &a : search.argumentRows())
        offered.push_back(a.nrs);
    QJsonObject root{{"mode", search.fullData() ? "full" : "compact"},
                     {"selected", numbers(selected)},
                     {"diagnoses", numbers(diagnoses)},
                     {"offered", numbers(offered)},
                     {"refused", refused}};
    // The side list is opened only after all items were applied. Without --side, or when openSide
    // fails, side is null.
    if (side && search.openSide(*side)) {
        for (const auto &s : search.sideRows())
            sideList.push_back(s.nrs);
        root.insert(QStringLiteral("side"), numbers(sideList));
    } else {
        root.insert(QStringLiteral("side"), QJsonValue::Null);
    }
    return finish(kb, root, io);
}

} // namespace zembro::cli
