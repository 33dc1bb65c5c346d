/*
 * Keeps PROBABILITA in memory as parallel vectors of rowids, NRZ values and ladder columns,
 * indexed by position in rowid order, with each column read only when first asked for. Before
 * answering, rowCount and column check current() and reread the rows if the copy no longer holds.
 * readRows drops every cached column, so old values never sit beside new rows.
 */
#include "engine/casetable.h"

#include "kb/statement.h"

namespace zembro::engine {

void CaseTable::readRows() {
    m_rowids.clear();
    m_nrz.clear();
    m_columns.clear();
    m_othersNull = false;
    // A failed read leaves m_held false, so current() stays false and the next use reads again.
    m_held = m_dm.runPrepared(
        QStringLiteral("SELECT rowid, NRZ FROM PROBABILITA ORDER BY rowid"), {}, [&](const kb::Statement &r) {
            m_rowids.push_back(r.columnInt64(0));
            m_nrz.push_back(r.isNull(1) ? std::nullopt : std::optional<long long>(r.columnInt64(1)));
        });
    m_mark = m_dm.writeMark();
}

void CaseTable::readFilled() {
    readRows();
    column(QStringLiteral("PRO1"));
    // This is set only when both reads held; after a failed PRO1 read, other columns come from the
    // table.
    m_othersNull = m_held;
}

size_t CaseTable::rowCount() {
    if (!current())
        readRows();
    return m_rowids.size();
}

const std::vector<CaseTable::Value> &CaseTable::column(const QString &name) {
    if (!current())
        readRows();
    if (const auto it = m_columns.find(name); it != m_columns.end())
        return it->second;
    std::vector<Value> &values = m_columns[name];
    if (m_othersNull) {
        values.assign(m_rowids.size(), Value());
        return values;
    }
    values.reserve(m_rowids.size());
    const bool read = m_dm.runPrepared(
        QStringLiteral("SELECT ") + name + QStringLiteral(" FROM PROBABILITA ORDER BY rowid"), {},
        [&](const kb::Statement &r) { values.push_back(r.isNull(0) ? Value() : Value(r.columnDouble(0))); });
    if (!read || values.size() != m_rowids.size()) {
        // A failed read, which fails the step: the copy is read again next time.
        values.assign(m_rowids.size(), Value());
        m_held = false;
    }
    return values;
}

void CaseTable::set(const QString &name, size_t row, Value value) {
    auto it = m_columns.find(name);
    if (it == m_columns.end()) {
        // A column not in memory is read from the table, which has the write, when needed.
        if (!m_othersNull)
            return;
        it = m_columns.emplace(name, std::vector<Value>(m_rowids.size())).first;
    }
    it->second[row] = value;
}

void CaseTable::setAll(const QString &name, Value value) {
    m_columns[name].assign(m_rowids.size(), value);
}

} // namespace zembro::engine
