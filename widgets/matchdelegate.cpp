#include "widgets/matchdelegate.h"

#include <QApplication>
#include <QPainter>

void MatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const qsizetype at = m_match.isEmpty() ? -1 : text.toUpper().indexOf(m_match.toUpper());
    if (index.column() != 0 || at < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(2, 0, -2, 0);
    const QColor normal = opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const QString parts[3] = {text.left(at), text.mid(at, m_match.size()), text.mid(at + m_match.size())};
    const QFontMetrics metrics(opt.font);
    int x = area.left();
    painter->save();
    painter->setFont(opt.font);
    for (int i = 0; i < 3; ++i) {
        painter->setPen(i == 1 ? QColor(Qt::red) : normal);
        painter->drawText(QRect(x, area.top(), area.right() - x, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(parts[i], Qt::ElideRight, area.right() - x));
        x += metrics.horizontalAdvance(parts[i]);
        if (x >= area.right())
            break;
    }
    painter->restore();
}
