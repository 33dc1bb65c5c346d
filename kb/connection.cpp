#include "kb/connection.h"

#include "kb/error.h"
#include "kb/sqlfunctions.h"

#include <sqlite3.h>

namespace zembro::kb {

void Connection::Closer::operator()(sqlite3 *db) const noexcept {
    sqlite3_close_v2(db);
}

Connection::Connection(sqlite3 *db, std::string path) : m_db(db), m_path(std::move(path)) {}

Connection Connection::open(const std::string &path, Mode mode) {
    // NOMUTEX leaves the handle unserialised by SQLite, so one connection must not be used from
    // two threads at once.
    int flags =
        (mode == Mode::ExistingReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    // Only Create adds SQLITE_OPEN_CREATE, so an Existing mode on a missing file fails instead of
    // making an empty database.
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Keep the handle before checking: a failed open must still be closed.
    Connection db(raw, path);
    if (rc != SQLITE_OK) {
        // raw stays null only when SQLite could not even allocate a handle.
        const std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
        throw Error(message + ": " + path, rc, raw ? sqlite3_extended_errcode(raw) : rc);
    }
    sqlite3_extended_result_codes(raw, 1);
    // Waits up to 2000 ms on a lock held elsewhere before a statement fails with SQLITE_BUSY.
    sqlite3_busy_timeout(raw, 2000);
    registerSqlFunctions(raw);
    // A case rewrites its whole probability table at every step: keep it and its work tables
    // in memory rather than re-reading pages (the default cache is 2 MiB).
    sqlite3_exec(raw, "PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    return db;
}

void Connection::check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    // Masking keeps the primary code: SQLITE_IOERR_READ (266) & 0xff gives SQLITE_IOERR (10).
    throw Error(sqlite3_errmsg(m_db.get()), rc & 0xff, sqlite3_extended_errcode(m_db.get()));
}

void Connection::exec(std::string_view sql) {
    const std::string text(sql);
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db.get(), text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(m_db.get());
        // SQLite allocates the error text; it is copied into message first and then freed with
        // sqlite3_free.
        sqlite3_free(error);
        throw Error(message, rc & 0xff, sqlite3_extended_errcode(m_db.get()));
    }
}

long long Connection::changes() const {
    return sqlite3_changes64(m_db.get());
}

long long Connection::totalChanges() const {
    return sqlite3_total_changes64(m_db.get());
}

Transaction::Transaction(Connection &db) : m_db(db) {
    // IMMEDIATE takes the write lock at once, so a lock conflict throws here rather than at the
    // first write inside the transaction.
    m_db.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    m_db.exec("COMMIT");
    // Cleared only after COMMIT succeeds: if exec throws, the destructor still rolls back.
    m_open = false;
}

} // namespace zembro::kb
