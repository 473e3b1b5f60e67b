// The note records of a GEDCOM file ("0 @N1@ NOTE ...") and the NOTE lines of individuals that
// point to them ("1 NOTE @N1@"), kept for one import so that each pointer can be given its note
// record's text at the end: a note record may come after the individuals that point to it, and
// a file may hold more note text than is sensible to keep in memory. Both are kept in two work
// tables of the tree, made inside the import's transaction and dropped before it ends, so that a
// tree never holds them (a cancelled or failed import rolls them back with everything else).
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace kw::db {
class Database;
namespace detail {
class Statement;
}
}  // namespace kw::db

namespace kw::gedcom {

class NoteRecords {
 public:
  explicit NoteRecords(db::Database& db);
  ~NoteRecords();
  NoteRecords(const NoteRecords&) = delete;
  NoteRecords& operator=(const NoteRecords&) = delete;

  // Makes the two work tables (inside the import's transaction).
  void Start();
  // Keeps a note record: its identifier (what stands between the at signs), its text, and how
  // many of its CONT and CONC lines the text holds. When two records share an identifier the
  // first one counts.
  void AddRecord(std::string_view id, std::string_view text, long contLines, long concLines);
  // Keeps a pointer: the individual whose note holds it and the byte where "@id@" starts there.
  // An individual's pointers are added in the order of their places.
  void AddPointer(long rin, std::size_t at, std::string_view id);

  struct Resolved {
    long filled = 0;   // pointers whose note record was found
    long missing = 0;  // pointers naming no note record
    // The note records some pointer named, and the CONT and CONC lines of their texts.
    long records = 0;
    long contLines = 0;
    long concLines = 0;
  };
  // Calls fill(rin, at, id, text) for every pointer whose note record was found, in the order
  // they were added, with the record's text.
  Resolved Resolve(
      const std::function<void(long, std::size_t, std::string_view, std::string_view)>& fill);
  // Drops the work tables.
  void Drop();

 private:
  db::Database& db_;
  bool made_ = false;
  std::unique_ptr<db::detail::Statement> addRecord_;
  std::unique_ptr<db::detail::Statement> addPointer_;
};

}  // namespace kw::gedcom
