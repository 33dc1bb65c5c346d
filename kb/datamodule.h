#pragma once
#include "kb/connection.h"
#include "kb/query.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zembro::kb {

class UserMessages;
class Statement;

// The data layer: every statement the system builds at run time runs through here.
// A failing statement is reported to the user and counted; the operations never throw. Inside
// inTransaction the first failure dooms the whole operation: later statements are skipped and
// everything rolls back, so a half-done step never reaches the file.
class DataModule {
public:
    explicit DataModule(UserMessages &messages);
    ~DataModule();

    void attach(Connection connection);
    void detach();
    bool isOpen() const { return m_connection.has_value(); }
    Connection &connection() { return *m_connection; }
    UserMessages &messages() { return m_messages; }

    void execute(const QString &sql);
    // Runs one statement once for each of `times`, with its parameters bound by the callback,
    // so that text never enters the statement; prepared once. False after a reported failure.
    bool execute(const QString &sql, int times, const std::function<void(Statement &, int)> &bind);
    int readInt(const QString &sql);
    double readDouble(const QString &sql);
    double readSum(const QString &sql);
    QString readString(const QString &sql);
    int readFlag(const QString &sql);

    bool tableExists(const QString &name);
    void dropView(const QString &name);
    void dropTable(const QString &name);
    // Stored views live in the file; connection views in the connection's temporary schema,
    // whose changes do not make every later statement re-read the file's schema.
    enum class Lifetime { Stored, Connection };
    void recreateView(const QString &name, const QString &columns, const QString &select,
                      Lifetime lifetime = Lifetime::Stored);

    // Text of sstring by number with the first "&" removed; empty when missing.
    QString text(int number);
    // As text, falling back to the default text when the stored text is empty.
    QString textOr(int number, const QString &defaultText);

    // A statement with bound values, run through the statement cache: query(sql).bind(nrz).scalar<int>().
    Query query(const QString &sql) { return Query(*this, sql); }
    // The first row of a statement prepared once, bound by bind; failures reported as the scalar
    // readers report them (with the operation's name). False after one.
    bool readFirstRow(const QString &sql, const char *operation, const std::function<void(Statement &)> &bind,
                      const std::function<void(const Statement &)> &row);

    // Runs a statement prepared once for the connection: bind sets its parameters, row gets each
    // row. Text never enters it, and no statement is prepared again while the schema stands.
    // Errors are reported like execute's; false after one.
    bool runPrepared(const QString &sql, const std::function<void(Statement &)> &bind = {},
                     const std::function<void(const Statement &)> &row = {});

    // Reports a statement as failed with the database's message, as running it would have: for
    // code that computes what a statement would, where the statement would have failed.
    void reportFailed(const QString &sql, const QString &message);

    // Runs the rows of a query; the callback gets each row. Errors are reported like execute's.
    bool forEachRow(const QString &sql, const std::function<void(const Statement &)> &row,
                    const char *operation = " query, with message : ");

    // Runs work as one transaction: commits when every statement succeeded, rolls back on the
    // first failure (and on an exception, which it rethrows). A nested call joins the outer
    // transaction, whose end decides. True when the work's changes stand.
    bool inTransaction(const std::function<void()> &work);

    // What has been written through the connection: equal marks mean that no row was inserted,
    // updated or deleted, no table made, dropped or altered, no transaction rolled back and no
    // other file attached in between. A copy of a table kept in memory holds while the mark it
    // was taken at does.
    struct WriteMark {
        unsigned long long attachments = 0, rollbacks = 0;
        long long changes = 0, schema = 0, temporarySchema = 0;
        friend bool operator==(const WriteMark &, const WriteMark &) = default;
    };
    WriteMark writeMark();

    // Statements that failed since the data module was made; callers compare before and after
    // an operation to learn whether it held.
    int failures() const { return m_failures; }
    // True while an operation is inside a transaction that a failure has already doomed.
    bool doomed() const { return m_doomed; }

private:
    template <typename T, typename Read>
    T readScalar(const QString &sql, const char *operation, T fallback, Read read);
    void report(const char *operation, const char *engineMessage);
    void statementFailed(const QString &sql, const char *message);
    void fail(const QString &text);
    void dropObject(const char *kind, const QString &name, const char *operation);

    UserMessages &m_messages;
    std::optional<Connection> m_connection;
    // Prepared statements by their text; they belong to the connection and go before it does.
    std::map<QString, std::unique_ptr<Statement>> m_prepared;
    int m_failures = 0;
    int m_depth = 0;
    unsigned long long m_attachments = 0, m_rollbacks = 0;
    bool m_doomed = false;
};

} // namespace zembro::kb
