/*
 * Keeps every grid text, captions included, in one flat row-major array of kColumns x kRows
 * strings. It shows them to a Qt table view shifted by one. Model item (r, c) reads cell (c + 1, r
 * + 1). Horizontal header section s reads cell (s + 1, 0), and vertical section s reads cell (0, s
 * + 1). setText picks the one notification that matches the cell, so the view repaints only that
 * item, header section or corner.
 */
#include "GridTextModel.h"

#include <stdexcept>

namespace dmg::ui {

namespace {

bool isCell(int column, int row) {
    return column >= 0 && column < GridTextModel::kColumns && row >= 0 &&
           row < GridTextModel::kRows;
}

void requireCell(int column, int row) {
    if (!isCell(column, row)) {
        // text and setText refuse any cell outside the grid rather than index past texts_.
        throw std::out_of_range("grid cell outside 23 x 31");
    }
}

}  // namespace

GridTextModel::GridTextModel(QObject* parent) : QAbstractTableModel(parent) {}

const QString& GridTextModel::text(int column, int row) const {
    requireCell(column, row);
    return texts_[slot(column, row)];
}

void GridTextModel::setText(int column, int row, const QString& text) {
    requireCell(column, row);
    texts_[slot(column, row)] = text;
    // The corner (0, 0) is neither an item nor a header, so it has its own signal. A caption at
    // (3, 0), for example, becomes horizontal section 2.
    if (column == 0 && row == 0) {
        emit cornerChanged();
    } else if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    } else if (column == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else {
        const QModelIndex item = index(row - 1, column - 1);
        emit dataChanged(item, item, {Qt::DisplayRole});
    }
}

int GridTextModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so no item has children. Row 0 is shown as the header, so the model has
    // one row fewer than the grid.
    return parent.isValid() ? 0 : kRows - 1;
}

int GridTextModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns - 1;
}

QVariant GridTextModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    return text(index.column() + 1, index.row() + 1);
}

QVariant GridTextModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        // Sections outside the caption range give an empty QVariant instead of reaching text(),
        // which would throw.
        return section >= 0 && section < kColumns - 1 ? QVariant(text(section + 1, 0)) : QVariant();
    }
    return section >= 0 && section < kRows - 1 ? QVariant(text(0, section + 1)) : QVariant();
}

Qt::ItemFlags GridTextModel::flags(const QModelIndex& index) const {
    // Selectable but never editable: the grid is a read-only view of the image.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace dmg::ui
