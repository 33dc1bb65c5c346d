/*
 * Turns command-line words into case items, plays them through a Bayesian engine on a fresh case,
 * and renders the resulting state as compact JSON or plain text. parseItem accepts "undo" or a
 * signed argument number. runItems writes the stored region and the limits into the run's settings
 * before it builds the engine. It then collects the entered steps, the ranked and remaining
 * diagnoses, the recorded messages and, on request, the power table rows into one CaseReport.
 * toJson and toText only read that report.
 */
#include "cli/casereport.h"

#include "kb/languagesetup.h"
#include "kb/recordingmessages.h"
#include "kb/runstate.h"
#include "kb/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace zembro::cli {

// Returns nullopt for any word other than "undo" or a sign followed by a number. For example,
// "+12" gives Present with nrs 12 and "-0" gives Absent with nrs 0, while "12", "+012" and "+ 12"
// are rejected.
std::optional<CaseItem> parseItem(const QString &word) {
    if (word == QStringLiteral("undo"))
        return CaseItem{CaseItem::Undo, 0};
    // The whole word: no leading zeros, nothing after the digits (not even a line break).
    static const QRegularExpression pattern(QStringLiteral("\\A([+-])(0|[1-9][0-9]{0,8})\\z"));
    const QRegularExpressionMatch m = pattern.match(word);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern allows at most nine digits, so the largest accepted value, 999999999, fits in
    // int and toInt cannot fail here.
    return CaseItem{m.captured(1) == QStringLiteral("+") ? CaseItem::Present : CaseItem::Absent,
                    m.captured(2).toInt()};
}

CaseReport runItems(kb::RunState &run, kb::RecordingMessages &messages, const std::vector<CaseItem> &items,
                    bool powerTable) {
    // The region and limits setup stored; the active tables already hold its language.
    kb::DataModule &dm = run.dm();
    kb::Settings &settings = run.settings();
    kb::selectRegion(settings, kb::readStoredChoice(dm).region);
    kb::readLimits(dm, settings);

    // The engine is built only after the region and limits are in settings, so it starts from
    // them.
    engine::BayesEngine engine(dm, settings);
    engine.startCase();
    for (const CaseItem &item : items) {
        if (item.kind == CaseItem::Undo) {
            // An undo on an empty case is not an error: it only records a message, and the run
            // goes on to the next item.
            if (!engine.removeLastArgument())
                messages.ok(QStringLiteral("No argument to remove"));
        } else {
            engine.enterArgument(item.nrs, item.kind == CaseItem::Present);
        }
    }
    CaseReport report;
    // If building fails, powerTable stays empty even though it was asked for.
    if (powerTable && engine.buildPowerTable())
        report.powerTable = engine.powerTableRows();
    // Records that the table was requested, not that it was built; toJson uses it to decide
    // whether to look at the rows.
    report.powerTableBuilt = powerTable;
    report.steps = engine.enteredArguments();
    report.diagnoses = engine.allDiagnoses();
    report.diagnosid = engine.remainingDiagnoses();
    // Read after all items, so it includes every "No argument to remove" note added above.
    report.messages = messages.texts();
    return report;
}

QString toJson(const CaseReport &report) {
    QJsonArray steps;
    for (const auto &s : report.steps)
        steps.append(QJsonObject{{"numero", s.numero}, {"nrs", s.nrs}, {"present", s.present}});
    QJsonArray diagnoses;
    for (const auto &d : report.diagnoses)
        diagnoses.append(
            QJsonObject{{"nrz", d.nrz}, {"name", d.name}, {"logodds", d.logodds}, {"percent", d.percent}});
    QJsonObject root{{"steps", steps},
                     {"messages", QJsonArray::fromStringList(report.messages)},
                     {"diagnoses", diagnoses}};
    // A missing remaining-diagnoses list is written as JSON null, which stays distinct from an
    // empty array.
    if (report.diagnosid) {
        QJsonArray ids;
        for (int nrz : *report.diagnosid)
            ids.append(nrz);
        root.insert(QStringLiteral("diagnosid"), ids);
    } else {
        root.insert(QStringLiteral("diagnosid"), QJsonValue::Null);
    }
    if (report.powerTableBuilt) {
        QJsonArray rows;
        for (const auto &p : report.powerTable)
            rows.append(QJsonObject{{"nrz", p.nrz},
                                    {"zieke", p.zieke},
                                    {"nrs", p.nrs},
                                    {"sympe", p.sympe},
                                    {"pc", p.pc},
                                    {"pe", p.pe},
                                    {"pce_ref", p.pceRef},
                                    {"maxpcpe", p.maxpcpe},
                                    {"espr1", p.espr1}});
        // The "powertable" key is left out when there are no rows, even if the table was
        // requested.
        if (!rows.isEmpty())
            root.insert(QStringLiteral("powertable"), rows);
    }
    // A single compact line with a trailing newline.
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

QString toText(const CaseReport &report) {
    QString out;
    out += QStringLiteral("Entered arguments:\n");
    for (const auto &s : report.steps)
        out +=
            QStringLiteral("  %1. %2%3 %4\n").arg(s.numero).arg(s.present ? '+' : '-').arg(s.nrs).arg(s.name);
    if (!report.messages.isEmpty()) {
        out += QStringLiteral("Messages:\n");
        for (const QString &m : report.messages)
            out += QStringLiteral("  ") + m + QLatin1Char('\n');
    }
    out += QStringLiteral("Diagnoses:\n");
    for (const auto &d : report.diagnoses)
        out += QStringLiteral("  %1 %  %2 (%3)\n").arg(d.percent, 8, 'f', 3).arg(d.name).arg(d.nrz);
    // Text output checks only for rows, so a requested but empty table prints no heading.
    if (!report.powerTable.empty()) {
        out += QStringLiteral("Power table:\n");
        for (const auto &p : report.powerTable)
            out += QStringLiteral("  %1 | %2 | PC %3 PE %4 (%5)\n")
                       .arg(p.zieke, p.sympe)
                       .arg(p.pc)
                       .arg(p.pe)
                       .arg(p.pceRef);
    }
    return out;
}

} // namespace zembro::cli
