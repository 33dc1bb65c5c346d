#pragma once
// The arithmetic of a step and of a pair's powers over plain rows: no database inside. The
// engine reads the rows, calls these and writes the results back. Every rounding, NULL and
// order of summation is that of the statements the engine once ran, so the numbers are the
// same to the last bit (the library is built with -ffp-contract=off).
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zembro::engine {

// A value as the database's arithmetic has it: empty for NULL.
using SqlValue = std::optional<double>;

// The number the database reads from a literal's text. Its reading of long decimals need not
// be the C library's, so the engine passes the database's own; tests may pass strtod.
using LiteralReader = std::function<double(const QString &text)>;

// One row of a step: a diagnosis of the case (one row per link of the argument to it) with the
// values of its row in PROBABILITA that the step reads and writes.
struct StepRow {
    size_t caseRow = 0; // in the engine's copy of the case
    std::optional<long long> nrz;
    SqlValue old;     // log-odds before the step (PRO<n>)
    SqlValue ratio;   // log likelihood ratio of the step (LP<n+1>)
    SqlValue updated; // log-odds after the step (PRO<n+1>)
    SqlValue sensitivity, probabilityBefore, falsePositive, factor, probabilityAfter, conditionalOdds;
    // Whether the argument is linked to the diagnosis.
    bool concerned() const { return sensitivity.has_value(); }
};

// A row of the case as the engine holds it: the diagnosis and its PRO<n> and LP<n+1>.
struct CaseRow {
    std::optional<long long> nrz;
    SqlValue old, ratio;
};

// The rows of a step: every case row once per link to its diagnosis (in the links' order),
// once with no sensitivity when it has none.
std::vector<StepRow> stepRows(const std::vector<CaseRow> &caseRows,
                              const std::unordered_map<long long, std::vector<SqlValue>> &links);

struct StepInput {
    bool present = true;
    // An alarm argument confines the differential: every diagnosis it does not concern drops.
    bool alarm = false;
    double baseRate = 0; // COMUNE of the argument
    // A present argument that may cause this one, or be caused by it, was entered before: the
    // ratios it gave, by NRZ. Only the excess of the stronger ratio then counts.
    const std::unordered_map<long long, SqlValue> *mayCauseRatios = nullptr;
    // A repeated negative test (thick smear, antigen): its own sensitivity for the malarias.
    const char *repeatedTestSensitivity = nullptr;
    // Column names, for the text of a statement that would have failed.
    QString oldColumn, newColumn, ratioColumn;
};

// Computes the step on the rows: updated and ratio for every row. Empty when it held;
// otherwise the text of the statement that would have failed (a logarithm of a value that is
// not positive), with the rows partly computed.
std::optional<QString> computeStep(std::vector<StepRow> &rows, const StepInput &input,
                                   const LiteralReader &literal);

// Current probability and the powers of confirmation and exclusion of one pair.
struct Powers {
    double prev = 0;
    double pw_plus = 0;
    double pw_min = 0;
};

// What the powers of one argument need: its base rate and, for every diagnosis of the case
// linked to it, the current probability and sensitivity, in the order in which the database
// walks the links (the (NRS, NRZ) index), which is the order its sums are taken in.
struct ArgumentLinks {
    double baseRate = 0;
    struct Link {
        int nrz = 0;
        std::optional<double> prev, sens, prevSens;
    };
    std::vector<Link> links;
};

Powers powersOf(const ArgumentLinks &argument, int nrz);

// Class digit of a power, from its value truncated toward zero: bands 1, 6, 17, 58.
char powerClassDigit(double power);

// What POWERTABLE stores of a pair's powers: the integer columns round half away from zero,
// while the class code is taken from the truncated powers.
struct StoredPowers {
    long long pc = 0;
    long long pe = 0;
    long long prev = 0;
    QString pceRef;
};
StoredPowers storedPowers(const Powers &powers);

} // namespace zembro::engine
