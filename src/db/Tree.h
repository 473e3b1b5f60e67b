// The open tree: the database and one table-type record set per table, opened together and
// shared by every part of the program until the tree is closed.
#pragma once

#include <memory>

namespace kw::db {

class Database;
class Recordset;

struct Tree {
  Tree();
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  std::unique_ptr<Database> Db;
  std::unique_ptr<Recordset> FamTbl;
  std::unique_ptr<Recordset> IndiTbl;
  std::unique_ptr<Recordset> NotesTbl;
  std::unique_ptr<Recordset> ChildTbl;
  std::unique_ptr<Recordset> RegiTbl;
  std::unique_ptr<Recordset> Options;
  std::unique_ptr<Recordset> StatsTbl;
  std::unique_ptr<Recordset> AhnenTbl;
  std::unique_ptr<Recordset> IndiXRef;
  std::unique_ptr<Recordset> FamXRef;
};

}  // namespace kw::db
