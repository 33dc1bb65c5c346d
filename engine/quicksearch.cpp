/*
 * Ranks a table's rows against typed text. A SQL filter on the folded name finds candidates, and
 * findInName gives each one its position. Within one transaction the ranks are written to TELLER
 * after the column is cleared, so a caller can list the rows with TELLER above zero, ordered by
 * it.
 */
#include "engine/quicksearch.h"

#include "kb/datamodule.h"
#include "kb/sqltext.h"
#include "kb/statement.h"
#include "kb/textfold.h"

#include <vector>

namespace zembro::engine {

QuickSearch::QuickSearch(kb::DataModule &dm, QString table, QString nameColumn)
    : m_dm(dm), m_table(std::move(table)), m_nameColumn(std::move(nameColumn)) {}

bool QuickSearch::mark(const QString &text) {
    // Text that is empty after folding has nothing to search for. The false return leaves TELLER
    // as the last successful call left it.
    const QString folded = kb::foldForSearch(text);
    if (folded.isEmpty())
        return false;
    struct Match {
        long long rowid;
        qsizetype rank;
    };
    std::vector<Match> matches;
    // FOLD drops case and accents on both sides, so "cephalee" finds "Céphalée".
    m_dm.query(QStringLiteral("SELECT rowid, ") + m_nameColumn + QStringLiteral(" FROM ") + m_table +
               QStringLiteral(" where instr(FOLD(") + m_nameColumn + QStringLiteral("), ?1) > 0") +
               (m_restriction.isEmpty() ? QString()
                                        : QStringLiteral(" and (") + m_restriction + QStringLiteral(")")))
        .bind(folded)
        .run([&](const kb::Statement &row) {
            const QString name = row.columnString(1);
            // For example, "fever" found at start 0 ranks 2*1-1 = 1 in "Fever" and 2 in "Fever of
            // unknown origin", and any match at start 3 ranks 8.
            const kb::NameMatch at = kb::findInName(name, text);
            // Among names matched at the same place, the one typed whole comes first: "fever"
            // must offer Fever before "Fever of unknown origin".
            if (at.start >= 0)
                matches.push_back(
                    {row.columnInt64(0), 2 * (at.start + 1) - (at.length == name.size() ? 1 : 0)});
        });
    if (matches.empty())
        return false;
    m_dm.inTransaction([&] {
        // Clearing first drops the previous search's marks, so only this call's matches stay above
        // zero.
        m_dm.execute(QStringLiteral("UPDATE ") + m_table.toUpper() + QStringLiteral(" SET TELLER=0"));
        const QString mark =
            QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET TELLER=?1 WHERE rowid=?2");
        for (const Match &m : matches)
            m_dm.query(mark).bind(static_cast<long long>(m.rank)).bind(m.rowid).run();
    });
    return true;
}

} // namespace zembro::engine
