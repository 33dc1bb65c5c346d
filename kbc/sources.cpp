/*
 * Declares what each knowledge-base source file must hold and reads them all from one directory.
 * makeRules builds the FileRule list once. Each rule gives a file name, a target table (empty for
 * the two synonym files) and a flag for whether the file must be present. It also lists column
 * rules: name, kind, a flag, a noun used in messages, and, where given, numeric bounds, a
 * reference kind and a last flag. fileRules caches that list. Sources::read reads one TsvTable per
 * rule, appending problems to the caller's error list.
 */
#include "kbc/sources.h"

#include "kb/sqltext.h"

#include "kb/vocabulary.h"

namespace zembro::kbc {

namespace {

using kb::S;

// nameColumns takes the language by column position, so the i-th column passed gets the i-th name
// here; at most eight columns may be passed.
const char *const languageNames[] = {"English", "Italian",    "Dutch",   "German",
                                     "French",  "Portuguese", "Spanish", "Indonesian"};
// These names build the COMUNE_ columns of arguments.tsv and the _PC/_PE power columns of
// associations.tsv.
const char *const regionNames[] = {"AFRICA", "ASIA", "AMERICA", "TRAVEL", "GP"};

std::vector<ColumnRule> nameColumns(const QStringList &columns, Kind kind, const QString &noun) {
    std::vector<ColumnRule> out;
    for (int i = 0; i < columns.size(); ++i)
        out.push_back({columns[i], kind, true, noun + S(" in ") + S(languageNames[i])});
    return out;
}

void append(std::vector<ColumnRule> &to, const std::vector<ColumnRule> &more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<FileRule> makeRules() {
    // The argument-number rule, with bounds 1..1e9 and a reference to an argument, is reused as-is
    // or copied and renamed by the association, relation, synonym and picture rules.
    const ColumnRule nrs{S("NRS"), Kind::Integer, true, S("argument"), 1, 1e9, Ref::Argument};
    std::vector<FileRule> rules;

    FileRule diagnoses{S("diagnoses.tsv"),
                       S("LINGUEDIAG"),
                       true,
                       {{S("NRZ"), Kind::Integer, true, S("diagnosis number"), 1, 1e9, Ref::None, true}}};
    append(diagnoses.columns, nameColumns({S("ZIEKE"), S("ZIEKI"), S("ZIEKN"), S("ZIEKD"), S("ZIEKF"),
                                           S("ZIEKP"), S("ZIEKS"), S("ZIEKINDO")},
                                          Kind::Name, S("name")));
    // One prior per region plus P_COSMO, each with a lower bound of 0.
    for (const char *p : {"P_COSMO", "P_AFRICA", "P_ASIA", "P_AMERICA", "P_TRAVEL", "P_GP"})
        diagnoses.columns.push_back({S(p), Kind::Real, true, S("prior"), 0});
    diagnoses.columns.push_back({S("CUTOFF"), Kind::Real, true, S("cutoff"), 0, 1});
    diagnoses.columns.push_back({S("STARTUP"), Kind::Integer, false, S("case-selection class")});
    diagnoses.columns.push_back({S("STARTUP_GP"), Kind::Integer, false, S("GP case-selection class")});
    rules.push_back(diagnoses);

    FileRule arguments{S("arguments.tsv"),
                       S("LINGUESYM"),
                       true,
                       {{S("NRS"), Kind::Integer, true, S("argument number"), 1, 1e9, Ref::None, true}}};
    append(arguments.columns, nameColumns({S("SYMPE"), S("SYMPI"), S("SYMPN"), S("SYMPD"), S("SYMPF"),
                                           S("SYMPP"), S("SYMPS"), S("SYMPINDO")},
                                          Kind::Name, S("name")));
    arguments.columns.push_back({S("TTYPE"), Kind::Integer, true, S("category"), 0, 5});
    // Each column's lowercased name serves as its noun, for example "bitmap".
    for (const char *c : {"STARTUP", "ALARM", "BITMAP", "EXPAND"})
        arguments.columns.push_back({S(c), Kind::Integer, false, S(c).toLower()});
    arguments.columns.push_back({S("COST"), Kind::Integer, false, S("cost"), 0});
    for (const char *p : {"P_COSMO", "P_AFRICA", "P_ASIA", "P_AMERICA", "P_TRAVEL", "P_GP"})
        arguments.columns.push_back({S(p), Kind::Real, true, S("region weight"), 0});
    for (const char *r : regionNames)
        arguments.columns.push_back({S("COMUNE_") + S(r), Kind::Real, true, S("base rate"), 0, 1});
    rules.push_back(arguments);

    FileRule associations{S("associations.tsv"),
                          S("ASSOCDATA2"),
                          true,
                          {{S("NRZ"), Kind::Integer, true, S("diagnosis"), 1, 1e9, Ref::Diagnosis},
                           nrs,
                           {S("SENS"), Kind::Real, true, S("sensitivity"), 0, 1},
                           {S("TRAVEL"), Kind::Real, false, S("sensitivity"), 0, 1},
                           {S("GP"), Kind::Real, false, S("sensitivity"), 0, 1}}};
    for (const char *r : regionNames)
        for (const char *side : {"_PC", "_PE"})
            associations.columns.push_back({S(r) + S(side), Kind::Real, false, S("power"), 0});
    rules.push_back(associations);

    FileRule texts{S("texts.tsv"),
                   S("LINGUESTRING"),
                   true,
                   {{S("NUMBER"), Kind::Integer, true, S("text number"), 0, 1e9, Ref::None, true}}};
    // Text columns are named by the language codes in kb::languages, unlike the spelled-out column
    // names used for diagnoses and arguments.
    QStringList codes;
    for (const kb::Language &l : kb::languages)
        codes << S(l.code);
    append(texts.columns, nameColumns(codes, Kind::Message, S("text")));
    texts.columns.push_back({S("SYNONYM"), Kind::Message, false, S("synonym")});
    rules.push_back(texts);

    // A missing relation file would compile into a base without those relations, unnoticed; only
    // expands.tsv may be left out, since a group argument without details is refused anyway.
    const auto relation = [&](const char *file, const char *table, const char *firstName, const char *second,
                              bool required) {
        // Both columns copy the argument rule, so each end of a relation must be a valid argument
        // number; only their names differ.
        ColumnRule first = nrs;
        first.name = S(firstName);
        ColumnRule other = nrs;
        other.name = S(second);
        rules.push_back({S(file), S(table), required, {first, other}});
    };
    relation("excludes.tsv", "EXCLUDES", "NRS", "NRSEXCLUDE", true);
    relation("implies.tsv", "IMPLIES", "NRS", "NRSIMPLIES", true);
    relation("maycause.tsv", "MAYCAUSE", "NRS", "NRSMAYCAUSE", true);
    // expands.tsv is the one relation file that may be missing, and its columns are named NRSEXP
    // and NRSARG.
    relation("expands.tsv", "EXPANDS", "NRSEXP", "NRSARG", false);

    // The two synonym rules name no target table.
    rules.push_back({S("synonyms.tsv"),
                     QString(),
                     true,
                     {{S("LANG"), Kind::LanguageCode, true, S("language")},
                      nrs,
                      {S("SYMPE"), Kind::Name, true, S("synonym")}}});
    ColumnRule other = nrs;
    other.name = S("NRSOTHER");
    rules.push_back({S("reviewedsynonyms.tsv"),
                     QString(),
                     false,
                     {{S("LANG"), Kind::LanguageCode, true, S("language")},
                      nrs,
                      {S("SYMPE"), Kind::Name, true, S("synonym")},
                      other}});
    // Text keys give ±1e300 as bounds so the later reference and flag fields can be set in the
    // initializer.
    rules.push_back({S("params.tsv"),
                     S("PARAMTABLE"),
                     true,
                     {{S("NAME"), Kind::Text, true, S("setting name"), -1e300, 1e300, Ref::None, true},
                      {S("PARAM"), Kind::Real, false, S("value")},
                      {S("PARAM_STR"), Kind::Text, false, S("text value")},
                      {S("PARAM_INT"), Kind::Integer, false, S("integer value")}}});
    rules.push_back({S("tutor_levels.tsv"),
                     S("IMPUTDATABV"),
                     true,
                     {{S("CATEG"), Kind::Text, true, S("user level"), -1e300, 1e300, Ref::None, true},
                      {S("BEF"), Kind::Real, true, S("price factor"), 0}}});

    // The picture tables share these PATH and SUBJECT rules, and picturecheck looks up rows by the
    // same column names.
    const ColumnRule path{S("PATH"), Kind::Text, true, S("picture path")};
    const ColumnRule subject{S("SUBJECT"), Kind::Text, true, S("subject")};
    // Every picture table is optional, so a base may compile without some of them.
    rules.push_back({S("clinicalimage.tsv"),
                     S("CLINICALIMAGE"),
                     false,
                     {nrs,
                      {S("NRZ"), Kind::Integer, true, S("diagnosis"), 1, 1e9, Ref::Diagnosis},
                      {S("CONTINENT"), Kind::Integer, true, S("continent code")},
                      {S("PRESENTIM"), Kind::Integer, true, S("usable flag")},
                      {S("AGE"), Kind::Text, true, S("patient kind")},
                      path}});
    rules.push_back({S("pathimm.tsv"), S("PATHIMM"), false, {nrs, path}});
    rules.push_back({S("menwomchild.tsv"), S("MENWOMCHILD"), false, {nrs, subject, path}});
    rules.push_back({S("rxdifferent.tsv"), S("RXDIFFERENT"), false, {nrs, subject, path}});
    rules.push_back({S("negativpath.tsv"), S("NEGATIVPATH"), false, {nrs, path}});
    // Stool codes are bounded to 0..999 and carry the key-column flag.
    rules.push_back({S("randomstoolnp.tsv"),
                     S("RANDOMSTOOLNP"),
                     false,
                     {{S("NUMEROR"), Kind::Integer, true, S("stool code"), 0, 999, Ref::None, true},
                      {S("NAME"), Kind::Name, true, S("name")},
                      {S("TTYPE"), Kind::Integer, true, S("category"), 0},
                      path}});
    return rules;
}

} // namespace

const std::vector<FileRule> &fileRules() {
    // The function-local static is built on the first call, with initialisation that is
    // thread-safe since C++11; every call returns the same vector.
    static const std::vector<FileRule> rules = makeRules();
    return rules;
}

Sources Sources::read(const QString &dir, std::vector<SourceError> &errors) {
    Sources sources;
    sources.dir = dir;
    for (const FileRule &rule : fileRules())
        sources.tables.emplace(rule.file, TsvTable::read(dir, rule.file, rule.required, errors));
    return sources;
}

} // namespace zembro::kbc
