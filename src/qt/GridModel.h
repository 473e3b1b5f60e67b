// A table model over a grid's source. It holds no rows of its own beyond the one read last: the
// source reads the table a window at a time (a tree of a million individuals opens at once),
// and the view asks only for the rows it shows.
//
// The grid's current row follows the bound record set both ways: the renderer passes a row the
// user chooses to the source (MoveToRow), and SourceChanged puts the view on the source's
// current row whenever the program moves the record set. A change of the grid's generation
// (ui::Grid::Refresh) means the rows themselves changed: the view reads them again (the model is
// reset only when the number of rows changed).
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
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

  // The grid's source changed (new data or a new current record): re-read when the grid was
  // refreshed, then put the view on the current record. A call that arrives while the view is
  // reading rows, or while a call is under way, runs once more after it.
  void SourceChanged(QTableView* view);
  bool Syncing() const { return syncing_; }
  // Rows read from the source so far (for tests).
  long RowsRead() const { return rowsRead_; }

 private:
  const std::vector<std::string>& Row(long row) const;

  ui::Grid& grid_;
  QStringList headers_;
  mutable long memoRow_ = -1;  // the row read last, for the columns that follow it
  mutable std::vector<std::string> memo_;
  mutable long rowsRead_ = 0;
  mutable bool reading_ = false;
  long rows_ = 0;
  long generation_ = 0;
  bool syncing_ = false;
  bool pending_ = false;
};

}  // namespace kw::qt
