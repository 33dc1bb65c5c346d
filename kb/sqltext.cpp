/*
 * Helpers that build pieces of SQL text. Each returns a QString that callers splice into
 * statements: formatted numbers, quoted literals, LIKE patterns, column names numbered by step,
 * and the nurse_lim filter.
 */
#include "kb/sqltext.h"

namespace zembro::kb {

QString fixed(double value, int decimals, int width) {
    // QString::number is locale-independent ("C" formatting).
    return QString::number(value, 'f', decimals).rightJustified(width, QLatin1Char(' '));
}

QString quoted(const QString &text) {
    QString doubled = text;
    // For example, O'Brien becomes 'O''Brien'.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString likeContaining(const QString &text) {
    QString escaped = text;
    // The backslash is escaped first so that the escapes added for % and _ are not doubled. For
    // example, "5%_" gives '%5\%\_%' escape '\'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return quoted(QLatin1Char('%') + escaped + QLatin1Char('%')) + QStringLiteral(" escape '\\'");
}

QString probabilityColumn(int step) {
    return QStringLiteral("PRO") + QString::number(step);
}

QString commonInRegion(const QString &regionColumn) {
    // The limit is read by a subquery at run time, so a changed nurse_lim takes effect without
    // rebuilding this text.
    return QStringLiteral("(") + regionColumn +
           QStringLiteral(" >= (select param from paramtable where name='nurse_lim'))");
}

QString ratioColumn(int step) {
    return QStringLiteral("LP") + QString::number(step);
}

} // namespace zembro::kb
