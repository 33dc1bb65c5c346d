#pragma once
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace zembro::kb {

// Owns one SQLite handle with the system's SQL functions registered. Move-only.
class Connection {
public:
    enum class Mode { ExistingReadWrite, ExistingReadOnly, Create };

    // Throws kb::Error; the Existing modes never create a missing file.
    static Connection open(const std::string &path, Mode mode = Mode::ExistingReadWrite);

    Connection(Connection &&) noexcept = default;
    Connection &operator=(Connection &&) noexcept = default;

    sqlite3 *handle() const noexcept { return m_db.get(); }
    const std::string &path() const noexcept { return m_path; }

    // Runs one or more statements that return no rows; throws kb::Error.
    void exec(std::string_view sql);
    // Throws kb::Error carrying the engine's message when rc is not a success code.
    void check(int rc) const;
    long long changes() const;
    // Rows inserted, updated or deleted through the connection since it opened.
    long long totalChanges() const;

private:
    struct Closer {
        void operator()(sqlite3 *db) const noexcept;
    };
    Connection(sqlite3 *db, std::string path);
    std::unique_ptr<sqlite3, Closer> m_db;
    std::string m_path;
};

// Commits in commit(); rolls back otherwise. Never throws from the destructor.
class Transaction {
public:
    explicit Transaction(Connection &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_db;
    bool m_open = true;
};

} // namespace zembro::kb
