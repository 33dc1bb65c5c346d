#include "engine/steparithmetic.h"

#include "kb/sqlfunctions.h"
#include "kb/sqltext.h"

#include <algorithm>
#include <cmath>

namespace zembro::engine {

namespace {

// Guards where the formulas would divide by zero; see the notes at their use.
constexpr double probabilityCeiling = 1e-12; // smallest 1 - p the false-positive estimate divides by
constexpr double sensitivityCap = 0.9999;    // largest sensitivity in a negative likelihood ratio
// The repeated tests' own sensitivity counts for these diagnoses: falciparum and severe malaria.
constexpr long long repeatedTestDiagnoses[] = {58, 60};

// The database's arithmetic: an operation with NULL, a division by zero and a result that is
// not a number give NULL.
using V = SqlValue;
V number(double r) {
    return std::isnan(r) ? V() : V(r);
}
V operator+(V a, V b) {
    return a && b ? number(*a + *b) : V();
}
V operator-(V a, V b) {
    return a && b ? number(*a - *b) : V();
}
V operator*(V a, V b) {
    return a && b ? number(*a * *b) : V();
}
V operator/(V a, V b) {
    return a && b && *b != 0 ? number(*a / *b) : V();
}
bool above(V a, double b) {
    return a && *a > b;
}
bool atMost(V a, double b) {
    return a && *a <= b;
}
// max() and min() of two values: NULL when either is; max keeps the first of equals, min the second.
V larger(V a, V b) {
    return a && b ? (*a < *b ? b : a) : V();
}
V smaller(V a, V b) {
    return a && b ? (*a >= *b ? b : a) : V();
}
V prcnt(V x) {
    return x ? V(kb::prcnt(*x)) : V();
}

// LG10 over the rows a statement updates (argument nullopt: the row is left as it is; an empty
// value is NULL). A value that is not positive fails the whole statement before any row changes.
bool lg10Rows(std::vector<StepRow> &rows, const std::function<std::optional<V>(const StepRow &)> &argument,
              const std::function<void(StepRow &, V)> &apply) {
    std::vector<std::optional<V>> results(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<V> x = argument(rows[i]);
        if (!x)
            continue;
        if (*x && !(**x > 0.0))
            return false;
        results[i] = *x ? V(std::log10(**x)) : V();
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (results[i])
            apply(rows[i], *results[i]);
    return true;
}

QString S(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

std::vector<StepRow> stepRows(const std::vector<CaseRow> &caseRows,
                              const std::unordered_map<long long, std::vector<SqlValue>> &links) {
    std::vector<StepRow> rows;
    rows.reserve(caseRows.size());
    for (size_t i = 0; i < caseRows.size(); ++i) {
        StepRow row;
        row.caseRow = i;
        row.nrz = caseRows[i].nrz;
        row.old = caseRows[i].old;
        row.ratio = caseRows[i].ratio;
        // The work columns start as copies of the ratio column.
        row.falsePositive = row.factor = row.ratio;
        row.probabilityBefore = prcnt(row.old);
        const auto linked = row.nrz ? links.find(*row.nrz) : links.end();
        if (linked == links.end()) {
            rows.push_back(row);
            continue;
        }
        for (const V &sensitivity : linked->second) {
            row.sensitivity = sensitivity;
            rows.push_back(row);
        }
    }
    return rows;
}

std::optional<QString> computeStep(std::vector<StepRow> &rows, const StepInput &input,
                                   const LiteralReader &literal) {
    const auto real = [&](const QString &text) -> V { return literal(text); };
    const V comune = real(kb::fixed(input.baseRate, 5, 10));

    // Sums as the database takes them: in the rows' order, NULLs left out.
    double p1 = 0, sompr = 0;
    for (const StepRow &row : rows) {
        if (!row.concerned())
            continue;
        if (row.probabilityBefore)
            p1 += *row.probabilityBefore;
        if (const V product = row.probabilityBefore * row.sensitivity)
            sompr += *product;
    }
    const V P1 = real(kb::fixed(p1, 12, 15)), SOMPR = real(kb::fixed(sompr, 5, 10));
    for (StepRow &row : rows)
        row.updated = row.old;

    if (input.alarm)
        for (StepRow &row : rows)
            if (!row.concerned())
                row.updated = -13.0;

    // A diagnosis already certain in double precision (p = 1) would divide by zero; it is
    // divided by a tiny remainder instead, which floors its estimate as any other.
    const V one = 1.0, ceiling = real(QString::number(probabilityCeiling)), floor = real(S("0.00001"));
    for (StepRow &row : rows) {
        if (!row.concerned())
            continue;
        const V estimate = (SOMPR - row.sensitivity * row.probabilityBefore + (one - P1) * comune) /
                           larger(one - row.probabilityBefore, ceiling);
        if (above(estimate, 0))
            row.falsePositive = estimate;
        else if (atMost(estimate, 0))
            row.falsePositive = floor;
    }
    // Beside a near-certain diagnosis the rounding of SOMPR, divided by a tiny 1 - p, can push
    // the estimate to 1 or above, which no probability reaches: the absent update would take
    // the log of a negative number. Such a diagnosis keeps its log-odds (likelihood ratio 1).
    const V sensitivityCeiling = real(QString::number(sensitivityCap));
    for (StepRow &row : rows)
        if (row.concerned() && row.falsePositive && *row.falsePositive >= 1.0)
            row.falsePositive = smaller(row.sensitivity, sensitivityCeiling);

    const QString &OLD = input.oldColumn, &NEW = input.newColumn, &LPN = input.ratioColumn;
    if (input.present) {
        if (!lg10Rows(
                rows,
                [](const StepRow &r) {
                    return r.concerned() ? std::optional<V>(r.sensitivity / r.falsePositive) : std::nullopt;
                },
                [](StepRow &r, V lg) {
                    r.ratio = lg;
                    r.updated = r.old + lg;
                }))
            return S("update myrelated SET ") + LPN + S("= LG10(cont_sens/falsi), ") + NEW + S("=") + OLD +
                   S("+LG10(cont_sens/falsi) where (not cont_sens is null)");
        if (input.mayCauseRatios) {
            // FACTOR holds for a while the ratio that the related argument gave each diagnosis.
            for (StepRow &row : rows) {
                if (!row.nrz)
                    continue;
                if (const auto it = input.mayCauseRatios->find(*row.nrz); it != input.mayCauseRatios->end())
                    row.factor = it->second;
                const bool both = above(row.ratio, 0) && above(row.factor, 0);
                if (both && *row.ratio > *row.factor)
                    row.updated = row.old + row.ratio - row.factor;
                else if (both)
                    row.updated = row.old;
            }
        }
    } else {
        // A finding every case of the diagnosis shows (sensitivity 1) would divide by zero;
        // capped, its absence still lowers the diagnosis by about four decades.
        const QString cap = QString::number(sensitivityCap);
        const V capValue = real(cap);
        if (!lg10Rows(
                rows,
                [&](const StepRow &r) {
                    return r.concerned() ? std::optional<V>((one - r.falsePositive) /
                                                            (one - smaller(r.sensitivity, capValue)))
                                         : std::nullopt;
                },
                [](StepRow &r, V lg) {
                    r.ratio = lg;
                    r.updated = r.old - lg;
                }))
            return S("update myrelated SET ") + LPN + S("= lg10((1-falsi)/(1-min(cont_sens,") + cap +
                   S("))), ") + NEW + S("=") + OLD + S("-lg10((1-falsi)/(1-min(cont_sens,") + cap +
                   S("))) where (not cont_sens is null)");
        if (const char *sens = input.repeatedTestSensitivity) {
            const V rest = one - real(S(sens));
            const auto repeatedFor = [](const StepRow &r) {
                return r.nrz && std::find(std::begin(repeatedTestDiagnoses), std::end(repeatedTestDiagnoses),
                                          *r.nrz) != std::end(repeatedTestDiagnoses);
            };
            if (!lg10Rows(
                    rows,
                    [&](const StepRow &r) {
                        return r.concerned() && repeatedFor(r)
                                   ? std::optional<V>((one - r.falsePositive) / rest)
                                   : std::nullopt;
                    },
                    [](StepRow &r, V lg) {
                        r.ratio = lg;
                        r.updated = r.old - lg;
                    }))
                return S("update myrelated SET ") + LPN + S("= lg10((1-falsi)/(1-") + S(sens) + S(")), ") +
                       NEW + S("=") + OLD + S("-lg10((1-falsi)/(1-") + S(sens) +
                       S(")) where ((not cont_sens is null) AND (NRZ=58 OR NRZ=60))");
        }
    }

    double p2 = 0;
    for (StepRow &row : rows) {
        row.probabilityAfter = prcnt(row.updated);
        if (row.concerned() && row.probabilityAfter)
            p2 += *row.probabilityAfter;
    }
    // When the concerned diagnoses held all probability (P1 = 1) the others keep theirs.
    const float factor = 1.0 - p1 > 0 ? static_cast<float>((1.0 - p2) / (1.0 - p1)) : 1.0f;
    const V FACTOR = real(kb::fixed(factor, 12, 15));
    // A diagnosis the finding does not concern is rescaled by FACTOR; where its rescaled
    // probability would reach 1 the odds turn negative and would floor a near-certain
    // diagnosis, so it keeps its log-odds (its conditional odds stay NULL, NEW stays OLD).
    const double bottom = std::log10(literal(S("0.0000000000001")));
    for (StepRow &row : rows) {
        row.factor = FACTOR;
        const V q = row.probabilityAfter * FACTOR;
        row.conditionalOdds = q && *q < 1 ? q / (one - q) : V();
        if (row.concerned())
            continue;
        if (above(row.conditionalOdds, 0))
            row.updated = std::log10(*row.conditionalOdds);
        else if (atMost(row.conditionalOdds, 0))
            row.updated = bottom;
    }
    return std::nullopt;
}

Powers powersOf(const ArgumentLinks &argument, int nrz) {
    // The sums in the links' order, held in single precision as the powers' inputs are.
    double sumPrev = 0, sumPrevSens = 0;
    const ArgumentLinks::Link *own = nullptr;
    for (const ArgumentLinks::Link &link : argument.links) {
        if (link.prev)
            sumPrev += *link.prev;
        if (link.prevSens)
            sumPrevSens += *link.prevSens;
        if (!own && link.nrz == nrz)
            own = &link;
    }
    const float p1 = static_cast<float>(sumPrev);
    const float sompr = static_cast<float>(sumPrevSens);
    const float comune = static_cast<float>(argument.baseRate);
    const float prev = own && own->prev ? static_cast<float>(*own->prev) : 0.0f;
    const float s = own && own->sens ? static_cast<float>(*own->sens) : 0.0f;

    // As in the update: a certain diagnosis and a sensitivity of 1 are kept off the poles.
    const double rest = std::max(1.0 - double(prev), 1e-7);
    float l = static_cast<float>((double(sompr) - double(prev) * s + (1.0 - double(p1)) * comune) / rest);
    if (l == 0.0f)
        l = 1e-9f;
    Powers powers;
    powers.prev = prev;
    powers.pw_plus = double(s) / l;
    powers.pw_min = (1.0 - double(l)) / std::max(1.0 - double(s), 1.0 - sensitivityCap);
    return powers;
}

char powerClassDigit(double power) {
    const double t = std::trunc(power);
    if (t < 1)
        return '0';
    if (t < 6)
        return '1';
    if (t < 17)
        return '2';
    if (t < 58)
        return '3';
    return '4';
}

StoredPowers storedPowers(const Powers &powers) {
    StoredPowers stored;
    stored.pc = std::llround(powers.pw_plus);
    stored.pe = std::llround(powers.pw_min);
    stored.prev = std::llround(powers.prev);
    stored.pceRef =
        QString(QLatin1Char(powerClassDigit(powers.pw_plus))) + QLatin1Char(powerClassDigit(powers.pw_min));
    return stored;
}

} // namespace zembro::engine
