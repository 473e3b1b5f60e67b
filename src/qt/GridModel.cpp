// The grid model.
#include "qt/GridModel.h"

#include <QTableView>

namespace kw::qt {

namespace {
constexpr std::size_t kCacheRows = 2000;
}

GridModel::GridModel(ui::Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  rows_ = grid_.Source() ? grid_.Source()->RowCount() : 0;
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(grid_.Columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !grid_.Source()) return {};
  long row = index.row();
  auto it = cache_.find(row);
  if (it == cache_.end()) {
    if (cache_.size() > kCacheRows) cache_.clear();
    it = cache_.emplace(row, grid_.Source()->RowAt(row)).first;
    ++rowsRead_;
  }
  const auto& cells = it->second;
  auto col = static_cast<std::size_t>(index.column());
  if (col >= cells.size()) return {};
  return QString::fromUtf8(cells[col].data(), static_cast<qsizetype>(cells[col].size()));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  auto col = static_cast<std::size_t>(section);
  if (col >= grid_.Columns.size()) return {};
  return QString::fromStdString(grid_.Columns[col].caption);
}

void GridModel::SourceChanged(QTableView* view) {
  syncing_ = true;
  beginResetModel();
  cache_.clear();
  rows_ = grid_.Source() ? grid_.Source()->RowCount() : 0;
  endResetModel();
  if (grid_.Source()) {
    long current = grid_.Source()->CurrentRow();
    if (current >= 0 && current < rows_) {
      QModelIndex idx = index(static_cast<int>(current), 0);
      view->setCurrentIndex(idx);
      view->scrollTo(idx);
    }
  }
  syncing_ = false;
}

}  // namespace kw::qt
