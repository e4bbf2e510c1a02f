/*
 * Paints the corner caption the way header captions are drawn. A left-button drag that starts on
 * its right edge becomes widthDragged signals.
 */
#include "CornerCell.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "CellPainting.h"

namespace dmg::ui {

namespace {

// As wide as the grip of a header section's border.
constexpr int kBorderGrip = 4;
constexpr int kNarrowestColumn = kBorderGrip;

}  // namespace

CornerCell::CornerCell(QWidget* parent) : QWidget(parent) {
    // Tracking makes moves arrive with no button held, so the cursor can change over the border.
    setMouseTracking(true);
}

void CornerCell::setText(const QString& text) {
    text_ = text;
    update();
}

void CornerCell::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    drawCaptionCell(painter, rect(), text_, palette(), gridLineColor(*this));
}

// The grip is the last kBorderGrip pixels: at width 80, x from 76 to 79.
bool CornerCell::onBorder(int x) const {
    return x >= width() - kBorderGrip && x < width();
}

void CornerCell::mousePressEvent(QMouseEvent* event) {
    // Only a left press on the grip starts a drag; the release ends it.
    dragging_ = event->button() == Qt::LeftButton && onBorder(event->position().toPoint().x());
}

void CornerCell::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (dragging_) {
        // x is the pointer's zero-based pixel, so x + 1 columns reach it. The width never falls
        // below kNarrowestColumn.
        emit widthDragged(std::max(x + 1, kNarrowestColumn));
    }
    setCursor(dragging_ || onBorder(x) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void CornerCell::mouseReleaseEvent(QMouseEvent* event) {
    Q_UNUSED(event);
    dragging_ = false;
}

}  // namespace dmg::ui
