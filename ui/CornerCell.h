#pragma once

#include <QString>
#include <QWidget>

namespace dmg::ui {

// The corner cell (0, 0), where the caption row and the caption column meet. It lies over the
// table view's corner button, which would otherwise select every cell when clicked. Its right
// border is the border of column 0 in the caption row, so dragging it sizes column 0.
class CornerCell : public QWidget {
    Q_OBJECT

  public:
    explicit CornerCell(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }

  signals:
    void widthDragged(int width);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool onBorder(int x) const;

    QString text_;
    bool dragging_ = false;
};

}  // namespace dmg::ui
