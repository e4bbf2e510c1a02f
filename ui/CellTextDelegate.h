#pragma once

#include <QStyledItemDelegate>

namespace dmg::ui {

// Draws a data cell of the damage grid: the window colour (or the selection colour) and the
// text as stored, never elided.
class CellTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace dmg::ui
