#pragma once

#include <QMenu>
#include <QString>
#include <QTableView>
#include <string>

#include <span>
#include "GridTextModel.h"

#include "captions/CaptionPlaces.h"
#include "data/CellBlock.h"
#include "data/DamageImage.h"
#include "data/ScaledFields.h"

namespace dmg::ui {

class CornerCell;

// The damage grid dmgdat: 23 columns by 31 rows of text, row 0 and column 0 the captions.
// Cell (c, n) with c from 1 to 22 and n from 1 to 30 is field c of record n.
class DamageGrid : public QTableView {
    Q_OBJECT

  public:
    static constexpr int kColumns = GridTextModel::kColumns;
    static constexpr int kRows = GridTextModel::kRows;

    explicit DamageGrid(QWidget* parent = nullptr);

    // Writes the 660 data cells from the image, record by record and field by field. A
    // signalling NaN throws dmg::Error at its field; the cells before it keep their new texts.
    void FillGrid(const dmg::DamageImage& image);
    // Rewrites the cells of these fields from the image, in order, as "Change dmg" rewrites the
    // cells of the fields it handled.
    void rewriteCells(const dmg::DamageImage& image, std::span<const dmg::RecordField> fields);

    // Loads column 0 from prefix + "DM Row Headers.txt", then row 0 from
    // prefix + "DM Column Headers.txt"; both fill the shared corner, so the column file wins it.
    // A file that cannot be opened throws "Cannot open file <path>" before its line changes.
    void LoadCaptions(const std::string& prefix);
    // The same with the two files where this run reads them at that moment (CaptionPlaces.h).
    void LoadCaptions(dmg::CaptionRead when);

    // Any cell, captions included; a cell never set is empty.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    // Column 0 is the caption column, the others hold the fields.
    int colWidth(int column) const;
    void setColWidth(int column, int width);

    // The selected block of data cells; caption cells are never part of it. There is always
    // one: only the user's mouse and keyboard change it, and nothing empties it.
    dmg::CellBlock selection() const;

    // The pop-up menu that a right click on the grid opens: the main window's Undo and Redo, and
    // whatever commands are added after them.
    QMenu* contextMenu() const { return menu_; }

  protected:
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    dmg::CellBlock selectedBlock() const;
    void keepABlockSelected();
    bool outsideTheCells(const QMouseEvent& event) const;

    void loadCaptionColumn(const std::string& path);
    void loadCaptionRow(const std::string& path);

    GridTextModel* cells_;
    CornerCell* corner_;
    QMenu* menu_;
    // The block last selected, put back should anything empty the selection.
    dmg::CellBlock lastBlock_{1, 1, 1, 1};
    // A press outside the cells: it and the moves and release that follow are ignored.
    bool ignoringPress_ = false;
};

}  // namespace dmg::ui
