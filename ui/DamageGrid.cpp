#include "DamageGrid.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "CaptionHeader.h"
#include "CellTextDelegate.h"
#include "CornerCell.h"
#include "GridTextModel.h"
#include "captions/CaptionFile.h"
#include "numbers/CellText.h"

namespace dmg::ui {

namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;

// The caption reader hands each caption over as UTF-8, whichever encoding its file is in.
QString captionText(const std::string& line) {
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

// The model's items are the data cells alone: item (row r, column c) is cell (c + 1, r + 1).
dmg::CellBlock blockOf(const QItemSelectionRange& range) {
    return {range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1};
}

QItemSelection itemsOf(const QAbstractItemModel& cells, const dmg::CellBlock& block) {
    return QItemSelection(cells.index(block.top - 1, block.left - 1),
                          cells.index(block.bottom - 1, block.right - 1));
}

}  // namespace

DamageGrid::DamageGrid(QWidget* parent)
    : QTableView(parent),
      cells_(new GridTextModel(this)),
      corner_(new CornerCell(this)),
      menu_(new QMenu(this)) {
    setHorizontalHeader(new CaptionHeader(Qt::Horizontal, this));
    setVerticalHeader(new CaptionHeader(Qt::Vertical, this));
    setModel(cells_);
    setItemDelegate(new CellTextDelegate(this));

    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setFixedHeight(kRowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(kColumnWidth);

    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);

    connect(cells_, &GridTextModel::cornerChanged, this,
            [this] { corner_->setText(cells_->text(0, 0)); });
    connect(corner_, &CornerCell::widthDragged, this, [this](int width) { setColWidth(0, width); });
    corner_->raise();
    selectionModel()->setCurrentIndex(cells_->index(0, 0), QItemSelectionModel::ClearAndSelect);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { keepABlockSelected(); });

    // The request's place is in the cells' own coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { menu_->popup(viewport()->mapToGlobal(at)); });
}

void DamageGrid::FillGrid(const dmg::DamageImage& image) {
    for (int n = 1; n <= dmg::kRecordCount; ++n) {
        const dmg::DamageRecordView record = image.record(n);
        for (int c = 1; c <= dmg::kColumnCount; ++c) {
            setCell(c, n, QString::fromStdString(dmg::cellText(record, c)));
        }
    }
}

void DamageGrid::rewriteCells(const dmg::DamageImage& image,
                              std::span<const dmg::RecordField> fields) {
    for (const dmg::RecordField& field : fields) {
        const int column = dmg::columnOf(field.field);
        setCell(column, field.record,
                QString::fromStdString(dmg::cellText(image.record(field.record), column)));
    }
}

void DamageGrid::LoadCaptions(const std::string& prefix) {
    loadCaptionColumn(prefix + std::string(dmg::kRowCaptionFile));
    loadCaptionRow(prefix + std::string(dmg::kColumnCaptionFile));
}

void DamageGrid::LoadCaptions(dmg::CaptionRead when) {
    const dmg::CaptionPlaces places = dmg::captionPlacesOfThisRun();
    loadCaptionColumn(dmg::captionPath(places, dmg::kRowCaptionFile, when));
    loadCaptionRow(dmg::captionPath(places, dmg::kColumnCaptionFile, when));
}

void DamageGrid::loadCaptionColumn(const std::string& path) {
    const std::vector<std::string> lines = dmg::readCaptionCells(path, kRows);
    for (int row = 0; row < kRows; ++row) {
        setCell(0, row, captionText(lines[static_cast<std::size_t>(row)]));
    }
}

void DamageGrid::loadCaptionRow(const std::string& path) {
    const std::vector<std::string> lines = dmg::readCaptionCells(path, kColumns);
    for (int column = 0; column < kColumns; ++column) {
        setCell(column, 0, captionText(lines[static_cast<std::size_t>(column)]));
    }
}

QString DamageGrid::cell(int column, int row) const {
    return cells_->text(column, row);
}

void DamageGrid::setCell(int column, int row, const QString& text) {
    cells_->setText(column, row, text);
}

int DamageGrid::colWidth(int column) const {
    return column == 0 ? verticalHeader()->width() : columnWidth(column - 1);
}

void DamageGrid::setColWidth(int column, int width) {
    if (column == 0) {
        verticalHeader()->setFixedWidth(width);
        updateGeometries();
    } else {
        setColumnWidth(column - 1, width);
    }
}

dmg::CellBlock DamageGrid::selection() const {
    return selectionModel()->hasSelection() ? selectedBlock() : lastBlock_;
}

dmg::CellBlock DamageGrid::selectedBlock() const {
    const QItemSelection ranges = selectionModel()->selection();
    dmg::CellBlock block = blockOf(ranges.front());
    for (const QItemSelectionRange& range : ranges) {
        const dmg::CellBlock part = blockOf(range);
        block.left = std::min(block.left, part.left);
        block.top = std::min(block.top, part.top);
        block.right = std::max(block.right, part.right);
        block.bottom = std::max(block.bottom, part.bottom);
    }
    return block;
}

// The user sees the highlighted block and nothing else, so a selection emptied by any way
// (a press of Qt's own, a call) gets its last block back.
void DamageGrid::keepABlockSelected() {
    if (selectionModel()->hasSelection()) {
        lastBlock_ = selectedBlock();
        return;
    }
    selectionModel()->select(itemsOf(*cells_, lastBlock_), QItemSelectionModel::Select);
}

bool DamageGrid::outsideTheCells(const QMouseEvent& event) const {
    return !indexAt(event.position().toPoint()).isValid();
}

// Qt clears the selection on a press in the empty area right of or below the cells; here such
// a press, and the drag and release that follow it, leave the selection as it is. Qt turns a
// double click there into a press, so it takes this way too.
void DamageGrid::mousePressEvent(QMouseEvent* event) {
    ignoringPress_ = outsideTheCells(*event);
    if (ignoringPress_) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DamageGrid::mouseMoveEvent(QMouseEvent* event) {
    if (ignoringPress_) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void DamageGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (ignoringPress_) {
        ignoringPress_ = event->buttons() != Qt::NoButton;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

// Tab and Shift+Tab move from cell to cell; with Ctrl they leave the grid for the next or the
// previous control, as in grids and text boxes that take Tab for themselves, so that the keyboard
// alone reaches the rest of the window.
void DamageGrid::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        const bool backwards =
            event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        QWidget::focusNextPrevChild(!backwards);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DamageGrid::updateGeometries() {
    QTableView::updateGeometries();
    const QRect cellArea = viewport()->geometry();
    const int width = verticalHeader()->width();
    const int height = horizontalHeader()->height();
    corner_->setGeometry(cellArea.left() - width, cellArea.top() - height, width, height);
    corner_->raise();
}

}  // namespace dmg::ui
