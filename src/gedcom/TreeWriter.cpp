// Writing imported records into the tree.
#include "gedcom/TreeWriter.h"

#include "app/App.h"
#include "db/Database.h"
#include "gedcom/GedLine.h"
#include "gedcom/GedcomError.h"

namespace kw::gedcom {

namespace {

constexpr std::array<const char*, kIndiFields> kIndiNames = {
    "GivenNames", "Surname",  "Titl",     "Occu",     "Refn",    "Sex",      "BirtDate", "BirtPlac",
    "BapmDate",   "BapmPlac", "DeatDate", "DeatPlac", "DeatAge", "BuriDate", "BuriPlac"};
constexpr std::array<const char*, kFamFields> kFamNames = {"MarrDate", "MarrPlac", "Div"};
constexpr std::uint32_t kHusbBit = 1u << kFamFields;
constexpr std::uint32_t kWifeBit = 2u << kFamFields;
constexpr long kMaxInteger = 32767;  // an Integer field holds 16 bits

template <std::size_t N>
std::array<std::size_t, N> FieldSizes(db::Recordset& table, const std::array<const char*, N>& names) {
  std::array<std::size_t, N> sizes{};
  for (std::size_t i = 0; i < N; ++i) {
    const db::FieldDef* field = table.Table().FindField(names[i]);
    if (field == nullptr) {
      throw db::DbError("the table " + table.Name() + " has no field " + names[i]);
    }
    sizes[i] = static_cast<std::size_t>(field->size);
  }
  return sizes;
}

void Assign(std::string& target, std::string_view value, std::size_t size) {
  target.assign(size == 0 ? value : CutChars(value, size));
}

}  // namespace

template <std::size_t N>
void TreeWriter::Held<N>::Reset(long n) {
  held = true;
  number = n;
  present = false;
  isNew = false;
  bookmark = 0;
  for (std::string& t : text) t.clear();  // keeps the strings' memory for the next record
  changed = 0;
}

TreeWriter::TreeWriter(app::OpenTree& tree)
    : tree_(tree),
      indiSizes_(FieldSizes(*tree.IndiTbl, kIndiNames)),
      famSizes_(FieldSizes(*tree.FamTbl, kFamNames)) {}

long TreeWriter::GetLastIndi() {
  db::Recordset& t = *tree_.IndiTbl;
  t.Index("RIN");
  t.MoveLast();
  return t.Eof() ? 0 : static_cast<long>(t["RIN"].AsLong());
}

long TreeWriter::GetLastFam() {
  db::Recordset& t = *tree_.FamTbl;
  t.Index("MRIN");
  t.MoveLast();
  return t.Eof() ? 0 : static_cast<long>(t["MRIN"].AsLong());
}

void TreeWriter::EmptyWorkTables() {
  tree_.Db->Execute("DELETE FROM FamXRef");
  tree_.Db->Execute("DELETE FROM IndiXRef");
}

// --- individuals ---------------------------------------------------------------------------

void TreeWriter::NewIndi(long rin) {
  FlushIndi();
  indi_.Reset(rin);
  indi_.present = true;
  indi_.isNew = true;
  indi_.text[static_cast<std::size_t>(IndiField::Sex)] = "U";
}

TreeWriter::Held<kIndiFields>* TreeWriter::HeldIndi(long rin) {
  if (!indi_.held || indi_.number != rin) {
    FlushIndi();
    indi_.Reset(rin);
    db::Recordset& t = *tree_.IndiTbl;
    t.Index("RIN");
    t.Seek("=", {rin});
    if (!t.NoMatch()) {
      indi_.present = true;
      indi_.bookmark = t.GetBookmark();
    }
  }
  return indi_.present ? &indi_ : nullptr;
}

bool TreeWriter::SetIndi(long rin, IndiField field, std::string_view value) {
  auto* record = HeldIndi(rin);
  if (record == nullptr) return false;
  auto i = static_cast<std::size_t>(field);
  Assign(record->text[i], value, indiSizes_[i]);
  record->changed |= 1u << i;
  return true;
}

bool TreeWriter::SetSurname(long rin, std::string_view value) {
  if (!SetIndi(rin, IndiField::Surname, value)) return false;
  for (char& c : indi_.text[static_cast<std::size_t>(IndiField::Surname)]) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return true;
}

void TreeWriter::FlushIndi() {
  if (!indi_.held) return;
  indi_.held = false;
  if (!indi_.present) return;
  db::Recordset& t = *tree_.IndiTbl;
  if (indi_.isNew) {
    t.AddNew();
    t.SetField("RIN", indi_.number);
    for (std::size_t i = 0; i < kIndiFields; ++i) t.SetField(kIndiNames[i], indi_.text[i]);
    t.SetField("AdopDate", "");
    t.SetField("AdopPlac", "");
    t.Update();
  } else if (indi_.changed != 0) {
    t.SetBookmark(indi_.bookmark);
    t.Edit();
    for (std::size_t i = 0; i < kIndiFields; ++i) {
      if (indi_.changed & (1u << i)) t.SetField(kIndiNames[i], indi_.text[i]);
    }
    t.Update();
  }
}

// --- families ------------------------------------------------------------------------------

void TreeWriter::NewFam(long mrin, long marrNo) {
  if (marrNo > kMaxInteger) {
    throw GedcomError("marriage number " + std::to_string(marrNo) + " is larger than " +
                      std::to_string(kMaxInteger) + " (too many FAMS lines in one record)");
  }
  FlushFam();
  fam_.Reset(mrin);
  fam_.present = true;
  fam_.isNew = true;
  fam_.husb = 0;
  fam_.wife = 0;
  fam_.marrNo = marrNo;
  fam_.text[static_cast<std::size_t>(FamField::Div)] = "N";
}

TreeWriter::Fam* TreeWriter::HeldFam(long mrin) {
  if (!fam_.held || fam_.number != mrin) {
    FlushFam();
    fam_.Reset(mrin);
    db::Recordset& t = *tree_.FamTbl;
    t.Index("MRIN");
    t.Seek("=", {mrin});
    if (!t.NoMatch()) {
      fam_.present = true;
      fam_.bookmark = t.GetBookmark();
    }
  }
  return fam_.present ? &fam_ : nullptr;
}

bool TreeWriter::SetFam(long mrin, FamField field, std::string_view value) {
  Fam* record = HeldFam(mrin);
  if (record == nullptr) return false;
  auto i = static_cast<std::size_t>(field);
  Assign(record->text[i], value, famSizes_[i]);
  record->changed |= 1u << i;
  return true;
}

bool TreeWriter::SetHusb(long mrin, long rin) {
  Fam* record = HeldFam(mrin);
  if (record == nullptr) return false;
  record->husb = rin;
  record->changed |= kHusbBit;
  return true;
}

bool TreeWriter::SetWife(long mrin, long rin) {
  Fam* record = HeldFam(mrin);
  if (record == nullptr) return false;
  record->wife = rin;
  record->changed |= kWifeBit;
  return true;
}

void TreeWriter::FlushFam() {
  if (!fam_.held) return;
  fam_.held = false;
  if (!fam_.present) return;
  db::Recordset& t = *tree_.FamTbl;
  if (fam_.isNew) {
    t.AddNew();
    t.SetField("MRIN", fam_.number);
    t.SetField("Husb", fam_.husb);
    t.SetField("Wife", fam_.wife);
    t.SetField("MarrNo", fam_.marrNo);
    for (std::size_t i = 0; i < kFamFields; ++i) t.SetField(kFamNames[i], fam_.text[i]);
    t.Update();
  } else if (fam_.changed != 0) {
    t.SetBookmark(fam_.bookmark);
    t.Edit();
    if (fam_.changed & kHusbBit) t.SetField("Husb", fam_.husb);
    if (fam_.changed & kWifeBit) t.SetField("Wife", fam_.wife);
    for (std::size_t i = 0; i < kFamFields; ++i) {
      if (fam_.changed & (1u << i)) t.SetField(kFamNames[i], fam_.text[i]);
    }
    t.Update();
  }
}

// --- notes ---------------------------------------------------------------------------------

TreeWriter::Held<1>* TreeWriter::HeldNote(long rin) {
  if (!note_.held || note_.number != rin) {
    FlushNote();
    note_.Reset(rin);
    db::Recordset& t = *tree_.NotesTbl;
    t.Index("Notes");
    t.Seek("=", {rin});
    if (!t.NoMatch()) {
      note_.present = true;
      note_.bookmark = t.GetBookmark();
      note_.text[0] = t["Notes"].AsText();
    }
  }
  return note_.present ? &note_ : nullptr;
}

bool TreeWriter::HasNote(long rin) { return HeldNote(rin) != nullptr; }

void TreeWriter::AddNoteRecord(long rin) {
  FlushNote();
  note_.Reset(rin);
  note_.present = true;
  note_.isNew = true;
}

bool TreeWriter::AppendToNote(long rin, std::string_view a, std::string_view b) {
  auto* note = HeldNote(rin);
  if (note == nullptr) return false;
  std::string& text = note->text[0];
  if (text.size() + a.size() + b.size() > kMaxNoteLength) return false;
  text.append(a);
  text.append(b);
  note->changed = 1;
  return true;
}

void TreeWriter::FlushNote() {
  if (!note_.held) return;
  note_.held = false;
  if (!note_.present) return;
  db::Recordset& t = *tree_.NotesTbl;
  if (note_.isNew) {
    t.AddNew();
    t.SetField("RIN", note_.number);
    t.SetField("Notes", note_.text[0]);
    t.Update();
  } else if (note_.changed != 0) {
    t.SetBookmark(note_.bookmark);
    t.Edit();
    t.SetField("Notes", note_.text[0]);
    t.Update();
  }
}

// --- links ---------------------------------------------------------------------------------

std::optional<long> TreeWriter::FindXref(db::Recordset& table, const char* index,
                                         const char* field, long xref) {
  table.Index(index);
  table.Seek("=", {xref});
  if (table.NoMatch()) return std::nullopt;
  return static_cast<long>(table[field].AsLong());
}

std::optional<long> TreeWriter::FindIndi(long xref) {
  return FindXref(*tree_.IndiXRef, "IndiXRef", "RIN", xref);
}

std::optional<long> TreeWriter::FindFam(long xref) {
  return FindXref(*tree_.FamXRef, "FamXRef", "MRIN", xref);
}

void TreeWriter::AddIndiXref(long xref, long rin) {
  db::Recordset& t = *tree_.IndiXRef;
  t.AddNew();
  t.SetField("Indi", xref);
  t.SetField("RIN", rin);
  t.Update();
}

void TreeWriter::AddFamXref(long xref, long mrin) {
  db::Recordset& t = *tree_.FamXRef;
  t.AddNew();
  t.SetField("Fam", xref);
  t.SetField("MRIN", mrin);
  t.Update();
}

void TreeWriter::AddChild(long mrin, long rin) {
  db::Recordset& t = *tree_.ChildTbl;
  t.AddNew();
  t.SetField("MRIN", mrin);
  t.SetField("RIN", rin);
  t.Update();
}

void TreeWriter::Flush() {
  FlushIndi();
  FlushFam();
  FlushNote();
}

void RefreshCounts(app::OpenTree& tree, const std::string& dbPath) {
  long individuals = tree.IndiTbl->RecordCount();
  long families = tree.FamTbl->RecordCount();
  db::Recordset& stats = *tree.StatsTbl;
  stats.MoveFirst();
  if (stats.Eof()) {
    stats.AddNew();
  } else {
    stats.Edit();
  }
  stats.SetField("DbName", dbPath);
  stats.SetField("IndiCnt", individuals);
  stats.SetField("MarrCnt", families);
  stats.Update();
}

}  // namespace kw::gedcom
