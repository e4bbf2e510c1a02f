/*
 * Paints a data cell with the base or highlight fill and the shared cell-text drawing, and sizes
 * it by measuring a bounded prefix.
 */
#include "CellTextDelegate.h"

#include <QPainter>
#include <QStyle>

#include "CellPainting.h"

namespace dmg::ui {

namespace {

// Enough for any sizing the user asks for by double-clicking a column border.
constexpr int kLongestMeasuredText = 1024;

}  // namespace

// save and restore keep this cell's pen and font from reaching whatever the view paints next.
void CellTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    drawCellText(*painter, option.rect, index.data().toString());
    painter->restore();
}

QSize CellTextDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // A width of 1024 lets visibleCellText keep up to 2064 characters, so a huge line measures
    // quickly. Four pixels are added to each dimension as margin.
    const QString text = visibleCellText(index.data().toString(), kLongestMeasuredText);
    return QSize(option.fontMetrics.horizontalAdvance(text) + 4, option.fontMetrics.height() + 4);
}

}  // namespace dmg::ui
