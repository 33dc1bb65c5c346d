/*
 * Runs every statement built at run time against one attached connection, reporting failures to
 * UserMessages instead of throwing. Each entry point first gives up quietly when the current
 * transaction is doomed, reports a missing connection, then prepares or reuses a Statement and
 * routes any kb::Error through fail. runPrepared and readFirstRow cache statements in m_prepared
 * by their text, and the cache is emptied whenever the connection changes. inTransaction sets
 * m_depth and m_doomed, which fail reads, so one failure anywhere inside rolls back the outermost
 * transaction.
 */
#include "kb/datamodule.h"

#include "kb/error.h"
#include "kb/query.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/usermessages.h"

#include <cmath>
#include <sqlite3.h>

namespace zembro::kb {

namespace {
const char *const noConnection = "no knowledge base is connected";
}

DataModule::DataModule(UserMessages &messages) : m_messages(messages) {}

DataModule::~DataModule() {
    // Finalises the cached statements while the connection they were prepared on is still open.
    m_prepared.clear();
}

void DataModule::attach(Connection connection) {
    // Cached statements belong to the old connection and must not outlive it. The counter makes
    // any earlier WriteMark differ, even though a new connection's totalChanges starts again from
    // zero.
    m_prepared.clear();
    ++m_attachments;
    m_connection.emplace(std::move(connection));
}

void DataModule::detach() {
    m_prepared.clear();
    ++m_attachments;
    m_connection.reset();
}

DataModule::WriteMark DataModule::writeMark() {
    WriteMark mark{m_attachments, m_rollbacks};
    // Without a connection the mark carries only the two counters; changes and both schema
    // versions stay 0.
    if (!m_connection)
        return mark;
    mark.changes = m_connection->totalChanges();
    // Rows written by a statement that makes a table are not counted as changes.
    runPrepared(QStringLiteral("PRAGMA main.schema_version"), {},
                [&](const Statement &r) { mark.schema = r.columnInt64(0); });
    // Main and temp schemas are versioned apart, so recreating a connection view also changes the
    // mark.
    runPrepared(QStringLiteral("PRAGMA temp.schema_version"), {},
                [&](const Statement &r) { mark.temporarySchema = r.columnInt64(0); });
    return mark;
}

void DataModule::fail(const QString &text) {
    ++m_failures;
    // Failures are counted always, but only one inside a transaction (m_depth > 0) dooms it.
    if (m_depth > 0)
        m_doomed = true;
    m_messages.databaseError(text);
}

void DataModule::report(const char *operation, const char *engineMessage) {
    // For example "kb::Error get_integer, with message : no knowledge base is connected": each
    // operation text begins with a space.
    fail(QString::fromLatin1(Error::className) + QString::fromLatin1(operation) +
         QString::fromUtf8(engineMessage));
}

template <typename T, typename Read>
T DataModule::readScalar(const QString &sql, const char *operation, T fallback, Read read) {
    // Once doomed, the fallback comes back without a second report, so the user sees only the
    // first failure.
    if (m_doomed)
        return fallback;
    if (!m_connection) {
        report(operation, noConnection);
        return fallback;
    }
    try {
        Statement query(*m_connection, sql.toUtf8().toStdString());
        // No row or a NULL first column gives the fallback without a report, so readInt on a query
        // matching nothing returns 0, the same as a stored 0.
        if (!query.step() || query.isNull(0))
            return fallback;
        return read(query);
    } catch (const Error &e) {
        report(operation, e.what());
        return fallback;
    }
}

namespace {
// Integer readers round what a REAL-valued column holds, half away from zero.
int roundedInt(const Statement &q) {
    // Half away from zero: 2.5 gives 3, -2.5 gives -3, 2.4 gives 2.
    return static_cast<int>(std::llround(q.columnDouble(0)));
}
} // namespace

int DataModule::readInt(const QString &sql) {
    return readScalar<int>(sql, " get_integer, with message : ", 0, roundedInt);
}

double DataModule::readDouble(const QString &sql) {
    return readScalar<double>(sql, " get_float, with message : ", 0.0,
                              [](const Statement &q) { return q.columnDouble(0); });
}

double DataModule::readSum(const QString &sql) {
    return readScalar<double>(sql, " get_sum, with message : ", 0.0,
                              [](const Statement &q) { return q.columnDouble(0); });
}

QString DataModule::readString(const QString &sql) {
    return readScalar<QString>(sql, " get_string, with message : ", QString(),
                               [](const Statement &q) { return q.columnString(0); });
}

int DataModule::readFlag(const QString &sql) {
    return readScalar<int>(sql, " get_logical, with message : ", 0, roundedInt);
}

void DataModule::statementFailed(const QString &sql, const char *message) {
    fail(QString::fromLatin1(Error::className) + QStringLiteral(" error runsql:") + sql +
         QStringLiteral(",\n\rwith message : \n\r") + QString::fromUtf8(message));
}

void DataModule::execute(const QString &sql) {
    if (m_doomed)
        return;
    if (!m_connection) {
        statementFailed(sql, noConnection);
        return;
    }
    try {
        Statement statement(*m_connection, sql.toUtf8().toStdString());
        // Every row is stepped through and discarded, so a statement returning rows still runs to
        // completion.
        while (statement.step()) {
        }
    } catch (const Error &e) {
        statementFailed(sql, e.what());
    }
}

bool DataModule::execute(const QString &sql, int times, const std::function<void(Statement &, int)> &bind) {
    if (m_doomed)
        return false;
    if (!m_connection) {
        statementFailed(sql, noConnection);
        return false;
    }
    try {
        Statement statement(*m_connection, sql.toUtf8().toStdString());
        // Preparing happens even when times is 0, so a statement that cannot be prepared is still
        // reported though nothing runs.
        for (int i = 0; i < times; ++i) {
            statement.reset();
            bind(statement, i);
            while (statement.step()) {
            }
        }
        return true;
    } catch (const Error &e) {
        statementFailed(sql, e.what());
        return false;
    }
}

bool DataModule::runPrepared(const QString &sql, const std::function<void(Statement &)> &bind,
                             const std::function<void(const Statement &)> &row) {
    if (m_doomed)
        return false;
    if (!m_connection) {
        statementFailed(sql, noConnection);
        return false;
    }
    Statement *statement = nullptr;
    try {
        // operator[] inserts an empty slot for new text. If preparing throws, statement stays null
        // and the catch erases that slot, so the next call prepares again.
        std::unique_ptr<Statement> &slot = m_prepared[sql];
        if (!slot)
            slot = std::make_unique<Statement>(*m_connection, sql.toUtf8().toStdString());
        statement = slot.get();
        statement->reset();
        if (bind)
            bind(*statement);
        while (statement->step())
            if (row)
                row(*statement);
        // Reset at once: a statement left open would hold its read of the file.
        statement->reset();
        return true;
    } catch (const Error &e) {
        if (statement)
            statement->reset();
        else
            m_prepared.erase(sql);
        statementFailed(sql, e.what());
        return false;
    }
}

bool DataModule::readFirstRow(const QString &sql, const char *operation,
                              const std::function<void(Statement &)> &bind,
                              const std::function<void(const Statement &)> &row) {
    if (m_doomed)
        return false;
    if (!m_connection) {
        report(operation, noConnection);
        return false;
    }
    Statement *statement = nullptr;
    try {
        std::unique_ptr<Statement> &slot = m_prepared[sql];
        if (!slot)
            slot = std::make_unique<Statement>(*m_connection, sql.toUtf8().toStdString());
        statement = slot.get();
        statement->reset();
        // Unlike runPrepared, bind and row are called without a check, so both must be set.
        bind(*statement);
        if (statement->step())
            row(*statement);
        // Resetting right after the first row releases the read even when more rows remain.
        statement->reset();
        return true;
    } catch (const Error &e) {
        if (statement)
            statement->reset();
        else
            m_prepared.erase(sql);
        report(operation, e.what());
        return false;
    }
}

void DataModule::reportFailed(const QString &sql, const QString &message) {
    if (!m_doomed)
        statementFailed(sql, message.toUtf8().constData());
}

bool DataModule::tableExists(const QString &name) {
    // The catalogue of the connection's temporary objects counts as well.
    const QString upper = quoted(name.toUpper());
    // A missing table yields no row, so readInt returns its fallback 0 and the answer is false; a
    // failed query also gives false after its report.
    return readInt(QStringLiteral(
                       "SELECT 1 FROM (SELECT type, name FROM sqlite_master UNION ALL SELECT type, name "
                       "FROM sqlite_temp_master) WHERE type IN ('table','view') AND upper(name) = ") +
                   upper) > 0;
}

void DataModule::dropObject(const char *kind, const QString &name, const char *operation) {
    // An object that is not there is skipped, so dropping twice does no harm.
    if (m_doomed || !tableExists(name))
        return;
    try {
        if (!m_connection)
            throw Error(noConnection);
        // The name goes into the statement exactly as given, without quoting.
        m_connection->exec((QString::fromLatin1(kind) + name).toUtf8().toStdString());
    } catch (const Error &e) {
        report(operation, e.what());
    }
}

void DataModule::dropView(const QString &name) {
    dropObject("DROP VIEW ", name, " drop_view error , with message : ");
}

void DataModule::dropTable(const QString &name) {
    dropObject("DROP TABLE ", name, " drop_table error , with message : ");
}

void DataModule::recreateView(const QString &name, const QString &columns, const QString &select,
                              Lifetime lifetime) {
    dropView(name);
    // The view is named in upper case and columns follows the name directly: "(a, b)" gives
    // "create view V(a, b) as select ...".
    execute((lifetime == Lifetime::Connection ? QStringLiteral("create temp view ")
                                              : QStringLiteral("create view ")) +
            name.toUpper() + columns + QStringLiteral(" as ") + select);
}

QString DataModule::text(int number) {
    QString stored =
        query(QStringLiteral("select messag from sstring where number=?1")).bind(number).scalar<QString>();
    // Only the first "&" goes: "&Save && exit" becomes "Save && exit".
    const qsizetype amp = stored.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        stored.remove(amp, 1);
    return stored;
}

QString DataModule::textOr(int number, const QString &defaultText) {
    const QString stored = text(number);
    return stored.isEmpty() ? defaultText : stored;
}

bool DataModule::forEachRow(const QString &sql, const std::function<void(const Statement &)> &row,
                            const char *operation) {
    if (m_doomed)
        return false;
    if (!m_connection) {
        report(operation, noConnection);
        return false;
    }
    try {
        // Prepared anew on every call and never cached, so text that changes from call to call
        // does not grow m_prepared.
        Statement query(*m_connection, sql.toUtf8().toStdString());
        while (query.step())
            row(query);
        return true;
    } catch (const Error &e) {
        report(operation, e.what());
        return false;
    }
}

bool DataModule::inTransaction(const std::function<void()> &work) {
    if (m_depth > 0) {
        // Joins the enclosing transaction; its end commits or rolls back for both.
        ++m_depth;
        try {
            work();
        } catch (...) {
            --m_depth;
            // An exception from nested work dooms the outer transaction too, so even if a caller
            // catches it, the outermost call rolls back.
            m_doomed = true;
            throw;
        }
        --m_depth;
        return !m_doomed;
    }
    if (!m_connection) {
        report(" transaction, with message : ", noConnection);
        return false;
    }
    std::optional<Transaction> transaction;
    try {
        // BEGIN IMMEDIATE can fail, for example when still locked after the busy timeout; then the
        // work never runs.
        transaction.emplace(*m_connection);
    } catch (const Error &e) {
        report(" transaction, with message : ", e.what());
        return false;
    }
    m_depth = 1;
    // Cleared on entry, so a flag left over from an earlier operation cannot skip this work.
    m_doomed = false;
    // leave resets depth and doom on every path and returns whether a failure doomed the work.
    const auto leave = [&] {
        m_depth = 0;
        const bool doomed = m_doomed;
        m_doomed = false;
        return doomed;
    };
    try {
        work();
    } catch (...) {
        leave();
        // Destroying the uncommitted Transaction runs ROLLBACK. Counting it makes later marks
        // differ, because the rolled-back rows were already counted in totalChanges.
        transaction.reset();
        ++m_rollbacks;
        throw;
    }
    if (leave()) {
        transaction.reset();
        ++m_rollbacks;
        return false;
    }
    try {
        transaction->commit();
    } catch (const Error &e) {
        // A failed COMMIT leaves the Transaction open, so resetting it rolls back.
        transaction.reset();
        ++m_rollbacks;
        report(" transaction, with message : ", e.what());
        return false;
    }
    return true;
}

} // namespace zembro::kb
