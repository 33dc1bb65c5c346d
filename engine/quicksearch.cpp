#include "engine/quicksearch.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"

#include <vector>

namespace zembro::engine {

QuickSearch::QuickSearch(kb::DataModule &dm, QString table, QString nameColumn)
    : m_dm(dm), m_table(std::move(table)), m_nameColumn(std::move(nameColumn)) {}

using kb::likeContaining;

bool QuickSearch::mark(const QString &text) {
    if (text.isEmpty())
        return false;
    const QString upper = text.toUpper();
    QString firstLower = text;
    firstLower[0] = firstLower[0].toLower();
    struct Match {
        long long rowid;
        qsizetype position;
    };
    std::vector<Match> matches;
    m_dm.forEachRow(
        QStringLiteral("SELECT rowid, ") + m_nameColumn + QStringLiteral(" FROM ") + m_table +
            QStringLiteral(" where (( upper(") + m_nameColumn + QStringLiteral(") like ") +
            likeContaining(text) + QStringLiteral(") or (upper(") + m_nameColumn + QStringLiteral(") like ") +
            likeContaining(upper) + QStringLiteral(")  or ( ") + m_nameColumn + QStringLiteral(" like ") +
            likeContaining(firstLower) + QStringLiteral("))") +
            (m_restriction.isEmpty() ? QString()
                                     : QStringLiteral(" and (") + m_restriction + QStringLiteral(")")),
        [&](const kb::Statement &row) {
            const QString name = QString::fromStdString(row.columnText(1)).toUpper();
            const qsizetype at = name.indexOf(upper);
            if (at >= 0)
                matches.push_back({row.columnInt64(0), at + 1});
        });
    if (matches.empty())
        return false;
    m_dm.inTransaction([&] {
        m_dm.runsql(QStringLiteral("UPDATE ") + m_table.toUpper() + QStringLiteral(" SET TELLER=0"));
        for (const Match &m : matches)
            m_dm.runsql(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET TELLER=") +
                        QString::number(m.position) + QStringLiteral(" WHERE rowid=") +
                        QString::number(m.rowid));
    });
    return true;
}

} // namespace zembro::engine
