/*
 * Paints item-view cells and, in the first column, draws a name itself so the part that matches
 * the search text comes out in red. The style first draws the cell with its text removed, which
 * gives the background, selection, icon and focus. A QTextLayout then lays the name out inside the
 * style's own text rectangle and draws it aligned as the style would. Other columns, and names
 * with no match, go to the base delegate unchanged. setMatch sets the text that later paints look
 * for.
 */
#include "widgets/matchdelegate.h"

#include "kb/textfold.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

// Darker than pure red so the letters read on white too (6.5:1 rather than 4:1).
const QColor matchRed(192, 0, 0);

} // namespace

void MatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // The letters of the name itself, accented or not, whatever the student typed.
    const zembro::kb::NameMatch at = zembro::kb::findInName(text, m_match);
    // A negative start is taken as no match.
    if (index.column() != 0 || at.start < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The text rectangle and margin the style itself would draw the name in.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    // With the text cleared, drawControl paints everything but the name, which the layout below
    // draws with the match marked.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    // A disabled item always uses the Disabled colours. Otherwise the group follows window
    // activity: Normal when active, Inactive when not.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    QTextCharFormat marked;
    marked.setForeground(matchRed);
    // Only selected rows get the Base-coloured patch behind the marked letters.
    if (selected)
        marked.setBackground(opt.palette.color(group, QPalette::Base));

    QTextOption wrap(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    // The wrap mode follows the view's WrapText feature, so line breaks and row heights match
    // those of the plain delegate.
    wrap.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                   : QTextOption::ManualWrap);
    wrap.setTextDirection(opt.direction);
    QTextLayout layout(text, opt.font);
    layout.setTextOption(wrap);
    layout.setFormats(
        {QTextLayout::FormatRange{static_cast<int>(at.start), static_cast<int>(at.length), marked}});
    qreal height = 0;
    layout.beginLayout();
    // Each line gets the full text width and is stacked below the previous one, so height ends as
    // the block's total. For example, two 15-pixel lines give 30.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    // The block is the text width by the rounded-up height, placed inside the area by the display
    // alignment. A vertically centred single line sits in the area's middle.
    const QRect block =
        QStyle::alignedRect(opt.direction, opt.displayAlignment, QSize(area.width(), qCeil(height)), area);
    painter->save();
    // The clip keeps wrapped or long text from spilling into neighbouring cells.
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, block.topLeft());
    painter->restore();
}
