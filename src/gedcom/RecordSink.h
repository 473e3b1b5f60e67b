// Whatever takes each record the import keeps whole, besides the line tables: the tables of
// facts, names, sources, citations, notes, media, places and links built from the records.
// The import makes one (MakeRecordSink) inside its transaction, hands it every record in file
// order and finishes it before the commit; a cancel or a failure rolls back what it wrote.
#pragma once

#include <memory>

#include "gedcom/KeptRecord.h"

namespace kw::db {
struct Tree;
}

namespace kw::gedcom {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void Add(const KeptRecord& record) = 0;
  // After the last record.
  virtual void Finish() {}
};

// The sink the import hands its records to; null when no tables are built from them.
std::unique_ptr<RecordSink> MakeRecordSink(db::Tree& tree);

}  // namespace kw::gedcom
