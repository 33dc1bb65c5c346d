#pragma once

struct sqlite3;

namespace zembro::kb {

// Registers LGODD, PRCNT, LG10 and Unicode-aware UPPER/LOWER on a connection.
// Domain errors (LGODD(1), LG10(0)) fail the statement instead of yielding NULL.
void registerSqlFunctions(sqlite3 *db);

// PRCNT's arithmetic, for code that computes what a statement would: 10^x / (1 + 10^x).
double prcnt(double x);

} // namespace zembro::kb
