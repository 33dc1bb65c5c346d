/*
 * Wraps one prepared SQLite statement, whose handle is freed by the Finalizer when the Statement
 * dies. The Statement keeps a pointer to its Connection, which passes each bind result to check
 * and supplies the error text. step returns true for a row and false when the statement is done,
 * and throws on any other code. reset lets the same statement run again with fresh bindings.
 */
#include "kb/statement.h"

#include "kb/connection.h"
#include "kb/error.h"

#include <sqlite3.h>

namespace zembro::kb {

void Statement::Finalizer::operator()(sqlite3_stmt *s) const noexcept {
    sqlite3_finalize(s);
}

Statement::Statement(Connection &db, std::string_view sql) : m_db(&db) {
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    // Only the first statement in sql is compiled. Any text after it, left in tail, is ignored.
    db.check(sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, &tail));
    m_stmt.reset(raw);
    // SQLite leaves raw null for text that holds no statement, such as whitespace or a lone
    // comment.
    if (!raw)
        throw Error("empty statement");
}

void Statement::bind(int index, int value) {
    m_db->check(sqlite3_bind_int(m_stmt.get(), index, value));
}
void Statement::bind(int index, long long value) {
    m_db->check(sqlite3_bind_int64(m_stmt.get(), index, value));
}
void Statement::bind(int index, double value) {
    m_db->check(sqlite3_bind_double(m_stmt.get(), index, value));
}
// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may die right after this
// call.
void Statement::bind(int index, std::string_view text) {
    m_db->check(
        sqlite3_bind_text(m_stmt.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}
void Statement::bindBlob(int index, const void *data, int size) {
    m_db->check(sqlite3_bind_blob(m_stmt.get(), index, data, size, SQLITE_TRANSIENT));
}
void Statement::bindNull(int index) {
    m_db->check(sqlite3_bind_null(m_stmt.get(), index));
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The masked code is the primary result code, taken from the extended code that rc can carry.
    // The error is built before the reset, so that the message and codes describe this step.
    const Error error(sqlite3_errmsg(m_db->handle()), rc & 0xff, sqlite3_extended_errcode(m_db->handle()));
    sqlite3_reset(m_stmt.get());
    throw error;
}

void Statement::reset() {
    sqlite3_reset(m_stmt.get());
    // Bindings are cleared as well, so a reused statement starts with every parameter NULL instead
    // of the previous values.
    sqlite3_clear_bindings(m_stmt.get());
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt.get());
}
bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL;
}
int Statement::columnInt(int column) const {
    return sqlite3_column_int(m_stmt.get(), column);
}
long long Statement::columnInt64(int column) const {
    return sqlite3_column_int64(m_stmt.get(), column);
}
double Statement::columnDouble(int column) const {
    return sqlite3_column_double(m_stmt.get(), column);
}
std::string Statement::columnText(int column) const {
    // SQLite returns a null pointer for a NULL column, which comes back here as an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt.get(), column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt.get(), column)))
                : std::string();
}

QString Statement::columnString(int column) const {
    return QString::fromStdString(columnText(column));
}

} // namespace zembro::kb
