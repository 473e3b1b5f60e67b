// Writing imported records into the tree.
#include "gedcom/TreeWriter.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "common/Collation.h"
#include "db/Database.h"
#include "gedcom/GedLine.h"
#include "gedcom/GedcomError.h"

namespace kw::gedcom {

namespace {

// The order must match IndiField's, because each setter indexes these names, the field ids and the
// sizes by the enum's value; kFamNames must match FamField in the same way.
constexpr std::array<const char*, kIndiFields> kIndiNames = {
    "GivenNames", "Surname",  "Titl",     "Occu",     "Refn",    "Sex",      "BirtDate", "BirtPlac",
    "BapmDate",   "BapmPlac", "DeatDate", "DeatPlac", "DeatAge", "BuriDate", "BuriPlac"};
constexpr std::array<const char*, kFamFields> kFamNames = {"MarrDate", "MarrPlac", "Div"};
constexpr std::array<const char*, 1> kNoteNames = {"Notes"};
// A family's changed bits: bits 0 to 2 stand for MarrDate, MarrPlac and Div, so Husb takes bit 3
// (8) and Wife bit 4 (16), above every text field's bit.
constexpr std::uint32_t kHusbBit = 1u << kFamFields;
constexpr std::uint32_t kWifeBit = 2u << kFamFields;
constexpr long kMaxInteger = 32767;    // an Integer field holds 16 bits
constexpr long kMaxLong = 2147483647;  // a Long field holds 32 bits
// Up to this many individuals already in the tree, building the indexes below again after the
// import costs less than keeping them up to date while the records go in (in random order: the
// names, the spouses' and the children's RINs, the families' MRINs by child). The import never
// seeks on them; the indexes it seeks on (RIN, MRIN, the notes' RIN) take their records in
// order, at the end.
constexpr long kDeferBelow = 50000;
constexpr std::pair<const char*, const char*> kDeferred[] = {{"IndiTbl", "Name"},
                                                             {"FamTbl", "HRIN"},
                                                             {"FamTbl", "WRIN"},
                                                             {"ChildTbl", "ChildMRIN"},
                                                             {"ChildTbl", "ChildRIN"}};
// The work tables' indexes, whatever the tree's size: the import writes a row for every record
// but answers its lookups from memory, and empties both tables before it ends, so their indexes
// are built again on empty tables.
constexpr std::pair<const char*, const char*> kWorkIndexes[] = {{"IndiXRef", "IndiXRef"},
                                                                {"FamXRef", "FamXRef"}};

// Reads each named field's declared size once. A name the table lacks throws db::DbError naming
// the table and the field, so the failure comes at construction rather than at the first write.
template <std::size_t N>
std::array<std::size_t, N> FieldSizes(db::Recordset& table,
                                      const std::array<const char*, N>& names) {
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

template <std::size_t N>
std::array<db::Recordset::FieldId, N> FieldIds(db::Recordset& table,
                                               const std::array<const char*, N>& names) {
  std::array<db::Recordset::FieldId, N> ids{};
  for (std::size_t i = 0; i < N; ++i) ids[i] = table.FieldOf(names[i]);
  return ids;
}

// A size of 0 means the field takes any length, so the value is copied whole; otherwise CutChars
// shortens it to the field's size.
void Assign(std::string& target, std::string_view value, std::size_t size) {
  target.assign(size == 0 ? value : CutChars(value, size));
}

}  // namespace

// Points the slot at record n with nothing known yet: not present, not new, no bookmark, no text
// and no changed bits. Select or the New and Add functions then set what applies.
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

TreeWriter::Fields::Fields(db::Tree& tree)
    : indi(FieldIds(*tree.IndiTbl, kIndiNames)),
      indiRin(tree.IndiTbl->FieldOf("RIN")),
      adopDate(tree.IndiTbl->FieldOf("AdopDate")),
      adopPlac(tree.IndiTbl->FieldOf("AdopPlac")),
      fam(FieldIds(*tree.FamTbl, kFamNames)),
      famMrin(tree.FamTbl->FieldOf("MRIN")),
      husb(tree.FamTbl->FieldOf("Husb")),
      wife(tree.FamTbl->FieldOf("Wife")),
      marrNo(tree.FamTbl->FieldOf("MarrNo")),
      note(FieldIds(*tree.NotesTbl, kNoteNames)),
      noteRin(tree.NotesTbl->FieldOf("RIN")),
      childMrin(tree.ChildTbl->FieldOf("MRIN")),
      childRin(tree.ChildTbl->FieldOf("RIN")) {}

TreeWriter::TreeWriter(db::Tree& tree)
    : tree_(tree),
      indiSizes_(FieldSizes(*tree.IndiTbl, kIndiNames)),
      famSizes_(FieldSizes(*tree.FamTbl, kFamNames)),
      fields_(tree),
      indiXrefRows_(*tree.Db, "IndiXRef", {"Indi", "RIN"}),
      famXrefRows_(*tree.Db, "FamXRef", {"Fam", "MRIN"}) {}

long TreeWriter::GetLastIndi() {
  db::Recordset& t = *tree_.IndiTbl;
  // With the RIN index active, the last row holds the highest RIN. On an empty table MoveLast
  // leaves Eof, so the result is 0.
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

void TreeWriter::DeferIndexes() {
  for (const auto& [table, index] : kWorkIndexes) tree_.Db->DeferIndex(table, index);
  // Only IndiTbl's count decides. With 50000 or more individuals, the five indexes of kDeferred
  // stay maintained row by row, whatever FamTbl or ChildTbl hold.
  if (tree_.IndiTbl->RecordCount() >= kDeferBelow) return;
  for (const auto& [table, index] : kDeferred) tree_.Db->DeferIndex(table, index);
}

void TreeWriter::EmptyWorkTables() {
  db::EmptyTable(*tree_.Db, "FamXRef");
  db::EmptyTable(*tree_.Db, "IndiXRef");
  indiXrefs_.Clear();
  famXrefs_.Clear();
}

void TreeWriter::BuildDeferredIndex() { tree_.Db->BuildDeferredIndexes(); }

// --- the held records ----------------------------------------------------------------------

template <std::size_t N>
bool TreeWriter::Select(Held<N>& slot, long number, db::Recordset& table, const char* index,
                        void (TreeWriter::*flush)(), const FieldId* textField) {
  // A repeated call for the held record answers from the slot without a query, even when the tree
  // lacks that record.
  if (slot.held && slot.number == number) return slot.present;
  (this->*flush)();
  slot.Reset(number);
  table.Index(index);
  table.Seek("=", {number});
  if (!table.NoMatch()) {
    slot.present = true;
    slot.bookmark = table.GetBookmark();
    // Notes read their current text so that appends extend what the tree already holds.
    if (textField != nullptr) slot.text[0] = table[*textField].AsText();
  }
  return slot.present;
}

template <std::size_t N, class Extra>
void TreeWriter::Write(Held<N>& slot, db::Recordset& table, FieldId key,
                       const std::array<FieldId, N>& fields, Extra&& extra) {
  if (!slot.held) return;
  // Cleared before any early return, so a second flush of the same slot writes nothing.
  slot.held = false;
  if (!slot.present || (!slot.isNew && slot.changed == 0)) return;
  if (slot.isNew) {
    table.AddNew();
    table.SetField(key, slot.number);
  } else {
    table.SetBookmark(slot.bookmark);
    table.Edit();
  }
  for (std::size_t i = 0; i < N; ++i) {
    // A new row gets every text field, empty ones included; an existing row gets only the fields
    // whose changed bit is set.
    if (slot.isNew || (slot.changed & (1u << i)) != 0) table.SetText(fields[i], slot.text[i]);
  }
  extra(table, slot.isNew);
  table.Update();
}

// --- individuals ---------------------------------------------------------------------------

void TreeWriter::NewIndi(long rin) {
  FlushIndi();
  // RINs must follow each other so that IsNewIndi and noteAdded_ can index by offset. For example,
  // 101, 102, 103 give firstNewRin_ 101 and newRins_ 3; a following 105 starts a new run and
  // forgets which of 101 to 103 have notes, so HasNote queries the tree for them.
  if (newRins_ == 0 || rin != firstNewRin_ + newRins_) {
    // A new run of RINs (the first, or after a gap the importer never leaves).
    firstNewRin_ = rin;
    newRins_ = 0;
    noteAdded_.clear();
  }
  ++newRins_;
  noteAdded_.push_back(false);
  indi_.Reset(rin);
  indi_.present = true;
  indi_.isNew = true;
  indi_.text[static_cast<std::size_t>(IndiField::Sex)] = "U";
}

bool TreeWriter::SetIndi(long rin, IndiField field, std::string_view value) {
  // False when the RIN is neither the held new individual nor found by the RIN index; nothing is
  // recorded then.
  if (!Select(indi_, rin, *tree_.IndiTbl, "RIN", &TreeWriter::FlushIndi)) return false;
  auto i = static_cast<std::size_t>(field);
  Assign(indi_.text[i], value, indiSizes_[i]);
  indi_.changed |= 1u << i;
  return true;
}

bool TreeWriter::SetSurname(long rin, std::string_view value) {
  // In capitals by Unicode's rules before the field's size cuts it ("ß" becomes "SS").
  return SetIndi(rin, IndiField::Surname, common::UpperCase(value));
}

void TreeWriter::FlushIndi() {
  // AdopDate and AdopPlac are not filled from lines, so a new row gets them as empty text here,
  // and an existing row keeps its values.
  Write(indi_, *tree_.IndiTbl, fields_.indiRin, fields_.indi, [this](db::Recordset& t, bool isNew) {
    if (isNew) {
      t.SetText(fields_.adopDate, "");
      t.SetText(fields_.adopPlac, "");
    }
  });
}

// --- families ------------------------------------------------------------------------------

void TreeWriter::NewFam(long mrin, long marrNo) {
  // Checked before the narrowing to std::int16_t below, so 32768 throws instead of wrapping.
  if (marrNo > kMaxInteger) {
    throw GedcomError("marriage number " + std::to_string(marrNo) + " is larger than " +
                      std::to_string(kMaxInteger) + " (too many FAMS lines in one record)");
  }
  // New families are held only while their MRINs run on without a gap. With firstNewMrin_ 40 and
  // three held (40 to 42), 43 extends the run; any other MRIN first writes 40 to 42 out.
  if (newFams_.empty() || mrin != firstNewMrin_ + static_cast<long>(newFams_.size())) {
    WriteNewFamilies();  // keeps the records in the order they were added
    firstNewMrin_ = mrin;
    // WriteNewFamilies has just emptied famText_, so "N" is added again and its place is taken
    // afresh.
    noDivision_ = famText_.Add("N");  // the Div every family starts with
  }
  NewFamily family;
  family.marrNo = static_cast<std::int16_t>(marrNo);
  const auto div = static_cast<std::size_t>(FamField::Div);
  // Fields never set keep place 0 and size 0, which Get reads back as empty text.
  family.at[div] = noDivision_;
  family.size[div] = 1;
  newFams_.push_back(family);
}

TreeWriter::NewFamily* TreeWriter::HeldFamily(long mrin) {
  if (newFams_.empty() || mrin < firstNewMrin_ ||
      mrin - firstNewMrin_ >= static_cast<long>(newFams_.size())) {
    return nullptr;
  }
  return &newFams_[static_cast<std::size_t>(mrin - firstNewMrin_)];
}

bool TreeWriter::SetFam(long mrin, FamField field, std::string_view value) {
  auto i = static_cast<std::size_t>(field);
  if (NewFamily* family = HeldFamily(mrin)) {
    // A held new family's text goes to famText_. Setting the same field again adds a new piece and
    // leaves the old one unreferenced until the next Clear.
    std::string_view cut = famSizes_[i] == 0 ? value : CutChars(value, famSizes_[i]);
    if (cut.size() > std::numeric_limits<std::uint32_t>::max()) {
      throw GedcomError("a family's text is too long");
    }
    family->at[i] = famText_.Add(cut);
    family->size[i] = static_cast<std::uint32_t>(cut.size());
    return true;
  }
  // A family outside the current run is read from FamTbl through the fam_ slot, the same way as an
  // individual.
  if (!Select(fam_, mrin, *tree_.FamTbl, "MRIN", &TreeWriter::FlushFam)) return false;
  Assign(fam_.text[i], value, famSizes_[i]);
  fam_.changed |= 1u << i;
  return true;
}

bool TreeWriter::SetSpouse(long mrin, bool husband, long rin) {
  if (NewFamily* family = HeldFamily(mrin)) {
    (husband ? family->husb : family->wife) = static_cast<std::int32_t>(rin);
    return true;
  }
  if (!Select(fam_, mrin, *tree_.FamTbl, "MRIN", &TreeWriter::FlushFam)) return false;
  (husband ? fam_.husb : fam_.wife) = rin;
  // Spouse changes use bits above the text fields, so Write's loop over the text fields skips them
  // and only FlushFam's extra step writes them.
  fam_.changed |= husband ? kHusbBit : kWifeBit;
  return true;
}

void TreeWriter::FlushFam() {
  Write(fam_, *tree_.FamTbl, fields_.famMrin, fields_.fam, [this](db::Recordset& t, bool isNew) {
    if (isNew || (fam_.changed & kHusbBit) != 0) t.SetField(fields_.husb, fam_.husb);
    if (isNew || (fam_.changed & kWifeBit) != 0) t.SetField(fields_.wife, fam_.wife);
    if (isNew) t.SetField(fields_.marrNo, fam_.marrNo);
  });
}

void TreeWriter::WriteNewFamilies() {
  db::Recordset& t = *tree_.FamTbl;
  long mrin = firstNewMrin_;
  for (const NewFamily& family : newFams_) {
    t.AddNew();
    // MRINs are given in the order the families are held, starting at firstNewMrin_, which matches
    // HeldFamily's index for each family.
    t.SetField(fields_.famMrin, mrin++);
    for (std::size_t i = 0; i < kFamFields; ++i) {
      t.SetText(fields_.fam[i], famText_.Get(family.at[i], family.size[i]));
    }
    t.SetField(fields_.husb, family.husb);
    t.SetField(fields_.wife, family.wife);
    t.SetField(fields_.marrNo, family.marrNo);
    t.Update();
  }
  // Emptying the deque and famText_ and releasing their memory ends the run, so the next NewFam
  // starts a new one.
  newFams_.clear();
  newFams_.shrink_to_fit();
  famText_.Clear();
}

namespace {
// FamText: a place is the block (the high bits) and the offset in it (the low ones). A text
// longer than a block has a block of its own.
constexpr int kOffsetBits = 20;
// With 20 offset bits a block is 1048576 bytes, and the 12 remaining bits of a 32-bit place allow
// 4096 blocks.
constexpr std::size_t kBlockSize = std::size_t{1} << kOffsetBits;
constexpr std::size_t kMaxBlocks = std::size_t{1} << (32 - kOffsetBits);
}  // namespace

std::uint32_t TreeWriter::FamText::Add(std::string_view text) {
  // A new block starts whenever the text would pass the last block's reserved capacity, so
  // appending never moves a block's bytes. A text longer than 1048576 bytes reserves exactly its
  // own length.
  if (blocks_.empty() || blocks_.back().size() + text.size() > blocks_.back().capacity()) {
    if (blocks_.size() == kMaxBlocks) throw GedcomError("too much family text held for one import");
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlockSize, text.size()));
  }
  std::string& block = blocks_.back();
  const std::size_t offset = block.size();
  block.append(text);
  // For example, offset 100 in the third block (index 2) gives 2 × 1048576 + 100 = 2097252.
  return static_cast<std::uint32_t>(((blocks_.size() - 1) << kOffsetBits) | offset);
}

std::string_view TreeWriter::FamText::Get(std::uint32_t at, std::uint32_t size) const {
  // The block comes from the high bits and the offset from the low 20; the length comes from the
  // caller, since a place holds none.
  return std::string_view(blocks_[at >> kOffsetBits]).substr(at & (kBlockSize - 1), size);
}

void TreeWriter::FamText::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
}

// --- notes ---------------------------------------------------------------------------------

bool TreeWriter::HasNote(long rin) {
  // An individual of this import has a note only when it was given one here.
  if (!(note_.held && note_.number == rin) && IsNewIndi(rin) &&
      !noteAdded_[static_cast<std::size_t>(rin - firstNewRin_)]) {
    // An individual of the current run that was never given a note has none in the tree, so no
    // query is made. The slot is reset to that individual as absent, so repeated calls return
    // false from Select's fast path.
    FlushNote();
    note_.Reset(rin);
    return false;
  }
  return Select(note_, rin, *tree_.NotesTbl, "Notes", &TreeWriter::FlushNote, &fields_.note[0]);
}

void TreeWriter::AddNoteRecord(long rin) {
  FlushNote();
  if (IsNewIndi(rin)) noteAdded_[static_cast<std::size_t>(rin - firstNewRin_)] = true;
  note_.Reset(rin);
  note_.present = true;
  // Marked new, the record is added at the next flush even if no text is ever appended.
  note_.isNew = true;
}

bool TreeWriter::AppendToNote(long rin, std::string_view a, std::string_view b) {
  if (!HasNote(rin)) return false;
  std::string& text = note_.text[0];
  // For example, 64430 bytes held plus 4 and 3 gives 64437, which is past 64436, so nothing is
  // appended and the result is false.
  if (text.size() + a.size() + b.size() > kMaxNoteLength) return false;
  text.append(a);
  text.append(b);
  note_.changed = 1;
  return true;
}

bool TreeWriter::JoinToNote(long rin, std::string_view joined) {
  if (!HasNote(rin)) return false;
  std::string& text = note_.text[0];
  // The note must end in the space a previous line left: "abc " joined with "def" becomes "abcdef
  // ".
  if (text.empty() || text.back() != ' ' || text.size() + joined.size() > kMaxNoteLength) {
    return false;
  }
  text.pop_back();
  text.append(joined);
  text.push_back(' ');
  note_.changed = 1;
  return true;
}

std::optional<long> TreeWriter::ReplaceInNote(long rin, std::size_t at, std::string_view expected,
                                              std::string_view replacement) {
  if (!HasNote(rin)) return std::nullopt;
  std::string& text = note_.text[0];
  if (at > text.size() || std::string_view(text).substr(at, expected.size()) != expected) {
    return std::nullopt;
  }
  // room is how many bytes the replacement may take once expected is removed; the min keeps it at
  // 0 when the rest of the text already reaches the limit.
  const std::size_t room = kMaxNoteLength - std::min(kMaxNoteLength, text.size() - expected.size());
  if (replacement.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(replacement[cut]) & 0xC0) == 0x80) --cut;
    replacement = replacement.substr(0, cut);
  }
  text.replace(at, expected.size(), replacement);
  note_.changed = 1;
  // The signed change in length: replacing 2 bytes with 5 returns 3, and a cut replacement can
  // give 0 or a negative value.
  return static_cast<long>(replacement.size()) - static_cast<long>(expected.size());
}

void TreeWriter::FlushNote() {
  Write(note_, *tree_.NotesTbl, fields_.noteRin, fields_.note, [](db::Recordset&, bool) {});
}

// --- links ---------------------------------------------------------------------------------

void TreeWriter::AddXref(XrefMap& map, db::RowAppender& rows, long xref, long number) {
  // Checked before the row or the map takes the number, so a failing number leaves both unchanged.
  if (number > kMaxLong) {
    throw GedcomError("record number " + std::to_string(number) + " is larger than " +
                      std::to_string(kMaxLong));
  }
  rows.Add({xref, number});  // both fit a Long field: 0..kMaxXref and 1..kMaxLong
  map.Add(xref, number);
}

void TreeWriter::AddIndiXref(long xref, long rin) { AddXref(indiXrefs_, indiXrefRows_, xref, rin); }

void TreeWriter::AddFamXref(long xref, long mrin) { AddXref(famXrefs_, famXrefRows_, xref, mrin); }

// --- cross-references in memory ------------------------------------------------------------

std::size_t TreeWriter::XrefMap::Home(std::uint32_t key) const {
  // Fibonacci hashing: the top bits of the product, as many as the table has slots.
  const std::uint64_t product = std::uint64_t{key} * 0x9E3779B97F4A7C15ull;
  // The mask keeps the low bits of the product's upper half, as many as the slot count (a power of
  // two) needs; 1024 slots use bits 32 to 41.
  return static_cast<std::size_t>(product >> 32) & (slots_.size() - 1);
}

std::optional<long> TreeWriter::XrefMap::FindSparse(long xref) const {
  if (xref < 0 || xref > kMaxXref) return std::nullopt;
  // Keys are stored one higher, so 0 can mark an empty slot.
  const auto key = static_cast<std::uint32_t>(xref) + 1;
  // The probe always ends, because the table is never more than half full and an empty slot is
  // always reached.
  for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].key == key) return slots_[i].value;
    if (slots_[i].key == 0) return std::nullopt;
  }
}

namespace {
// The array part covers the numbers below this many plus twice the numbers held: it never takes
// more than a few times the memory of the hash table, and a file numbered from 1 up stays in it.
constexpr std::size_t kDenseFloor = 1 << 16;
}  // namespace

void TreeWriter::XrefMap::Add(long xref, long number) {
  // A repeated cross-reference number keeps its first number and is not counted again in held_.
  if (Find(xref)) return;  // the first number given is the one kept
  ++held_;
  const auto at = static_cast<std::size_t>(xref);
  // The bound grows with what is held: with 10 numbers mapped, any xref below 65556 can go to the
  // array, so densely numbered files stay in it while one large isolated number goes to the hash
  // table.
  if (at >= dense_.size() && at < kDenseFloor + 2 * held_) {
    // Grow the array to take it (at least doubling), bringing over what the hash table holds
    // below its new end.
    const std::size_t size = std::max({at + 1, dense_.size() * 2, std::size_t{1024}});
    dense_.resize(size, kNone);
    if (used_ > 0) {
      // The hash table is rebuilt from empty: entries now below the array's end move into the
      // array, and the rest are added back to the fresh table.
      std::vector<Slot> old = std::move(slots_);
      slots_.clear();
      used_ = 0;
      for (const Slot& slot : old) {
        if (slot.key == 0) continue;
        const std::size_t x = slot.key - 1;
        if (x < size) {
          dense_[x] = slot.value;
        } else {
          AddSparse(static_cast<long>(x), slot.value);
        }
      }
    }
  }
  if (at < dense_.size()) {
    dense_[at] = static_cast<std::int32_t>(number);
  } else {
    AddSparse(xref, number);
  }
}

void TreeWriter::XrefMap::AddSparse(long xref, long number) {
  // Keeps the table at most half full: 1024 slots take 512 keys, and the 513th doubles them to
  // 2048. An empty table first gets 1024 slots.
  if ((used_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.key != 0) AddSparse(static_cast<long>(slot.key) - 1, slot.value);
    }
  }
  const auto key = static_cast<std::uint32_t>(xref) + 1;
  // There is no duplicate check here, because Add calls this only for numbers Find did not find,
  // and the rebuilds only move distinct keys.
  for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].key == 0) {
      slots_[i] = Slot{key, static_cast<std::int32_t>(number)};
      ++used_;
      return;
    }
  }
}

void TreeWriter::XrefMap::Clear() {
  dense_.clear();
  dense_.shrink_to_fit();
  slots_.clear();
  slots_.shrink_to_fit();
  held_ = 0;
  used_ = 0;
}

void TreeWriter::AddChild(long mrin, long rin) {
  db::Recordset& table = *tree_.ChildTbl;
  table.AddNew();
  table.SetField(fields_.childMrin, mrin);
  table.SetField(fields_.childRin, rin);
  table.Update();
}

void TreeWriter::Flush() {
  // Writes the held individual, the held existing family, the run of new families and the held
  // note, leaving no slot held.
  FlushIndi();
  FlushFam();
  WriteNewFamilies();
  FlushNote();
}

Counts RefreshCounts(db::Tree& tree, const std::string& dbPath) {
  long individuals = tree.IndiTbl->RecordCount();
  long families = tree.FamTbl->RecordCount();
  db::Recordset& stats = *tree.StatsTbl;
  // The counts go into the first StatsTbl record, which is added when the table is empty; both
  // counts cover the whole tables, not only this import.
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
  return {individuals, families};
}

}  // namespace kw::gedcom
