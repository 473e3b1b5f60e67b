// The browse window on a tree of a million individuals, rendered offscreen by the desktop front
// end: the first screen reads a handful of rows, and the grid's current row and the window's
// current record follow each other both ways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <memory>

#include "NameTree.h"
#include "app/App.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "forms/BrowseList.h"
#include "forms/NameGrid.h"
#include "forms/TreeCommands.h"
#include "qt/GridModel.h"
#include "qt/QtHost.h"
#include "support/WindowFixture.h"

namespace kw::qt {
namespace {

int argc = 1;
char arg0[] = "browse_qt_tests";
char* argv[] = {arg0, nullptr};

constexpr long kIndividuals = 1000000;

QString Cell(GridModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

TEST(BrowseGridQtTest, AMillionIndividualsOpenReadingOnlyTheRowsShown) {
  QApplication application(argc, argv);
  test::TempDir dir;
  bench::MakeNameTree(dir / "million.kwt", kIndividuals);
  // The windows go before the forms they show.
  auto hostOwner = std::make_unique<QtHost>();
  QtHost& host = *hostOwner;
  app::App app(host, KW_BINARY_DIR);
  app.SetDbPath((dir / "million.kwt").string());
  forms::OpenTables(app);

  forms::BrowseList& browse = app.BrowseList();
  browse.Load();
  browse.OkButton.SetCaption("Close");
  QWidget* window = host.WidgetFor(browse);
  auto* view = window->findChild<QTableView*>("DBGrid1");
  ASSERT_NE(view, nullptr);
  auto* model = static_cast<GridModel*>(view->model());
  auto* rows = static_cast<forms::NameGrid*>(browse.DBGrid1.Source());
  window->show();
  window->grab();  // paints the first screen
  QApplication::processEvents();

  EXPECT_EQ(model->rowCount(), kIndividuals);
  EXPECT_GT(model->RowsRead(), 0);
  EXPECT_LT(model->RowsRead(), 200) << "only the rows on the screen are read";
  EXPECT_LT(rows->RecordsRead(), 300);
  EXPECT_EQ(view->currentIndex().row(), 0);
  EXPECT_EQ(Cell(*model, 0, 4).toStdString(), browse.Rin.Text());

  // The program moves the record (a search): the grid's current row follows.
  browse.SrchString.SetText("Mo");
  window->grab();
  QApplication::processEvents();
  int row = view->currentIndex().row();
  EXPECT_GT(row, kIndividuals / 4);
  EXPECT_EQ(Cell(*model, row, 4).toStdString(), browse.Rin.Text());
  EXPECT_TRUE(Cell(*model, row, 1).startsWith("Mo"));
  EXPECT_LE(Cell(*model, row - 1, 1).toUpper(), Cell(*model, row, 1).toUpper());

  // A text that the surname does not begin with as typed refreshes the grid; it still follows.
  browse.SrchString.SetText("mor");
  window->grab();
  QApplication::processEvents();
  row = view->currentIndex().row();
  EXPECT_EQ(model->rowCount(), kIndividuals);
  EXPECT_EQ(Cell(*model, row, 4).toStdString(), browse.Rin.Text());
  EXPECT_TRUE(Cell(*model, row, 1).startsWith("Mor"));

  // The user picks another row: the record follows.
  view->setCurrentIndex(model->index(row + 3, 0));
  EXPECT_EQ(Cell(*model, row + 3, 4).toStdString(), browse.Rin.Text());
  EXPECT_FALSE(browse.Searching);
  EXPECT_EQ(browse.SrchString.Text(),
            Cell(*model, row + 3, 1).toStdString() + "," + Cell(*model, row + 3, 2).toStdString());
  EXPECT_LT(rows->RecordsRead(), 1000);

  // The last row is the last individual.
  view->scrollToBottom();
  window->grab();
  db::detail::Statement last(app.Tables().Db->Handle(),
                             "SELECT RIN FROM IndiTbl ORDER BY Surname DESC, GivenNames DESC, "
                             "rowid DESC LIMIT 1");
  ASSERT_TRUE(last.Step());
  EXPECT_EQ(Cell(*model, kIndividuals - 1, 4).toStdString(), std::to_string(last.ColumnInt(0)));
  browse.Unload();
  hostOwner.reset();
}

}  // namespace
}  // namespace kw::qt
