// The grid model.
#include "qt/GridModel.h"

#include <QTableView>

namespace kw::qt {

GridModel::GridModel(ui::Grid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), generation_(grid.Generation()) {
  rows_ = grid_.Source() ? grid_.Source()->RowCount() : 0;
  // The columns are designed with the window; the header may still be asked for them while a
  // window is taken down.
  for (const ui::GridColumn& column : grid_.Columns)
    headers_ << QString::fromStdString(column.caption);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

const std::vector<std::string>& GridModel::Row(long row) const {
  if (row != memoRow_) {
    reading_ = true;
    memo_ = grid_.Source()->RowAt(row);
    reading_ = false;
    memoRow_ = row;
    ++rowsRead_;
  }
  return memo_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !grid_.Source()) return {};
  const std::vector<std::string>& cells = Row(index.row());
  auto col = static_cast<std::size_t>(index.column());
  if (col >= cells.size()) return {};
  return QString::fromUtf8(cells[col].data(), static_cast<qsizetype>(cells[col].size()));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= headers_.size()) return {};
  return headers_[section];
}

void GridModel::SourceChanged(QTableView* view) {
  if (reading_ || syncing_) {
    // Not in the middle of reading a row or of this very call: once more, afterwards.
    if (!pending_) {
      pending_ = true;
      QPointer<QTableView> target(view);
      QMetaObject::invokeMethod(
          this,
          [this, target] {
            pending_ = false;
            if (target) SourceChanged(target);
          },
          Qt::QueuedConnection);
    }
    return;
  }
  syncing_ = true;
  memoRow_ = -1;
  ui::GridSource* source = grid_.Source();
  long rows = source ? source->RowCount() : 0;
  if (rows != rows_ || !source) {
    beginResetModel();
    rows_ = rows;
    generation_ = grid_.Generation();
    endResetModel();
  } else if (grid_.Generation() != generation_) {
    // The same rows, read again: a repaint, without the reset that would make the view lay out
    // every one of a million rows once more.
    generation_ = grid_.Generation();
    if (rows_ > 0)
      emit dataChanged(index(0, 0), index(static_cast<int>(rows_) - 1, columnCount() - 1));
  }
  long current = source ? source->CurrentRow() : -1;
  if (current >= 0 && current < rows_) {
    int column = view->currentIndex().isValid() ? view->currentIndex().column() : 0;
    QModelIndex idx = index(static_cast<int>(current), column);
    if (view->currentIndex() != idx) view->setCurrentIndex(idx);
    view->scrollTo(idx);
  }
  syncing_ = false;
}

}  // namespace kw::qt
