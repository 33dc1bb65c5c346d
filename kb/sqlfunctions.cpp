/*
 * Adds scalar SQL functions to an SQLite connection. LGODD and LG10 are logarithms, PRCNT maps
 * log-odds back to a probability, and UPPER, LOWER and FOLD work on Unicode text through Qt. Each
 * function takes one argument and returns NULL for a NULL argument. registerSqlFunctions throws
 * Error if SQLite refuses a registration.
 */
#include "kb/sqlfunctions.h"

#include "kb/error.h"
#include "kb/textfold.h"

#include <QString>

#include <cmath>
#include <sqlite3.h>

namespace zembro::kb {
namespace {

// Returns false when the argument is NULL: the function then yields NULL, as SQL does.
bool numericArg(sqlite3_context *ctx, sqlite3_value *value, double &out) {
    // The NULL result is set here, so the caller only has to return when this gives false.
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return false;
    }
    out = sqlite3_value_double(value);
    return true;
}

void lgodd(sqlite3_context *ctx, int, sqlite3_value **argv) {
    double p = 0;
    if (!numericArg(ctx, argv[0], p))
        return;
    // Written as a negation so that NaN fails the check too, along with 0, 1 and anything outside
    // that range.
    if (!(p > 0.0 && p < 1.0)) {
        sqlite3_result_error(ctx, "LGODD: probability must lie strictly between 0 and 1", -1);
        return;
    }
    // This gives log-odds in base 10: p = 0.5 gives 0, and p = 0.9 gives log10(9) ≈ 0.954.
    sqlite3_result_double(ctx, std::log10(p / (1.0 - p)));
}

void prcntFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    double x = 0;
    if (!numericArg(ctx, argv[0], x))
        return;
    sqlite3_result_double(ctx, prcnt(x));
}

void lg10(sqlite3_context *ctx, int, sqlite3_value **argv) {
    double x = 0;
    if (!numericArg(ctx, argv[0], x))
        return;
    // The negated test also sends NaN to the error branch.
    if (!(x > 0.0)) {
        sqlite3_result_error(ctx, "LG10: argument must be greater than 0", -1);
        return;
    }
    sqlite3_result_double(ctx, std::log10(x));
}

template <bool Upper> void changeCase(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text is read before its byte count, as SQLite requires for the count to match that text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QString value = QString::fromUtf8(text, sqlite3_value_bytes(argv[0]));
    const QByteArray result = (Upper ? value.toUpper() : value.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the result, because the QByteArray is destroyed when the
    // function returns.
    sqlite3_result_text(ctx, result.constData(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
}

// FOLD(name): the name as the quick search compares it, upper case without accents.
void fold(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray result = foldForSearch(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, result.constData(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
}

void add(sqlite3 *db, const char *name, void (*fn)(sqlite3_context *, int, sqlite3_value **)) {
    // Registering under a built-in name such as UPPER replaces SQLite's ASCII-only version for
    // one-argument calls. SQLITE_DETERMINISTIC allows these functions to be used in indexes and
    // constant folding.
    const int rc = sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Error(std::string("cannot register SQL function ") + name, rc);
}

} // namespace

// This is the inverse of LGODD: prcnt(1) = 1/(1 + 0.1) ≈ 0.909. For x = -400, pow underflows to 0
// and the result is 0 rather than inf/inf.
double prcnt(double x) {
    // Written so that neither branch overflows for large |x|.
    return x >= 0 ? 1.0 / (1.0 + std::pow(10.0, -x)) : std::pow(10.0, x) / (1.0 + std::pow(10.0, x));
}

void registerSqlFunctions(sqlite3 *db) {
    add(db, "LGODD", lgodd);
    add(db, "PRCNT", prcntFunction);
    add(db, "LG10", lg10);
    add(db, "UPPER", changeCase<true>);
    add(db, "LOWER", changeCase<false>);
    add(db, "FOLD", fold);
}

} // namespace zembro::kb
