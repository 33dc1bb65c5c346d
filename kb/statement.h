#pragma once
#include <QString>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace zembro::kb {

class Connection;

// A prepared statement. Move-only; finalised on destruction.
class Statement {
public:
    Statement(Connection &db, std::string_view sql); // throws kb::Error

    void bind(int index, int value);
    void bind(int index, long long value);
    void bind(int index, double value);
    void bind(int index, std::string_view text);
    void bindBlob(int index, const void *data, int size);
    void bindNull(int index);

    bool step(); // true while a row is ready; throws kb::Error
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    int columnInt(int column) const;
    long long columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    QString columnString(int column) const; // UTF-8 text

private:
    struct Finalizer {
        void operator()(sqlite3_stmt *s) const noexcept;
    };
    Connection *m_db;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

} // namespace zembro::kb
