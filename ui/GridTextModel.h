#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>

#include "data/RecordLayout.h"

namespace dmg::ui {

// The texts of the 23 x 31 cells of the damage grid, addressed as (column, row). Row 0 and
// column 0 are the captions: the view shows them as its headers, so the model's own items are
// only the 22 x 30 data cells, item (row r, column c) being cell (c + 1, r + 1).
class GridTextModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // A caption column and row before the fields and the records.
    static constexpr int kColumns = dmg::kColumnCount + 1;
    static constexpr int kRows = dmg::kRecordCount + 1;

    explicit GridTextModel(QObject* parent = nullptr);

    const QString& text(int column, int row) const;
    // Notifies the view of the one cell, so that only it is repainted.
    void setText(int column, int row, const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  signals:
    void cornerChanged();

  private:
    static int slot(int column, int row) { return row * kColumns + column; }

    std::array<QString, kColumns * kRows> texts_;
};

}  // namespace dmg::ui
