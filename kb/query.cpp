/*
 * Runs a Query's statement through the DataModule. bindAll binds the stored values just before
 * each execution. run hands every row to a callback. Each scalar specialisation reads only column
 * 0 of the first row, and keeps its fallback when that value is NULL or no row is produced.
 */
#include "kb/query.h"

#include "kb/datamodule.h"
#include "kb/statement.h"

#include <cmath>

namespace zembro::kb {

void Query::bindAll(Statement &statement) const {
    for (size_t i = 0; i < m_values.size(); ++i) {
        // SQLite parameters are numbered from 1, so the value at index 0 binds to ?1.
        const int index = static_cast<int>(i) + 1;
        const Value &value = m_values[i];
        if (const auto *integer = std::get_if<long long>(&value))
            statement.bind(index, *integer);
        else if (const auto *real = std::get_if<double>(&value))
            statement.bind(index, *real);
        else if (const auto *text = std::get_if<QString>(&value)) {
            // The UTF-8 buffer only has to live until bind returns, because Statement::bind asks
            // SQLite to copy the text (SQLITE_TRANSIENT).
            const QByteArray utf8 = text->toUtf8();
            statement.bind(index, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        } else
            statement.bindNull(index);
    }
}

bool Query::run(const std::function<void(const Statement &)> &row) {
    return m_dm.runPrepared(
        m_sql, [this](Statement &s) { bindAll(s); }, row);
}

std::vector<int> Query::intColumn() {
    std::vector<int> values;
    // Each value is read as a double and rounded, so a REAL of 2.5 becomes 3 and an integer passes
    // through unchanged. NULL reads as 0 here.
    run([&](const Statement &r) { values.push_back(static_cast<int>(std::llround(r.columnDouble(0)))); });
    return values;
}

template <> long long Query::scalar<long long>(long long fallback) {
    m_dm.readFirstRow(
        m_sql, " get_integer, with message : ", [this](Statement &s) { bindAll(s); },
        [&](const Statement &r) {
            // Reading through columnDouble means a REAL is rounded as well: -2.5 becomes -3.
            if (!r.isNull(0))
                fallback = std::llround(r.columnDouble(0));
        });
    return fallback;
}

template <> int Query::scalar<int>(int fallback) {
    // The fallback is widened, passed through the long long read, and then narrowed back to int.
    return static_cast<int>(scalar<long long>(fallback));
}

template <> double Query::scalar<double>(double fallback) {
    m_dm.readFirstRow(
        m_sql, " get_float, with message : ", [this](Statement &s) { bindAll(s); },
        [&](const Statement &r) {
            if (!r.isNull(0))
                fallback = r.columnDouble(0);
        });
    return fallback;
}

template <> QString Query::scalar<QString>(QString fallback) {
    m_dm.readFirstRow(
        m_sql, " get_string, with message : ", [this](Statement &s) { bindAll(s); },
        [&](const Statement &r) {
            if (!r.isNull(0))
                fallback = r.columnString(0);
        });
    return fallback;
}

} // namespace zembro::kb
