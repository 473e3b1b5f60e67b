// A table model over a grid's source: rows are read on demand, a window at a time, so that a
// tree of a million individuals opens at once.
#pragma once

#include <QAbstractTableModel>
#include <map>
#include <string>
#include <vector>

#include "ui/Control.h"

class QTableView;

namespace kw::qt {

class GridModel : public QAbstractTableModel {
 public:
  GridModel(ui::Grid& grid, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The grid's source changed (new data or a new current record): re-read and follow it.
  void SourceChanged(QTableView* view);
  bool Syncing() const { return syncing_; }
  // Rows read from the source so far (for tests).
  long RowsRead() const { return rowsRead_; }

 private:
  ui::Grid& grid_;
  mutable std::map<long, std::vector<std::string>> cache_;
  mutable long rowsRead_ = 0;
  long rows_ = 0;
  bool syncing_ = false;
};

}  // namespace kw::qt
