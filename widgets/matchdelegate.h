#pragma once
#include <QStyledItemDelegate>

// Marks the typed letters of the quick search in red inside the first column's names. The
// names are laid out exactly as the plain delegate lays them out (same wrapping, so the same
// row heights); on a selected row the letters sit on a light patch, since red on the
// selection colour cannot be read.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setMatch(const QString &text) { m_match = text; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QString m_match;
};
