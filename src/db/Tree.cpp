/*
 * Defaults Tree's constructor and destructor where Database and Recordset are complete types, so
 * the unique_ptr members can delete them.
 */
#include "db/Tree.h"

#include "db/Database.h"
#include "db/Recordset.h"

namespace kw::db {

Tree::Tree() = default;
Tree::~Tree() = default;

}  // namespace kw::db
