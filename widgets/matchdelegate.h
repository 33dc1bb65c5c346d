#pragma once
#include <QStyledItemDelegate>

// Draws the typed letters of the quick search in red inside the first column's names.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setMatch(const QString &text) { m_match = text; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString m_match;
};
