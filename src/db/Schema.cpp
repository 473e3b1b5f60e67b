// The tables of a tree as data, and the functions that create them.
#include "db/Schema.h"

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/StoredOptions.h"

namespace kw::db {

namespace {

// Each helper sets the name, the type, a size of 0 except for a sized Text, and true as the fourth
// member. Text("Occu", 91) makes the 91 the n that SetField checks a Text(n) value against, so a
// 92-character occupation throws DbError, while Text(name) leaves the size 0, as every text of the
// detail and line tables does.
FieldDef Long(const char* name) { return {name, FieldType::Long, 0, true}; }
FieldDef Integer(const char* name) { return {name, FieldType::Integer, 0, true}; }
FieldDef Boolean(const char* name) { return {name, FieldType::Boolean, 0, true}; }
FieldDef Text(const char* name, int size = 0) { return {name, FieldType::Text, size, true}; }
FieldDef Memo(const char* name) { return {name, FieldType::Memo, 0, true}; }

// primary and unique default to false, so Key(name, fields) is a plain, non-unique index. Every
// primary key below also passes unique = true, and a duplicate key in it makes Recordset::Update
// throw DbError and keep the pending record.
IndexDef Key(const char* name, std::vector<std::string> fields, bool primary = false,
             bool unique = false) {
  return {name, std::move(fields), primary, unique};
}

// The Options table's fields, one per stored option, typed by the option's kind.
std::vector<FieldDef> OptionsFields() {
  std::vector<FieldDef> fields;
  // Adds one field per entry of StoredOptionTable, in that table's order.
  for (const StoredOption& option : StoredOptionTable()) {
    std::string name(option.Field);
    // Check, Font and Style options are 16-bit Integers, Colour a 32-bit Long, Choice a Boolean
    // and Text an unsized Text. A kind outside these cases adds no field.
    switch (option.Kind) {
      case OptionKind::Check:
      case OptionKind::Font:
      case OptionKind::Style:
        fields.push_back({name, FieldType::Integer, 0, true});
        break;
      case OptionKind::Colour:
        fields.push_back({name, FieldType::Long, 0, true});
        break;
      case OptionKind::Choice:
        fields.push_back({name, FieldType::Boolean, 0, true});
        break;
      case OptionKind::Text:
        fields.push_back({name, FieldType::Text, 0, true});
        break;
    }
  }
  return fields;
}

// TreeTable searches these in this order, and then the line tables, returning the first name that
// matches without regard to case.
std::vector<TableDef> MakeTables() {
  std::vector<TableDef> tables;
  // RIN is a unique primary key, and Name orders by Surname, then GivenNames. With one key,
  // Seek("=", {"SMITH  "}) matches the leading field only and lands on the first "Smith", since
  // text compares without regard to letter case and trailing spaces.
  tables.push_back(
      {"IndiTbl",
       {Long("RIN"), Long("SeqNo"), Text("GivenNames"), Text("Surname"), Text("Titl"),
        Text("Occu", 91), Text("Refn"), Text("Sex", 1), Text("BirtDate"), Text("BirtPlac"),
        Text("AdopDate"), Text("AdopPlac"), Text("BapmDate"), Text("BapmPlac"), Text("DeatDate"),
        Text("DeatPlac"), Text("DeatAge"), Text("BuriDate"), Text("BuriPlac")},
       {Key("RIN", {"RIN"}, true, true), Key("Name", {"Surname", "GivenNames"})}});
  tables.push_back({"ChildTbl",
                    {Long("MRIN"), Long("RIN")},
                    {Key("ChildMRIN", {"MRIN"}), Key("ChildRIN", {"RIN"})}});
  // HRIN and WRIN put a spouse's marriages in MarrNo order, so Seek("=", {husband}) lands on the
  // one with the lowest MarrNo, or on one with a Null MarrNo, which comes first.
  tables.push_back(
      {"FamTbl",
       {Long("MRIN"), Long("Husb"), Long("Wife"), Integer("MarrNo"), Text("MarrDate"),
        Text("MarrPlac"), Text("Div", 1)},
       {Key("MRIN", {"MRIN"}), Key("HRIN", {"Husb", "MarrNo"}), Key("WRIN", {"Wife", "MarrNo"})}});
  tables.push_back({"NotesTbl", {Long("RIN"), Memo("Notes")}, {Key("Notes", {"RIN"})}});
  // SeqNo and Gen are Longs: the register numbers every descendant, far more than an Integer
  // holds, and a line of descent may be longer than 32,767 generations.
  tables.push_back(
      {"RegiTbl",
       {Long("Gen"), Long("RIN"), Long("Spouse"), Integer("Marr"), Text("MarrDate"),
        Text("MarrPlac"), Text("Div", 1), Long("SeqNo"), Long("MRIN"), Boolean("Children")},
       {Key("Gen", {"Gen"}), Key("SeqNo", {"SeqNo"}), Key("RegRIN", {"RIN"})}});
  // Options and StatsTbl have no index, so a Recordset on them visits records in the order they
  // were added.
  tables.push_back({"Options", OptionsFields(), {}});
  tables.push_back({"StatsTbl", {Text("DbName"), Long("IndiCnt"), Long("MarrCnt")}, {}});
  // The index is named "Seqno" but its field is "SeqNo". Index() matches names without regard to
  // case, so Index("SeqNo") selects it as well.
  tables.push_back({"AhnenTbl",
                    {Long("SeqNo"), Long("RIN"), Long("Family")},
                    {Key("Seqno", {"SeqNo"}, true, true)}});
  tables.push_back({"IndiXRef", {Long("Indi"), Long("RIN")}, {Key("IndiXRef", {"Indi"})}});
  tables.push_back({"FamXRef", {Long("Fam"), Long("MRIN")}, {Key("FamXRef", {"Fam"})}});
  return tables;
}

// ---------------------------------------------------------------------------------------------
// The detail tables. Line numbers count the lines under a record from 1 in file order (0 is the
// record's own line); RecNo is the record's number in the import. Pointers are kept as written
// (the identifier without its "@"s) and as the record or RIN they name in the same file (0 when
// they name none). Every text is kept whole: no field has a size.

std::vector<TableDef> MakeDetailTables() {
  // FactRin leads with the Boolean OnFamily, so a seek needs OnFamily as its first key, and a lone
  // OnFamily key matches every fact of that kind whatever its Rin.
  std::vector<TableDef> tables;
  tables.push_back(
      {"Fact",
       {Long("RecNo"), Long("LineNo"), Long("Rin"), Boolean("OnFamily"), Text("Tag"), Text("Type"),
        Memo("Value"), Text("Date"), Text("Place"), Long("PlaceNo"), Text("Age"), Text("HusbAge"),
        Text("WifeAge"), Text("Cause"), Memo("Address"), Text("Agency"), Long("SortKey")},
       {Key("FactRec", {"RecNo", "LineNo"}), Key("FactRin", {"OnFamily", "Rin"})}});
  tables.push_back({"PersonName",
                    {Long("RecNo"), Long("LineNo"), Long("Rin"), Long("Seq"), Text("Variant"),
                     Text("Name"), Text("Given"), Text("Surname"), Text("Prefix"), Text("Suffix"),
                     Text("SurnamePrefix"), Text("Nickname"), Text("Type")},
                    {Key("NameRin", {"Rin", "Seq"}), Key("NameOrder", {"Surname", "Given"})}});
  tables.push_back({"Source",
                    {Long("RecNo"), Text("XRef"), Memo("Title"), Memo("Author"),
                     Memo("Publication"), Text("Abbreviation"), Memo("Text"), Text("RepoXRef"),
                     Long("RepoRecNo"), Text("CallNumber"), Text("RepoName")},
                    {Key("SourceRec", {"RecNo"}), Key("SourceXRef", {"XRef"})}});
  tables.push_back(
      {"Citation",
       {Long("RecNo"), Long("LineNo"), Long("OwnerLineNo"), Text("SourceXRef"), Long("SourceRecNo"),
        Memo("Text"), Memo("Page"), Text("Quality"), Text("Date")},
       {Key("CitationRec", {"RecNo", "LineNo"}), Key("CitationSource", {"SourceRecNo"})}});
  tables.push_back({"Repository",
                    {Long("RecNo"), Text("XRef"), Text("Name"), Memo("Address")},
                    {Key("RepoRec", {"RecNo"}), Key("RepoXRef", {"XRef"})}});
  tables.push_back({"Note",
                    {Long("RecNo"), Long("LineNo"), Long("OwnerLineNo"), Text("XRef"),
                     Long("NoteRecNo"), Memo("Text")},
                    {Key("NoteRec", {"RecNo", "LineNo"}), Key("NoteRef", {"NoteRecNo"})}});
  // MediaRec orders a line's media by Seq, within RecNo and LineNo.
  tables.push_back({"Media",
                    {Long("RecNo"), Long("LineNo"), Long("OwnerLineNo"), Long("Seq"), Text("XRef"),
                     Memo("File"), Text("Form"), Memo("Title")},
                    {Key("MediaRec", {"RecNo", "LineNo", "Seq"}), Key("MediaXRef", {"XRef"})}});
  tables.push_back(
      {"MediaLink",
       {Long("RecNo"), Long("LineNo"), Long("OwnerLineNo"), Text("MediaXRef"), Long("MediaRecNo")},
       {Key("LinkRec", {"RecNo", "LineNo"}), Key("LinkMedia", {"MediaRecNo"})}});
  // PlaceNo is a unique primary key, while PlaceName allows two places of the same name.
  tables.push_back({"Place",
                    {Long("PlaceNo"), Text("Place"), Memo("Jurisdictions"), Text("Latitude"),
                     Text("Longitude"), Text("LatitudeText"), Text("LongitudeText"), Long("Count")},
                    {Key("PlaceNo", {"PlaceNo"}, true, true), Key("PlaceName", {"Place"})}});
  tables.push_back({"Association",
                    {Long("RecNo"), Long("LineNo"), Long("OwnerLineNo"), Long("Rin"),
                     Text("TargetXRef"), Long("TargetRin"), Text("Relation")},
                    {Key("AssocRec", {"RecNo", "LineNo"}), Key("AssocTarget", {"TargetRin"})}});
  tables.push_back({"FamilyChild",
                    {Long("RecNo"), Long("LineNo"), Long("Mrin"), Long("Seq"), Text("ChildXRef"),
                     Long("ChildRin"), Text("Pedigree")},
                    {Key("ChildFam", {"Mrin", "Seq"}), Key("ChildOf", {"ChildRin"})}});
  return tables;
}

// The line tables: every line of every imported record, for the export.
std::vector<TableDef> MakeKeptTables() {
  std::vector<TableDef> tables;
  tables.push_back({"GedRecord",
                    {Long("RecNo"), Long("ImportNo"), Text("Tag"), Text("XRef"), Memo("Value"),
                     Long("Rin"), Memo("Lines")},
                    {Key("RecNo", {"RecNo"}, true, true)}});
  tables.push_back(
      {"GedLine",
       {Long("RecNo"), Long("LineNo"), Long("Level"), Text("Tag"), Text("XRef"), Memo("Value")},
       {Key("Line", {"RecNo", "LineNo"}, true, true)}});
  tables.push_back({"MediaFile", {Text("Path"), Memo("Data")}, {}});
  return tables;
}

}  // namespace

// The static local is built on the first call only. C++ makes that initialization run once even
// with concurrent callers, and the returned reference stays valid until the program ends.
const std::vector<TableDef>& DetailTables() {
  static const std::vector<TableDef> tables = MakeDetailTables();
  return tables;
}

// Only the detail tables are searched, and names match without regard to case. An unknown name
// throws DbError with the name in quotes.
const TableDef& DetailTable(std::string_view name) {
  for (const TableDef& table : DetailTables()) {
    if (common::EqualsNoCase(table.name, name)) return table;
  }
  throw DbError("\"" + std::string(name) + "\" is not a detail table of the tree");
}

// Skips tables the tree already has, so it can run on a tree that holds some detail tables or all
// of them.
void CreateDetailTables(Database& db) {
  for (const TableDef& table : DetailTables()) {
    if (!db.HasTable(table.name)) db.CreateTable(table);
  }
}

const std::vector<TableDef>& KeptTables() {
  static const std::vector<TableDef> tables = MakeKeptTables();
  return tables;
}

// Calls CreateTable for every line table without asking HasTable first. AddMissingTables below is
// the form that skips existing tables.
void CreateKeptTables(Database& db) {
  for (const TableDef& table : KeptTables()) db.CreateTable(table);
}

void AddMissingTables(Database& db) {
  for (const TableDef& table : KeptTables()) {
    if (!db.HasTable(table.name)) db.CreateTable(table);
  }
  // Trees of the first version with kept records held every line in GedLine; their records
  // keep them there (Lines Null) and later imports write Lines.
  if (db.GetTable("GedRecord").FindField("Lines") == nullptr) {
    // The definition of Lines comes from TreeTable, which finds GedRecord among the line tables,
    // so the added field is the Memo defined in MakeKeptTables.
    db.AddField("GedRecord", *TreeTable("GedRecord").FindField("Lines"));
  }
}

const std::vector<TableDef>& TreeTables() {
  static const std::vector<TableDef> tables = MakeTables();
  return tables;
}

// Tree tables are searched before line tables, and detail tables not at all, so TreeTable("Fact")
// throws DbError.
const TableDef& TreeTable(std::string_view name) {
  for (const auto* tables : {&TreeTables(), &KeptTables()}) {
    for (const TableDef& table : *tables) {
      if (common::EqualsNoCase(table.name, name)) return table;
    }
  }
  throw DbError("\"" + std::string(name) + "\" is not a table of the tree");
}

// Each of these looks up its definition by name, so a name missing from MakeTables would throw
// DbError here, not when the table is first used.
void CreateIndiTbl(Database& db) { db.CreateTable(TreeTable("IndiTbl")); }
void CreateChildTbl(Database& db) { db.CreateTable(TreeTable("ChildTbl")); }
void CreateFamTbl(Database& db) { db.CreateTable(TreeTable("FamTbl")); }
void CreateNotesTbl(Database& db) { db.CreateTable(TreeTable("NotesTbl")); }
void CreateRegiTbl(Database& db) { db.CreateTable(TreeTable("RegiTbl")); }
void CreateAhnenTbl(Database& db) { db.CreateTable(TreeTable("AhnenTbl")); }

void CreateXrefTbl(Database& db) {
  db.CreateTable(TreeTable("IndiXRef"));
  db.CreateTable(TreeTable("FamXRef"));
}

// The table must exist before AddDefaultOptions opens a record set on it.
void CreateOptionsTbl(Database& db) {
  db.CreateTable(TreeTable("Options"));
  AddDefaultOptions(db);
}

void CreateStatsTbl(Database& db) {
  db.CreateTable(TreeTable("StatsTbl"));
  AddEmptyStats(db);
}

void AddDefaultOptions(Database& db) {
  // Writes the values of a default-constructed StoredOptions through a record set on Options. The
  // record set is released when the function returns.
  auto options = db.OpenRecordset("Options");
  WriteStoredOptions(*options, StoredOptions{});
}

void AddEmptyStats(Database& db) {
  // The table is created empty just before, so this AddNew ... Update adds its only record.
  auto stats = db.OpenRecordset("StatsTbl");
  stats->AddNew();
  // SetField converts each value to its field's type: "" stays text in the Text field, and 0
  // becomes a number in the Long fields.
  stats->SetField("DbName", "");
  stats->SetField("IndiCnt", 0);
  stats->SetField("MarrCnt", 0);
  stats->Update();
}

}  // namespace kw::db
