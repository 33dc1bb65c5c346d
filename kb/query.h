#pragma once
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace zembro::kb {

class DataModule;
class Statement;

// One statement with its values bound in order to ?1, ?2, …, run through the data module's
// statement cache: values never enter the statement's text. Failures are reported as the data
// module reports them; a read that fails or finds no row (or NULL) gives its fallback.
//
//     const int count = dm.query(S("select count(*) from assocdata where nrz=?1")).bind(nrz).scalar<int>();
class Query {
public:
    Query(DataModule &dm, QString sql) : m_dm(dm), m_sql(std::move(sql)) {}

    Query &bind(int value) { return add(static_cast<long long>(value)); }
    Query &bind(long long value) { return add(value); }
    Query &bind(double value) { return add(value); }
    Query &bind(const QString &value) { return add(value); }
    Query &bindNull() { return add(std::monostate{}); }

    // The first column of the first row. Integers round a REAL half away from zero.
    template <typename T> T scalar(T fallback = T());
    // Runs the statement; row gets every row. False after a reported failure.
    bool run(const std::function<void(const Statement &)> &row = {});
    // The first column of every row.
    std::vector<int> intColumn();

private:
    using Value = std::variant<std::monostate, long long, double, QString>;
    Query &add(Value value) {
        m_values.push_back(std::move(value));
        return *this;
    }
    void bindAll(Statement &statement) const;

    DataModule &m_dm;
    QString m_sql;
    std::vector<Value> m_values;
};

template <> int Query::scalar<int>(int fallback);
template <> long long Query::scalar<long long>(long long fallback);
template <> double Query::scalar<double>(double fallback);
template <> QString Query::scalar<QString>(QString fallback);

} // namespace zembro::kb
