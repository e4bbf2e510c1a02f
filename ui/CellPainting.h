#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace dmg::ui {

// How every cell of the damage grid draws its text: as stored (leading blanks kept), from
// 2 pixels right of and 2 pixels below the cell's top-left corner, clipped to the cell and
// never elided.
void drawCellText(QPainter& painter, const QRect& cell, const QString& text);

// The colour of the grid lines between the cells of a table view, as the view asks its style
// for it when it draws the data cells. The caption cells ask the same question with the same
// kind of style option, so their lines match the data cells'.
QColor gridLineColor(const QWidget& view);

// A caption cell: the button face, the grid lines on its right and bottom edges, its text.
void drawCaptionCell(QPainter& painter, const QRect& cell, const QString& text,
                     const QPalette& palette, const QColor& gridLine);

// The leading part of text that can reach into a cell of this width. A caption file may hold
// a line of millions of characters; laying all of them out on every repaint would freeze the
// window, and nothing past the cell's edge shows anyway.
QString visibleCellText(const QString& text, int cellWidth);

}  // namespace dmg::ui
