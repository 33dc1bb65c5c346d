#pragma once
#include "kb/datamodule.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace zembro::engine {

// The case as PROBABILITA holds it, kept in memory while the case is open so that a step reads
// nothing of it back. The copy holds only while nothing but its engine writes through the
// connection: any other write, a rollback or another file makes the next use read the table
// again. The engine changes the copy together with the table and then confirms it.
class CaseTable {
public:
    using Value = std::optional<double>; // empty: NULL

    explicit CaseTable(kb::DataModule &dm) : m_dm(dm) {}

    // The rows in the table's rowid order, read again when the copy no longer holds.
    size_t rowCount();
    long long rowid(size_t row) const { return m_rowids[row]; }
    const std::optional<long long> &nrz(size_t row) const { return m_nrz[row]; }
    // A ladder column, named in capitals (PRO<k> or LP<k>), in the rows' order.
    const std::vector<Value> &column(const QString &name);
    void set(const QString &name, size_t row, Value value);
    void setAll(const QString &name, Value value);

    // True while the copy still holds. Take it before a write of the engine's own, and confirm
    // after the write when it held: the write is then known to the copy.
    bool current() const { return m_held && m_mark == m_dm.writeMark(); }
    void confirm() { m_mark = m_dm.writeMark(); }
    // Reads the table just filled with its first column, PRO1: every other column is NULL.
    void readFilled();

private:
    void readRows();

    kb::DataModule &m_dm;
    bool m_held = false;
    bool m_othersNull = false; // columns not read are NULL in every row
    kb::DataModule::WriteMark m_mark;
    std::vector<long long> m_rowids;
    std::vector<std::optional<long long>> m_nrz;
    std::map<QString, std::vector<Value>> m_columns;
};

} // namespace zembro::engine
