#include "kbc/sources.h"

#include "kb/sqltext.h"
#include "kb/textfold.h"

#include "kb/vocabulary.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace zembro::kbc {

namespace {

using kb::S;

// Twelve significant digits in 'g' form print 150 as 150 and 0.35 as 0.35, without trailing zeros,
// so fault texts show numbers as a reader would write them.
QString number(double v) {
    return QString::number(v, 'g', 12);
}

// Numbers as the format writes them: an optional '-', digits without a leading zero, and for a
// decimal number an optional '.' with digits. Anything else (nan, inf, 1e3, +5, 058) is refused.
QRegularExpression exactly(const char *pattern) {
    // anchoredPattern makes each expression match the whole cell, so "150x" cannot pass on its
    // leading digits.
    return QRegularExpression(QRegularExpression::anchoredPattern(S(pattern)));
}
// Zero alone, or an optional minus followed by a non-zero digit and any further digits: "0", "-12"
// and "150" pass; "-0", "007" and "+5" do not.
const QRegularExpression wholeNumber = exactly("0|-?[1-9][0-9]*");
// The integer part may be zero only when it is a lone 0, and a fraction needs at least one digit
// after the point: "-0.5" and "3.25" pass, ".5", "5." and "01.5" do not.
const QRegularExpression decimalNumber = exactly("-?(0|[1-9][0-9]*)(\\.[0-9]+)?");
// A whole number spelt with a sign or leading zeros, for a clearer fault.
const QRegularExpression signedDigits = exactly("[-+]?[0-9]+");

// Why a number cell breaks its written form; empty when it keeps it. The cell is taken as
// written, so that "150 " cannot pass for 150.
QString spellingFault(const ColumnRule &rule, const QString &written) {
    const bool whole = rule.kind == Kind::Integer;
    const QRegularExpression &form = whole ? wholeNumber : decimalNumber;
    if (form.match(written).hasMatch())
        return {};
    const QString quoted = rule.what + S(" '") + written + S("'");
    // Example: a whole-number column written " 150" fails the plain form, but its trimmed text
    // matches, so the fault names the space rather than calling it no number at all.
    if (written.trimmed() != written && form.match(written.trimmed()).hasMatch())
        return quoted + S(" has a space around it; numbers are written without spaces");
    // Reached only after the plain form failed, so "+5" or "058" get this wording; decimal columns
    // skip it and fall to the general fault.
    if (whole && signedDigits.match(written).hasMatch())
        return quoted + S(" must be written without '+' or leading zeros");
    return quoted + (whole ? S(" is not a whole number") : S(" is not a decimal number"));
}

QString rangeFault(const ColumnRule &rule, double value) {
    // A rule with minimum 0 and a maximum of 1e300 or more only forbids negatives, so its fault
    // says "negative" plus the column's description instead of printing a range with the huge
    // bound.
    if (rule.min == 0 && rule.max >= 1e300)
        return S("negative ") + rule.what + S(" ") + number(value);
    return rule.what + S(" ") + number(value) + S(" outside ") + number(rule.min) + S("..") +
           number(rule.max);
}

// Cells are read with toLongLong unchecked: a cell that does not parse adds 0, and repeated keys
// merge in the set; per-file checks report such cells separately.
std::set<long long> keysOf(const Sources &sources, const QString &file, const QString &column) {
    std::set<long long> keys;
    const TsvTable &t = sources.table(file);
    for (const auto &row : t.rows())
        keys.insert(t.cell(row, column).toLongLong());
    return keys;
}

bool isLanguageCode(const QString &code) {
    for (const kb::Language &l : kb::languages)
        if (code == S(l.code))
            return true;
    return false;
}

// Checks one file against its column rules. The header is checked first for required and unknown
// columns; then every cell of every row is parsed by its kind, checked for escaped control
// characters, range, references into the diagnosis and argument key sets, and uniqueness where the
// column is a key. A missing file or an empty header yields no faults here.
void checkFile(const FileRule &rule, const TsvTable &table, const std::set<long long> &diagnoses,
               const std::set<long long> &arguments, std::vector<SourceError> &errors) {
    if (!table.present() || table.header().isEmpty())
        return;
    QStringList known;
    for (const ColumnRule &c : rule.columns) {
        known << c.name;
        // A missing required column is reported once, at the header line; its cells are not
        // reported row by row, because the row check below also demands that the column exists.
        if (c.required && table.column(c.name) < 0)
            errors.push_back({rule.file, table.headerLine(), S("column ") + c.name + S(" missing")});
    }
    for (const QString &h : table.header())
        if (!known.contains(h))
            errors.push_back({rule.file, table.headerLine(), S("unknown column ") + h});

    // For each key column, the line where each key was first seen, so a duplicate can point back
    // to the original.
    std::map<QString, std::map<QString, int>> firstLine; // column -> key -> line
    for (const TsvTable::Row &row : table.rows()) {
        const auto fault = [&](const QString &text) { errors.push_back({rule.file, row.line, text}); };
        for (const ColumnRule &c : rule.columns) {
            const QString cell = table.cell(row, c.name);
            const QString written = table.written(row, c.name);
            // Numeric kinds look at the cell as written as well, since spelling faults such as
            // surrounding spaces are only visible there.
            const bool numeric = c.kind == Kind::Integer || c.kind == Kind::Real;
            // A number cell of spaces alone is not empty: it is a number badly written.
            if (cell.isEmpty() && !(numeric && !written.isEmpty())) {
                // An empty optional cell is skipped silently, and so is a required one whose whole
                // column is absent.
                if (c.required && table.column(c.name) >= 0)
                    fault(S("missing ") + c.what + S(" (column ") + c.name + S(")"));
                continue;
            }
            // value and whole are filled only by the Integer and Real cases; other kinds leave
            // both at 0.
            double value = 0;
            long long whole = 0;
            bool ok = true;
            switch (c.kind) {
            case Kind::Integer:
                if (const QString spelling = spellingFault(c, written); !spelling.isEmpty()) {
                    ok = false;
                    fault(spelling);
                    break;
                }
                // The spelling has already passed here, so a failing toLongLong can only mean a
                // value beyond the range of long long, hence the "too large" wording.
                whole = cell.toLongLong(&ok);
                value = static_cast<double>(whole);
                if (!ok)
                    fault(c.what + S(" '") + cell + S("' is too large"));
                break;
            case Kind::Real:
                if (const QString spelling = spellingFault(c, written); !spelling.isEmpty()) {
                    ok = false;
                    fault(spelling);
                    break;
                }
                value = cell.toDouble(&ok);
                // An infinite result is refused as well and reported the same way, so no
                // non-finite value reaches the range check.
                ok = ok && std::isfinite(value);
                if (!ok)
                    fault(c.what + S(" '") + cell + S("' is too large"));
                break;
            case Kind::Name:
                if (cell.size() > 50)
                    fault(c.what + S(" longer than 50 characters: ") + cell);
                break;
            case Kind::LanguageCode:
                if (!isLanguageCode(cell))
                    fault(S("unknown language ") + cell);
                break;
            case Kind::Text:
            case Kind::Message:
                break;
            }
            // Raw control characters are refused when the file is read; these come from escapes.
            const auto control = [](QChar ch) { return ch.category() == QChar::Other_Control; };
            // Message columns are exempt and may carry escaped line breaks and tabs.
            if (c.kind != Kind::Message && std::any_of(cell.begin(), cell.end(), control))
                fault(c.what + S(" holds a line break or tab (column ") + c.name + S(")"));
            // A cell that failed to parse gets no range, reference or duplicate fault on top of
            // the fault already given.
            if (!ok)
                continue;
            if ((c.kind == Kind::Integer || c.kind == Kind::Real) && (value < c.min || value > c.max))
                fault(rangeFault(c, value));
            // Reference checks look up `whole`, the parsed integer, in the key sets collected
            // before any file was checked, so an order between files does not matter.
            if (c.ref == Ref::Diagnosis && !diagnoses.count(whole))
                fault(S("unknown diagnosis ") + cell);
            if (c.ref == Ref::Argument && !arguments.count(whole))
                fault(S("unknown argument ") + cell);
            if (c.key) {
                // Numbers are keyed by value, so no spelling of a number can slip past its twin.
                const QString key = c.kind == Kind::Integer ? QString::number(whole) : cell.toUpper();
                // Non-integer keys compare upper-cased, so "abc" after "ABC" is a duplicate; the
                // first line stays recorded, so every later copy points back to it.
                const auto [it, inserted] = firstLine[c.name].emplace(key, row.line);
                if (!inserted)
                    fault(S("duplicate ") + c.what + S(" ") + cell + S(" (first on line ") +
                          QString::number(it->second) + S(")"));
            }
        }
    }
}

// Each (NRZ, NRS) pair may occur only once in associations; the map keeps the first line of each
// pair, so every repeat, including a third copy, is reported against that line.
void checkAssociationPairs(const TsvTable &table, std::vector<SourceError> &errors) {
    std::map<std::pair<long long, long long>, int> first;
    for (const auto &row : table.rows()) {
        bool nrzOk = false, nrsOk = false;
        const auto pair = std::make_pair(table.cell(row, S("NRZ")).toLongLong(&nrzOk),
                                         table.cell(row, S("NRS")).toLongLong(&nrsOk));
        if (!nrzOk || !nrsOk) // already a fault of its own
            continue;
        const auto [it, inserted] = first.emplace(pair, row.line);
        if (!inserted)
            errors.push_back({table.fileName(), row.line,
                              S("duplicate (NRZ, NRS) pair (") + QString::number(pair.first) + S(", ") +
                                  QString::number(pair.second) + S(") (first on line ") +
                                  QString::number(it->second) + S(")")});
    }
}

void checkRequiredRows(const TsvTable &table, const QString &column, const QStringList &names,
                       std::vector<SourceError> &errors) {
    if (!table.present())
        return;
    QStringList present;
    for (const auto &row : table.rows())
        present << table.cell(row, column).toUpper();
    for (const QString &name : names)
        if (!present.contains(name.toUpper()))
            errors.push_back({table.fileName(), 0, S("row ") + name + S(" missing")});
}

// Relations the consultation cannot honour: an argument related to itself, a group inside a
// group (details are found through their associations, which a group lacks, so it vanishes),
// implications that go round in a circle, and a pair that one row implies and another excludes.
void checkRelations(const Sources &sources, std::vector<SourceError> &errors) {
    struct Pair {
        long long from = 0, to = 0;
        int line = 0;
    };
    // Reads a relation file as (from, to) pairs with their lines; a cell that does not parse
    // becomes 0, which the earlier per-file checks have already ruled out by the time this runs.
    const auto pairsOf = [&](const QString &file, const QString &first, const QString &second) {
        std::vector<Pair> out;
        const TsvTable &t = sources.table(file);
        for (const auto &row : t.rows())
            out.push_back({t.cell(row, first).toLongLong(), t.cell(row, second).toLongLong(), row.line});
        return out;
    };
    const auto n = [](long long nrs) { return QString::number(nrs); };
    const std::vector<Pair> excludes = pairsOf(S("excludes.tsv"), S("NRS"), S("NRSEXCLUDE"));
    const std::vector<Pair> implies = pairsOf(S("implies.tsv"), S("NRS"), S("NRSIMPLIES"));
    const std::vector<Pair> mayCause = pairsOf(S("maycause.tsv"), S("NRS"), S("NRSMAYCAUSE"));
    const std::vector<Pair> expands = pairsOf(S("expands.tsv"), S("NRSEXP"), S("NRSARG"));

    const struct {
        const char *file;
        const std::vector<Pair> &pairs;
        const char *verb;
    } selfRelations[] = {{"excludes.tsv", excludes, " excludes itself"},
                         {"implies.tsv", implies, " implies itself"},
                         {"maycause.tsv", mayCause, " may cause itself"},
                         {"expands.tsv", expands, " expands to itself"}};
    // An argument related to itself is reported in each file it occurs in, with the verb that file
    // stands for.
    for (const auto &relation : selfRelations)
        for (const Pair &p : relation.pairs)
            if (p.from == p.to)
                errors.push_back({S(relation.file), p.line, S("argument ") + n(p.from) + S(relation.verb)});

    const TsvTable &arguments = sources.table(S("arguments.tsv"));
    // A group is any argument with a non-zero EXPAND or any that is the expanding side of an
    // expands.tsv row, so a group is caught even when only one of the two marks it.
    std::set<long long> groups;
    for (const auto &row : arguments.rows())
        if (arguments.cell(row, S("EXPAND")).toLongLong() != 0)
            groups.insert(arguments.cell(row, S("NRS")).toLongLong());
    for (const Pair &p : expands)
        groups.insert(p.from);
    // Self-expansion is skipped here, since it was reported above as expanding to itself.
    for (const Pair &p : expands)
        if (p.from != p.to && groups.count(p.to))
            errors.push_back({S("expands.tsv"), p.line,
                              S("group argument ") + n(p.from) + S(" holds group argument ") + n(p.to) +
                                  S("; groups do not nest")});

    // Each cycle is named once, at the row that closes it in a walk from the lowest number.
    std::map<long long, std::vector<const Pair *>> next;
    // First line of each distinct implication, used by the exclusion check below;
    // self-implications stay out of both maps so they cause no cycle.
    std::map<std::pair<long long, long long>, int> implied;
    for (const Pair &p : implies)
        if (p.from != p.to) {
            next[p.from].push_back(&p);
            implied.emplace(std::make_pair(p.from, p.to), p.line);
        }
    // The walk knows three states: absent from `visits` (unseen), OnPath (on the current branch)
    // and Done. Following an edge into an OnPath argument closes a cycle; following one into a
    // Done argument adds nothing.
    enum class Visit { OnPath, Done };
    std::map<long long, Visit> visits;
    std::vector<long long> path;
    // Held in a std::function so that the lambda can call itself recursively.
    const std::function<void(long long)> visit = [&](long long nrs) {
        visits[nrs] = Visit::OnPath;
        path.push_back(nrs);
        if (const auto out = next.find(nrs); out != next.end())
            for (const Pair *p : out->second) {
                const auto seen = visits.find(p->to);
                if (seen == visits.end()) {
                    visit(p->to);
                } else if (seen->second == Visit::OnPath) {
                    // Example: with the path 5, 7, 9 and a row 9 implies 7, the cycle starts at
                    // 7's place on the path and reads "7 implies 9 implies 7", reported at that
                    // row.
                    QStringList cycle;
                    for (auto it = std::find(path.begin(), path.end(), p->to); it != path.end(); ++it)
                        cycle << n(*it);
                    cycle << n(p->to);
                    errors.push_back({S("implies.tsv"), p->line,
                                      S("implications form a cycle: ") + cycle.join(S(" implies "))});
                }
            }
        path.pop_back();
        visits[nrs] = Visit::Done;
    };
    // The map is ordered, so each walk starts from the lowest number not yet visited, which fixes
    // which row closes a given cycle.
    for (const auto &[nrs, out] : next)
        if (!visits.count(nrs))
            visit(nrs);

    // Each exclusion is tried in both directions, so excluding 4 and 9 clashes with either 4
    // implies 9 or 9 implies 4, and names the implication's line.
    for (const Pair &p : excludes)
        for (const auto &[from, to] : {std::make_pair(p.from, p.to), std::make_pair(p.to, p.from)})
            if (const auto it = implied.find({from, to}); it != implied.end())
                errors.push_back({S("excludes.tsv"), p.line,
                                  S("arguments ") + n(p.from) + S(" and ") + n(p.to) +
                                      S(" exclude each other, but ") + n(from) + S(" implies ") + n(to) +
                                      S(" (implies.tsv line ") + QString::number(it->second) + S(")")});
}

// Rules that span files: what the consultation needs of a startable diagnosis, and that every
// finding and group is reachable.
void checkTeachingRules(const Sources &sources, std::vector<SourceError> &errors) {
    const TsvTable &diagnoses = sources.table(S("diagnoses.tsv"));
    const TsvTable &arguments = sources.table(S("arguments.tsv"));
    const TsvTable &associations = sources.table(S("associations.tsv"));
    const TsvTable &expands = sources.table(S("expands.tsv"));

    struct Argument {
        int ttype = 0;
        int startup = 0;
        int expand = 0;
        int line = 0;
        // inRegion[r] is true when the argument's prior for region r is non-zero, read from the
        // region's prior column.
        std::array<bool, kb::regions.size()> inRegion{};
    };
    std::map<long long, Argument> args;
    for (const auto &row : arguments.rows()) {
        // A repeated NRS keeps only its last row.
        Argument &a = args[arguments.cell(row, S("NRS")).toLongLong()];
        a = {arguments.cell(row, S("TTYPE")).toInt(),
             arguments.cell(row, S("STARTUP")).toInt(),
             arguments.cell(row, S("EXPAND")).toInt(),
             row.line,
             {}};
        for (size_t r = 0; r < kb::regions.size(); ++r)
            a.inRegion[r] = arguments.cell(row, S(kb::regions[r].pStr)).toDouble() != 0;
    }
    // A region's sensitivity column falls back to SENS where it is empty, as the compiled base does.
    struct Link {
        long long nrs = 0;
        std::array<double, kb::regions.size()> sens{};
    };
    std::map<long long, std::vector<Link>> linked; // by diagnosis
    std::set<long long> associated;
    for (const auto &row : associations.rows()) {
        Link link{associations.cell(row, S("NRS")).toLongLong(), {}};
        const QString sens = associations.cell(row, S("SENS"));
        for (size_t r = 0; r < kb::regions.size(); ++r) {
            const QString own = associations.column(S(kb::regions[r].sensColumn)) >= 0
                                    ? associations.cell(row, S(kb::regions[r].sensColumn).toUpper())
                                    : QString();
            // Example: SENS 0.4 with an empty travel cell gives the Travel Clinic 0.4; a travel
            // cell of 0.6 gives 0.6. Regions whose column is SENS itself read it unchanged.
            link.sens[r] = (own.isEmpty() ? sens : own).toDouble();
        }
        linked[associations.cell(row, S("NRZ")).toLongLong()].push_back(link);
        associated.insert(link.nrs);
    }
    // Pairs the case start keeps apart, both ways: an exclusion keeps a start argument from the
    // patient kind, and any relation keeps the second start argument from the first.
    std::set<std::pair<long long, long long>> excluded, related;
    // Every pair goes into the sets in both orders, so each lookup needs only one; only exclusions
    // also enter `excluded`.
    const auto pairs = [&](const QString &file, const QString &second, bool exclusion) {
        const TsvTable &t = sources.table(file);
        for (const auto &row : t.rows()) {
            const long long a = t.cell(row, S("NRS")).toLongLong(), b = t.cell(row, second).toLongLong();
            related.insert({a, b});
            related.insert({b, a});
            if (exclusion) {
                excluded.insert({a, b});
                excluded.insert({b, a});
            }
        }
    };
    pairs(S("excludes.tsv"), S("NRSEXCLUDE"), true);
    pairs(S("implies.tsv"), S("NRSIMPLIES"), false);
    pairs(S("maycause.tsv"), S("NRSMAYCAUSE"), false);
    // Number of details per group, counted from expands.tsv, for the group checks at the end.
    std::map<long long, int> details;
    for (const auto &row : expands.rows())
        ++details[expands.cell(row, S("NRSEXP")).toLongLong()];

    // A consultation hides a diagnosis in a region where it is loaded (prior above 0) and may be
    // hidden (STARTUP 1 or 2; in general practice STARTUP_GP 1); it opens the case with two
    // startable findings of the region (as the start lists read them: sensitivity there above
    // 0.30, the finding existing there, not excluded by the patient kind, the second neither
    // excluding, implying nor causing the first nor the other way round).
    const long long patientKinds[] = {136, 81, 98, 110};
    for (const auto &row : diagnoses.rows()) {
        const long long nrz = diagnoses.cell(row, S("NRZ")).toLongLong();
        const auto &links = linked[nrz];
        for (size_t r = 0; r < kb::regions.size(); ++r) {
            const kb::Region &region = kb::regions[r];
            // General practice is recognised by its prior column; it reads STARTUP_GP, where only
            // 1 marks a hideable diagnosis, while other regions read STARTUP and accept 1 or 2.
            const bool gp = S(region.pStr) == S("P_GP");
            const int startup = diagnoses.cell(row, gp ? S("STARTUP_GP") : S("STARTUP")).toInt();
            const bool hidden = gp ? startup == 1 : (startup == 1 || startup == 2);
            // Written as not-above-zero so that a NaN prior is skipped too.
            if (!hidden || !(diagnoses.cell(row, S(region.pStr)).toDouble() > 0))
                continue;
            bool startable = false;
            // Only patient kinds this diagnosis has with non-zero sensitivity in the region count;
            // one such kind with two unrelated candidates makes the diagnosis startable.
            for (long long kind : patientKinds) {
                const bool occurs = std::any_of(links.begin(), links.end(), [&](const Link &l) {
                    return l.nrs == kind && l.sens[r] > 0;
                });
                if (!occurs)
                    continue;
                std::vector<long long> candidates;
                for (const Link &l : links) {
                    const auto it = args.find(l.nrs);
                    // Example: a finding with sensitivity 0.35 in Asia, STARTUP -1, TTYPE 2 and a
                    // non-zero P_ASIA is a candidate unless excluded with the kind; a sensitivity
                    // of exactly 0.30 is not above the bar.
                    if (it != args.end() && l.sens[r] > 0.30 && it->second.startup == -1 &&
                        it->second.ttype != 0 && it->second.ttype != 1 && it->second.inRegion[r] &&
                        !excluded.count({kind, l.nrs}))
                        candidates.push_back(l.nrs);
                }
                // Tries every ordered pair; as `related` holds both orders, one order would give
                // the same answer, and the number comparison keeps a finding linked twice from
                // pairing with itself.
                for (long long first : candidates)
                    for (long long second : candidates)
                        startable = startable || (first != second && !related.count({first, second}));
            }
            if (!startable)
                errors.push_back({diagnoses.fileName(), row.line,
                                  S("diagnosis ") + QString::number(nrz) + S(" may be hidden in ") +
                                      S(region.caption) +
                                      S(" but has no patient kind with two start arguments of sensitivity "
                                        "above 0.30 there")});
        }
    }
    // Arguments 3000 to 3002 need no association; a group needs details in expands.tsv instead of
    // an association.
    for (const auto &[nrs, a] : args) {
        const bool answer = nrs >= 3000 && nrs <= 3002;
        if (a.expand != 0) {
            if (!details.count(nrs))
                errors.push_back(
                    {arguments.fileName(), a.line,
                     S("group argument ") + QString::number(nrs) + S(" has no details in expands.tsv")});
        } else if (!answer && !associated.count(nrs)) {
            errors.push_back({arguments.fileName(), a.line,
                              S("argument ") + QString::number(nrs) + S(" has no association")});
        }
    }
    // The converse check: details listed under an argument whose EXPAND is 0. A group number
    // absent from arguments.tsv is not reported here.
    for (const auto &row : expands.rows()) {
        const long long group = expands.cell(row, S("NRSEXP")).toLongLong();
        if (const auto it = args.find(group); it != args.end() && it->second.expand == 0)
            errors.push_back({expands.fileName(), row.line,
                              S("argument ") + QString::number(group) + S(" has details but EXPAND 0")});
    }
}

// A student's word must lead to one argument: within a language no two arguments share a name
// or synonym, compared as the quick search compares them (case and accents aside), and no
// argument carries the same name twice.
void checkNames(const Sources &sources, std::vector<SourceError> &errors) {
    const TsvTable &arguments = sources.table(S("arguments.tsv"));
    const TsvTable &synonyms = sources.table(S("synonyms.tsv"));
    // Names are gathered afresh for each language, so the same word in two languages is no clash.
    for (const kb::Language &language : kb::languages) {
        struct First {
            long long nrs;
            QString file;
            int line;
        };
        std::map<QString, First> first; // folded name -> where it was first given
        const auto add = [&](const TsvTable &table, const TsvTable::Row &row, const QString &name) {
            const long long nrs = table.cell(row, S("NRS")).toLongLong();
            // The key is the trimmed, folded name, so "Fièvre" and " FIEVRE" collide; argument
            // names are added before synonyms, so the first holder of a name is an argument where
            // one has it.
            const auto [it, inserted] =
                first.emplace(kb::foldForSearch(name.trimmed()), First{nrs, table.fileName(), row.line});
            if (inserted)
                return;
            const QString where =
                S(" (") + it->second.file + S(" line ") + QString::number(it->second.line) + S(")");
            // The wording differs for an argument repeating one of its own names and for two
            // arguments sharing one.
            errors.push_back({table.fileName(), row.line,
                              it->second.nrs == nrs
                                  ? S(language.code) + S(" name '") + name +
                                        S("' repeats a name of argument ") + QString::number(nrs) + where
                                  : S(language.code) + S(" name '") + name + S("' of argument ") +
                                        QString::number(nrs) + S(" is already a name of argument ") +
                                        QString::number(it->second.nrs) + where});
        };
        const QString column = S(language.symColumn).toUpper();
        for (const auto &row : arguments.rows())
            add(arguments, row, arguments.cell(row, column));
        if (synonyms.present())
            for (const auto &row : synonyms.rows())
                if (synonyms.cell(row, S("LANG")) == S(language.code))
                    add(synonyms, row, synonyms.cell(row, S("SYMPE")));
    }
}

// Whether `name` occurs in `text` as whole words (both folded): "FEVER" in "PROLONGED FEVER",
// not "TOS" in "TOSSE".
bool holdsWords(const QString &text, const QString &name) {
    // Each occurrence is tried, stepping one past the last start, so a rejected inner match such
    // as "TOS" in "TOSSE" does not hide a later one; in "TOSSE TOS" the match at 6 succeeds.
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !text[at - 1].isLetterOrNumber()) &&
            (end == text.size() || !text[end].isLetterOrNumber()))
            return true;
    }
    return false;
}

// A synonym holding the whole name of another argument ("Fever of unknown origin" under the
// subacute course) is found by a student who types that name, and taken for it. Most such
// synonyms name a finer form of their own argument ("Productive cough"); each is confirmed
// once in reviewedsynonyms.tsv, and an unconfirmed one stops the compile.
void checkSynonymsNamingOthers(const Sources &sources, std::vector<SourceError> &errors) {
    const TsvTable &arguments = sources.table(S("arguments.tsv"));
    const TsvTable &synonyms = sources.table(S("synonyms.tsv"));
    const TsvTable &reviewed = sources.table(S("reviewedsynonyms.tsv"));
    if (!synonyms.present())
        return;
    // A confirmation is keyed by language, folded synonym and both argument numbers, so it holds
    // only for that pair and no longer covers the synonym if either number changes.
    std::set<std::tuple<QString, QString, long long, long long>> confirmed;
    if (reviewed.present())
        for (const auto &row : reviewed.rows())
            confirmed.emplace(
                reviewed.cell(row, S("LANG")), kb::foldForSearch(reviewed.cell(row, S("SYMPE")).trimmed()),
                reviewed.cell(row, S("NRS")).toLongLong(), reviewed.cell(row, S("NRSOTHER")).toLongLong());
    for (const kb::Language &language : kb::languages) {
        const QString code = S(language.code);
        const QString column = S(language.symColumn).toUpper();
        struct Name {
            long long nrs;
            QString shown;
            QString folded;
        };
        std::vector<Name> names;
        for (const auto &row : arguments.rows()) {
            const QString shown = arguments.cell(row, column).trimmed();
            if (!shown.isEmpty())
                names.push_back(
                    {arguments.cell(row, S("NRS")).toLongLong(), shown, kb::foldForSearch(shown)});
        }
        for (const auto &row : synonyms.rows()) {
            if (synonyms.cell(row, S("LANG")) != code)
                continue;
            const long long nrs = synonyms.cell(row, S("NRS")).toLongLong();
            const QString synonym = synonyms.cell(row, S("SYMPE")).trimmed();
            const QString folded = kb::foldForSearch(synonym);
            // Each synonym is compared with every name of its language, its own argument's
            // excepted, so one synonym can yield several faults.
            for (const Name &other : names)
                if (other.nrs != nrs && holdsWords(folded, other.folded) &&
                    !confirmed.count({code, folded, nrs, other.nrs}))
                    errors.push_back({synonyms.fileName(), row.line,
                                      code + S(" synonym '") + synonym + S("' of argument ") +
                                          QString::number(nrs) + S(" holds the name '") + other.shown +
                                          S("' of argument ") + QString::number(other.nrs) +
                                          S(": give it to the argument it names, or confirm it in "
                                            "reviewedsynonyms.tsv")});
        }
    }
}

} // namespace

std::vector<SourceError> check(const Sources &sources) {
    std::vector<SourceError> errors;
    const std::set<long long> diagnoses = keysOf(sources, S("diagnoses.tsv"), S("NRZ"));
    const std::set<long long> arguments = keysOf(sources, S("arguments.tsv"), S("NRS"));
    for (const FileRule &rule : fileRules())
        checkFile(rule, sources.table(rule.file), diagnoses, arguments, errors);
    checkAssociationPairs(sources.table(S("associations.tsv")), errors);
    // Each parameter listed here must have a row in params.tsv, and each tutor level one in
    // tutor_levels.tsv, compared without case.
    checkRequiredRows(sources.table(S("params.tsv")), S("NAME"),
                      {S("power_lim"), S("nurse_lim"), S("str_str"), S("p_str"), S("com_str"), S("diag_str"),
                       S("sym_str"), S("syno_str"), S("cont_29")},
                      errors);
    checkRequiredRows(sources.table(S("tutor_levels.tsv")), S("CATEG"), {S("Junior"), S("Nurse")}, errors);
    if (errors.empty()) {
        checkRelations(sources, errors);
        checkTeachingRules(sources, errors);
        checkNames(sources, errors);
        checkSynonymsNamingOthers(sources, errors);
    }
    return errors;
}

} // namespace zembro::kbc
