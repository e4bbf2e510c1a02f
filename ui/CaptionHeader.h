#pragma once

#include <QHeaderView>

namespace dmg::ui {

// Row 0 or column 0 of the damage grid: caption cells that do not scroll away, cannot be
// selected and draw their text like every other cell.
class CaptionHeader : public QHeaderView {
    Q_OBJECT

  public:
    explicit CaptionHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

}  // namespace dmg::ui
