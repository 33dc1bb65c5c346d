/*
 * Generates a complete, reproducible set of tab-separated knowledge-base source files from a
 * SyntheticShape, then hands them to the ordinary compiler. writeSyntheticSources checks the shape
 * and copies three text files from a real knowledge folder. It then picks the ordinary argument
 * numbers and draws the diagnoses, arguments, associations and relation files from one Draw, in
 * that fixed order. Each file therefore continues the random sequence where the previous one
 * stopped. The files are written with QSaveFile, and any source file named by fileRules() but not
 * generated here is removed. compileSyntheticKnowledgeBase writes the sources into outDir/sources
 * and compiles that folder.
 */
#include "kbc/synthetic.h"

#include "kb/sqltext.h"

#include "kbc/sources.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace zembro::kbc {

namespace {

using kb::S;

// Uniform draws made from the engine's raw output: the standard fixes the sequence of
// mt19937 but not that of its distributions, so this keeps the base identical everywhere.
class Draw {
public:
    // The engine is seeded once. Every file drawn afterwards continues the same sequence, so one
    // seed gives the same numbers in the same calls.
    explicit Draw(std::uint32_t seed) : m_engine(seed) {}

    // 0 .. n-1, rejecting the top remainder so that no value is favoured.
    std::uint32_t below(std::uint32_t n) {
        // For n = 3, span % 3 is 1, so limit is 4294967295 and only the raw value 4294967295 is
        // drawn again. Each of 0, 1 and 2 then covers exactly 1431655765 raw values. n must be at
        // least 1, which every caller here ensures.
        const std::uint64_t span = std::uint64_t(1) << 32;
        const std::uint64_t limit = span - span % n;
        for (;;) {
            // The result type of mt19937 may be wider than 32 bits; the cast keeps the 32 bits the
            // engine produces, matching the span above.
            const std::uint64_t x = static_cast<std::uint32_t>(m_engine());
            if (x < limit)
                return static_cast<std::uint32_t>(x % n);
        }
    }
    // Inclusive at both ends: between(10, 1000) asks below(991) and returns 10 .. 1000. hi must
    // not be below lo.
    int between(int lo, int hi) {
        return lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo + 1)));
    }
    // True with probability 1/n: oneIn(20) is true for one of 20 equally likely values.
    bool oneIn(int n) { return below(static_cast<std::uint32_t>(n)) == 0; }

private:
    std::mt19937 m_engine;
};

// units / 10^places as a shortest decimal, computed in whole numbers so no rounding can differ.
QByteArray decimal(long long units, int places) {
    // decimal(12345, 7): scale is 10^7, the whole part is "0", the fraction "12345" is padded to
    // "0012345", and the result is "0.0012345". decimal(100, 2) pads "0" to "00", chops it to
    // nothing and returns "1". Callers pass only non-negative units.
    long long scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    QByteArray text = QByteArray::number(units / scale);
    QByteArray fraction = QByteArray::number(units % scale).rightJustified(places, '0');
    while (fraction.endsWith('0'))
        fraction.chop(1);
    return fraction.isEmpty() ? text : text + '.' + fraction;
}

// Cells are joined as they are, with no escaping, so no generated cell may hold a tab or a line
// break.
void line(QByteArray &out, const QByteArrayList &cells) {
    out += cells.join('\t');
    out += '\n';
}

// numbered("Diagnosis", 7, 4) gives "Diagnosis 0007". One width per file keeps all numbered names
// the same length.
QByteArray numbered(const char *word, int number, int width) {
    return QByteArray(word) + ' ' + QByteArray::number(number).rightJustified(width, '0');
}

// Digit count of a non-negative number: digits(0) is 1 and digits(12345) is 5.
int digits(long long n) {
    int count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

constexpr int regionCount = 5; // AFRICA ASIA AMERICA TRAVEL GP, after COSMO

// The same word in the eight languages (EN IT DU GE FR PO SP INDO), so that names differ per language.
const std::array<const char *, 8> diagnosisWord{"Diagnosis",  "Diagnosi",    "Diagnose",    "Diagnose",
                                                "Diagnostic", "Diagnóstico", "Diagnóstico", "Diagnosa"};
const std::array<const char *, 8> findingWord{"Finding", "Reperto", "Bevinding", "Befund",
                                              "Signe",   "Achado",  "Hallazgo",  "Temuan"};

// ttype goes straight into the TTYPE column, and baseRate into each of the five COMUNE_ columns of
// the arguments file.
struct FixedArgument {
    int nrs;
    int ttype;
    const char *baseRate; // the same in every region
    std::array<const char *, 8> names;
};

// The arguments whose numbers the program relies on.
const std::array<FixedArgument, syntheticFixedArguments> fixedArguments{{
    {136,
     0,
     "0.3",
     {"Adult man", "Uomo adulto", "Volwassen man", "Erwachsener Mann", "Homme adulte", "Homem adulto",
      "Hombre adulto", "Laki-laki dewasa"}},
    {81,
     0,
     "0.3",
     {"Adult woman", "Donna adulta", "Volwassen vrouw", "Erwachsene Frau", "Femme adulte", "Mulher adulta",
      "Mujer adulta", "Perempuan dewasa"}},
    {98, 0, "0.25", {"Child", "Bambino", "Kind", "Kind", "Enfant", "Criança", "Niño", "Anak"}},
    {110,
     0,
     "0.15",
     {"Baby", "Lattante", "Zuigeling", "Säugling", "Nourrisson", "Lactente", "Lactante", "Bayi"}},
    {112,
     1,
     "0.2",
     {"Subacute course", "Decorso subacuto", "Subacuut beloop", "Subakuter Verlauf", "Évolution subaiguë",
      "Evolução subaguda", "Curso subagudo", "Perjalanan subakut"}},
    {104,
     1,
     "0.1",
     {"Recurrent course", "Decorso ricorrente", "Recidiverend beloop", "Rezidivierender Verlauf",
      "Évolution récidivante", "Evolução recorrente", "Curso recurrente", "Perjalanan berulang"}},
    {8,
     1,
     "0.15",
     {"Chronic course", "Decorso cronico", "Chronisch beloop", "Chronischer Verlauf", "Évolution chronique",
      "Evolução crônica", "Curso crónico", "Perjalanan kronis"}},
    {3000,
     4,
     "0",
     {"Normal / negative", "Normale / negativo", "Normaal / negatief", "Normal / negativ", "Normal / négatif",
      "Normal / negativo", "Normal / negativo", "Normal / negatif"}},
}};
// These numbers must match the patient-kind and course entries of fixedArguments, because
// associationsFile gives every diagnosis rows against them.
const std::array<int, 4> patientKinds{136, 81, 98, 110};
const std::array<int, 3> courses{112, 104, 8};

// Ordinary arguments never get 2000..2099 or a fixed argument's number. Since ordinary numbering
// starts at 9, a large base skips 81, 98, 104, 110, 112, 136, the whole 2000 block and 3000.
bool isReserved(int nrs) {
    if (nrs >= 2000 && nrs <= 2099)
        return true;
    return std::any_of(fixedArguments.begin(), fixedArguments.end(),
                       [&](const FixedArgument &a) { return a.nrs == nrs; });
}

// Cells must follow the header line: NRZ, the eight names, P_COSMO, the five regions, CUTOFF and
// the two startup flags.
QByteArray diagnosesFile(Draw &draw, const SyntheticShape &shape, const QByteArray &comment) {
    QByteArray out = comment;
    line(out, {"NRZ", "ZIEKE", "ZIEKI", "ZIEKN", "ZIEKD", "ZIEKF", "ZIEKP", "ZIEKS", "ZIEKINDO", "P_COSMO",
               "P_AFRICA", "P_ASIA", "P_AMERICA", "P_TRAVEL", "P_GP", "CUTOFF", "STARTUP", "STARTUP_GP"});
    // Names are zero-padded to at least four digits; 25000 diagnoses give width 5 and "Diagnosis
    // 00001".
    const int width = std::max(4, digits(shape.diagnoses));
    for (int nrz = 1; nrz <= shape.diagnoses; ++nrz) {
        QByteArrayList cells{QByteArray::number(nrz)};
        for (const char *word : diagnosisWord)
            cells << numbered(word, nrz, width);
        // Squared draw: many rare diseases and few common ones, 0.00001 .. 0.1.
        const int root = draw.between(10, 1000);
        // root 10..1000 squared gives 100..1000000 units of 10^-7, written as 0.00001..0.1.
        // Squaring makes small values far more likely than large ones.
        const long long cosmo = static_cast<long long>(root) * root;
        cells << decimal(cosmo, 7);
        long long weight = 0; // after the loop: that of GP, the last region
        for (int r = 0; r < regionCount; ++r) {
            // On average one region in 20 gets weight 0. Otherwise the cosmopolitan weight is
            // scaled by 20%..300%, with at least 1 unit: cosmo 400 with factor 150 gives 600,
            // written 0.00006.
            weight = draw.oneIn(20) ? 0 : std::max(1LL, cosmo * draw.between(20, 300) / 100);
            cells << decimal(weight, 7);
        }
        // Not offered as consultation cases: a benchmark base need not meet the case-start rule.
        cells << decimal(draw.between(80, 95), 2) << "0"
              << "0";
        line(out, cells);
    }
    return out;
}

// The fixed rows draw nothing, so this file's draws begin with the first ordinary argument.
QByteArray argumentsFile(Draw &draw, const std::vector<int> &ordinary, const QByteArray &comment) {
    QByteArray out = comment;
    line(out, {"NRS",           "SYMPE",    "SYMPI",    "SYMPN",         "SYMPD",       "SYMPF",
               "SYMPP",         "SYMPS",    "SYMPINDO", "TTYPE",         "STARTUP",     "ALARM",
               "BITMAP",        "EXPAND",   "COST",     "P_COSMO",       "P_AFRICA",    "P_ASIA",
               "P_AMERICA",     "P_TRAVEL", "P_GP",     "COMUNE_AFRICA", "COMUNE_ASIA", "COMUNE_AMERICA",
               "COMUNE_TRAVEL", "COMUNE_GP"});
    // Six "1" cells fill P_COSMO and the five P_ region columns for every argument.
    const QByteArrayList everywhere(6, "1");
    for (const FixedArgument &a : fixedArguments) {
        QByteArrayList cells{QByteArray::number(a.nrs)};
        for (const char *name : a.names)
            cells << name;
        // After TTYPE, the five zeros fill STARTUP, ALARM, BITMAP, EXPAND and COST. The base rate
        // then repeats across the five COMUNE_ columns.
        cells << QByteArray::number(a.ttype) << "0"
              << "0"
              << "0"
              << "0"
              << "0" << everywhere << QByteArrayList(regionCount, a.baseRate);
        line(out, cells);
    }
    // ordinary is ascending, so its last entry is the widest number. An empty list falls back to
    // digits(0), giving width 4.
    const int width = std::max(4, digits(ordinary.empty() ? 0 : ordinary.back()));
    for (int nrs : ordinary) {
        QByteArrayList cells{QByteArray::number(nrs)};
        for (const char *word : findingWord)
            cells << numbered(word, nrs, width);
        // History most often, imaging least; asking costs more the more technical it is.
        const int roll = draw.between(0, 9);
        // roll 0..3 gives 2 (four in ten), 4..6 gives 3, 7..8 gives 4, and 9 gives 5 (one in ten).
        const int ttype = roll < 4 ? 2 : roll < 7 ? 3 : roll < 9 ? 4 : 5;
        // Only types 4 and 5 draw their cost, and only type 2 draws the start flag below. Changing
        // either condition shifts every later draw, and so every later row and file.
        const int cost = ttype == 2   ? 1
                         : ttype == 3 ? 2
                         : ttype == 4 ? draw.between(5, 15)
                                      : draw.between(10, 30);
        // About one in four type-2 findings get -1 in STARTUP; all others get 0.
        const bool startArgument = ttype == 2 && draw.oneIn(4);
        cells << QByteArray::number(ttype) << (startArgument ? "-1" : "0") << "0"
              << "0"
              << "0" << QByteArray::number(cost) << everywhere;
        // Per region the base is scaled by 50%..150% and clamped to 10..200 thousandths. Base 180
        // with factor 140 gives 252, clamped to 200 and written "0.2".
        const int base = draw.between(10, 200); // 0.01 .. 0.2, varied a little per region
        for (int r = 0; r < regionCount; ++r)
            cells << decimal(std::clamp(base * draw.between(50, 150) / 100, 10, 200), 3);
        line(out, cells);
    }
    return out;
}

// Ordered by diagnosis, then argument. The generated pairs are all distinct, so the sort has no
// ties and its order is fixed even though std::sort is not stable.
struct Association {
    int nrz;
    int nrs;
    int sens; // hundredths
    bool operator<(const Association &o) const { return std::tie(nrz, nrs) < std::tie(o.nrz, o.nrs); }
};

QByteArray associationsFile(Draw &draw, const SyntheticShape &shape, const std::vector<int> &ordinary,
                            const QByteArray &comment) {
    std::vector<Association> rows;
    // Room for k rows per ordinary argument, plus up to six per diagnosis: four patient kinds and
    // one or two courses.
    rows.reserve(ordinary.size() * static_cast<size_t>(shape.associationsPerArgument) + shape.diagnoses * 6);
    // A partial shuffle of the diagnoses per argument picks distinct ones; the pool stays a
    // permutation, so it need not be reset between arguments.
    std::vector<int> pool(static_cast<size_t>(shape.diagnoses));
    // The pool starts as 1..diagnoses.
    for (int i = 0; i < shape.diagnoses; ++i)
        pool[static_cast<size_t>(i)] = i + 1;
    const auto n = static_cast<std::uint32_t>(shape.diagnoses);
    for (int nrs : ordinary)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(shape.associationsPerArgument); ++i) {
            // One step of a partial Fisher–Yates shuffle: pool[i] swaps with a uniform pick from
            // pool[i..n-1], so pool[0..k-1] are k distinct diagnoses. Because i < k ≤ diagnoses, n
            // - i is at least 1.
            std::swap(pool[i], pool[i + draw.below(n - i)]);
            rows.push_back({pool[i], nrs, draw.between(5, 95)});
        }
    for (int nrz = 1; nrz <= shape.diagnoses; ++nrz) {
        for (int kind : patientKinds)
            rows.push_back({nrz, kind, draw.between(5, 60)});
        // Every diagnosis gets one course, and one in three also gets a second. The second course
        // is one or two steps on from the first, modulo three: first 2 with below(2) = 1 gives (2
        // + 2) % 3 = 1, so it never repeats the first.
        const std::uint32_t first = draw.below(static_cast<std::uint32_t>(courses.size()));
        rows.push_back({nrz, courses[first], draw.between(20, 80)});
        if (draw.oneIn(3))
            rows.push_back(
                {nrz, courses[(first + 1 + draw.below(2)) % courses.size()], draw.between(20, 80)});
    }
    // Sorting puts the file in NRZ, then NRS order, whatever the draw order was.
    std::sort(rows.begin(), rows.end());

    QByteArray out = comment;
    // Powers stay empty: the compiler computes them as for the real sources.
    line(out, {"NRZ", "NRS", "SENS", "TRAVEL", "GP", "AFRICA_PC", "AFRICA_PE", "ASIA_PC", "ASIA_PE",
               "AMERICA_PC", "AMERICA_PE", "TRAVEL_PC", "TRAVEL_PE", "GP_PC", "GP_PE"});
    // Each row writes three cells against a fifteen-column header. TsvTable::read pads the
    // left-off cells as empty, and writeDefaults later fills TRAVEL, GP and the powers.
    for (const Association &a : rows)
        line(out, {QByteArray::number(a.nrz), QByteArray::number(a.nrs), decimal(a.sens, 2)});
    return out;
}

// A few relations between ordinary arguments, one pair per 50 arguments and file. No pair is
// in two files, and each points from the lower to the higher argument, so that implications
// never form a cycle.
std::vector<QByteArray> relationFiles(Draw &draw, const std::vector<int> &ordinary,
                                      const QByteArray &comment) {
    const std::array<const char *, 3> headers{"NRS\tNRSEXCLUDE", "NRS\tNRSIMPLIES", "NRS\tNRSMAYCAUSE"};
    // perFile is size/50, rounded down: 120 ordinary arguments give 2 pairs per file, and fewer
    // than 100 give none.
    const size_t perFile = ordinary.size() >= 2 ? ordinary.size() / 50 : 0;
    // One set across all three files keeps every pair out of more than one file.
    std::set<std::pair<std::uint32_t, std::uint32_t>> used;
    std::vector<QByteArray> files;
    const auto n = static_cast<std::uint32_t>(ordinary.size());
    for (const char *header : headers) {
        QByteArray out = comment + header + '\n';
        size_t written = 0;
        // Drawing stops after perFile*100 attempts, so a file may hold fewer pairs when few unused
        // ones remain.
        for (size_t attempt = 0; written < perFile && attempt < perFile * 100; ++attempt) {
            std::uint32_t a = draw.below(n), b = draw.below(n);
            if (a == b)
                continue;
            // These are indices into an ascending list, so a < b also puts the lower argument
            // number first.
            if (a > b)
                std::swap(a, b);
            if (!used.insert({a, b}).second)
                continue;
            line(out, {QByteArray::number(ordinary[a]), QByteArray::number(ordinary[b])});
            ++written;
        }
        // The result always has three entries, in header order, which the caller reads as
        // excludes, implies and maycause.
        files.push_back(out);
    }
    return files;
}

// QSaveFile replaces the target only on commit. A fault returns a message; an empty result means
// success.
QString writeFile(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return S("cannot write ") + path + S(": ") + file.errorString();
    return {};
}

} // namespace

QString writeSyntheticSources(const SyntheticShape &shape, const QString &textsFrom,
                              const QString &sourceDir) {
    // The shape is bounded before anything is read or written.
    constexpr int limit = 1000000;
    if (shape.diagnoses < 1 || shape.diagnoses > limit)
        return S("the number of diagnoses must be 1..") + QString::number(limit);
    if (shape.arguments < syntheticFixedArguments || shape.arguments > limit)
        return S("the number of arguments must be ") + QString::number(syntheticFixedArguments) + S("..") +
               QString::number(limit) + S(" (it includes the fixed arguments)");
    // Every ordinary argument needs a diagnosis, and its diagnoses are distinct.
    if (shape.associationsPerArgument < 1 || shape.associationsPerArgument > shape.diagnoses)
        return S("the associations per argument must be 1..") + QString::number(shape.diagnoses) +
               S(" (distinct diagnoses)");

    std::map<QString, QByteArray> files;
    // All three copied files are read before any file is written, so an unreadable textsFrom
    // leaves sourceDir untouched.
    for (const char *name : {"texts.tsv", "params.tsv", "tutor_levels.tsv"}) {
        QFile real(QDir(textsFrom).filePath(S(name)));
        if (!real.open(QIODevice::ReadOnly))
            return S("cannot read ") + real.fileName() + S(": ") + real.errorString();
        files[S(name)] = real.readAll();
    }

    std::vector<int> ordinary;
    ordinary.reserve(static_cast<size_t>(shape.arguments - syntheticFixedArguments));
    // Counts up from 9, skipping reserved numbers, until arguments minus the fixed ones are
    // collected.
    for (int nrs = 9; static_cast<int>(ordinary.size()) < shape.arguments - syntheticFixedArguments; ++nrs)
        if (!isReserved(nrs))
            ordinary.push_back(nrs);

    // The comment line starts with '#', which TsvTable::read skips, so it can head every file.
    const QByteArray comment =
        "# Synthetic knowledge base: seed " + QByteArray::number(shape.seed) + ", " +
        QByteArray::number(shape.diagnoses) + " diagnoses, " + QByteArray::number(shape.arguments) +
        " arguments, " + QByteArray::number(shape.associationsPerArgument) + " associations per argument.\n";
    // The draws follow a fixed order: diagnoses, arguments, associations, relations.
    Draw draw(shape.seed);
    files[S("diagnoses.tsv")] = diagnosesFile(draw, shape, comment);
    files[S("arguments.tsv")] = argumentsFile(draw, ordinary, comment);
    files[S("associations.tsv")] = associationsFile(draw, shape, ordinary, comment);
    const std::vector<QByteArray> relations = relationFiles(draw, ordinary, comment);
    files[S("excludes.tsv")] = relations[0];
    files[S("implies.tsv")] = relations[1];
    files[S("maycause.tsv")] = relations[2];
    // Every argument is found under its own name; the file is required, so it comes with none.
    files[S("synonyms.tsv")] = comment + "LANG\tNRS\tSYMPE\n";

    if (!QDir().mkpath(sourceDir))
        return S("cannot create ") + sourceDir;
    // Files are written in name order. A fault stops at that file, leaving the ones before it
    // written.
    for (const auto &[name, content] : files)
        if (const QString fault = writeFile(QDir(sourceDir).filePath(name), content); !fault.isEmpty())
            return fault;
    // Source files left from anything else in this folder would change the base.
    for (const FileRule &rule : fileRules())
        if (!files.count(rule.file))
            QFile::remove(QDir(sourceDir).filePath(rule.file));
    return {};
}

CompileResult compileSyntheticKnowledgeBase(const SyntheticShape &shape, const QString &textsFrom,
                                            const QString &outDir) {
    // The sources stay under outDir/sources, beside the compiled files.
    const QString sourceDir = QDir(outDir).filePath(S("sources"));
    CompileResult result;
    result.failure = writeSyntheticSources(shape, textsFrom, sourceDir);
    // A write fault returns before compiling, with the failure set and no source errors.
    if (!result.failure.isEmpty())
        return result;
    return compileKnowledgeBase(sourceDir, outDir);
}

} // namespace zembro::kbc
