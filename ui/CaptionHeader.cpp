#include "CaptionHeader.h"

#include <QPainter>

#include "CellPainting.h"

namespace dmg::ui {

CaptionHeader::CaptionHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    // A click on a caption would select a whole row or column; caption cells select nothing.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
}

void CaptionHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    drawCaptionCell(*painter, rect, text, palette(), gridLineColor(*this));
}

QSize CaptionHeader::sectionSizeFromContents(int logicalIndex) const {
    // The sizes are fixed by the grid; measuring a huge caption here would only cost time.
    Q_UNUSED(logicalIndex);
    return QSize(defaultSectionSize(), defaultSectionSize());
}

}  // namespace dmg::ui
