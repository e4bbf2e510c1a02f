#include "CellPainting.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <algorithm>

namespace dmg::ui {

namespace {

constexpr int kTextInset = 2;

}  // namespace

QString visibleCellText(const QString& text, int cellWidth) {
    // No glyph of a real font is narrower than half a pixel, so twice the width in characters
    // (and a margin for the inset) always covers the cell.
    const qsizetype limit = static_cast<qsizetype>(std::max(cellWidth, 0)) * 2 + 16;
    return text.size() > limit ? text.left(limit) : text;
}

void drawCellText(QPainter& painter, const QRect& cell, const QString& text) {
    const QRect textArea = cell.adjusted(kTextInset, kTextInset, 0, 0);
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     visibleCellText(text, cell.width()));
    painter.restore();
}

QColor gridLineColor(const QWidget& view) {
    // Asked without an option, a style answers with no colour at all (-1, an opaque white).
    QStyleOptionViewItem option;
    option.initFrom(&view);
    return QColor::fromRgba(
        static_cast<QRgb>(view.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &view)));
}

void drawCaptionCell(QPainter& painter, const QRect& cell, const QString& text,
                     const QPalette& palette, const QColor& gridLine) {
    painter.save();
    painter.fillRect(cell, palette.button());
    painter.setPen(gridLine);
    painter.drawLine(cell.topRight(), cell.bottomRight());
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.setPen(palette.color(QPalette::ButtonText));
    drawCellText(painter, cell, text);
    painter.restore();
}

}  // namespace dmg::ui
