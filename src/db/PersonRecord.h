// One person's whole record as the main window shows it: the IndiTbl record, the names, events
// and attributes, notes (a note pointer read as the note record's text), citations with their
// sources, media, and the relatives (parents, siblings, and each family with its spouse,
// events and children), each relative with the few fields a link shows.
//
// The reader holds one prepared statement per question and answers each through an index of
// the tables (IndiTbl by RIN, FamTbl by Husb / Wife / MRIN, ChildTbl by MRIN and RIN, the detail
// tables by Rin or RecNo), so reading a person costs a few dozen indexed lookups whatever the
// size of the tree. A tree without the detail tables (opened read-only from an earlier version)
// gives the classic fields and NotesTbl's notes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw::db {

class Database;
namespace detail {
class Statement;
}

// A person as a link shows them.
struct PersonLink {
  std::int64_t rin = 0;
  bool known = false;  // false: the RIN names nobody in IndiTbl
  std::string givenNames;
  std::string surname;
  std::string titl;
  std::string sex;
  std::string birtDate;
  std::string bapmDate;
  std::string deatDate;
  std::string buriDate;
};

struct RecordName {
  std::int64_t seq = 0;
  std::string variant;  // "" for a NAME, else FONE, ROMN or TRAN
  std::string name;     // as written
  std::string given;
  std::string surname;
  std::string prefix;
  std::string suffix;
  std::string nickname;
  std::string type;
};

struct RecordCitation {
  std::int64_t ownerLineNo = 0;
  std::int64_t sourceRecNo = 0;  // 0: a source given as text, or a pointer to no record
  std::string sourceXRef;
  std::string title;   // the source record's title (or abbreviation)
  std::string author;  // the source record's author
  std::string page;
  std::string text;
  std::string quality;
  std::string date;
};

struct RecordNote {
  std::int64_t ownerLineNo = 0;
  std::string text;  // the note's own text or, for a pointer, the note record's
};

struct RecordMedia {
  std::string file;
  std::string form;
  std::string title;
};

struct RecordFact {
  std::int64_t lineNo = 0;
  std::string tag;
  std::string type;
  std::string value;
  std::string date;
  std::string place;
  std::string age;
  std::string cause;
  std::string address;
  std::vector<RecordNote> notes;          // the notes under the fact
  std::vector<RecordCitation> citations;  // the citations under the fact
};

struct RecordFamily {
  std::int64_t mrin = 0;
  std::optional<PersonLink> spouse;  // none when the family names no other spouse
  std::string marrDate;
  std::string marrPlac;
  std::string div;
  std::vector<RecordFact> facts;  // the family's events (MARR, DIV...)
  std::vector<PersonLink> children;
};

// An ASSO of the record: the person named and the relation (RELA or ROLE).
struct RecordAssociation {
  PersonLink person;  // rin 0 when the pointer names no individual of the file
  std::string xref;   // the pointer as written
  std::string relation;
};

struct PersonRecord {
  bool found = false;
  PersonLink self;
  std::string occu;
  std::string refn;
  std::string birtPlac;
  std::string bapmPlac;
  std::string deatPlac;
  std::string deatAge;
  std::string buriPlac;
  // Whether the tree keeps the whole record of this person (the detail tables hold it); when
  // false the facts are empty and the notes come from NotesTbl.
  bool whole = false;
  std::vector<RecordName> names;
  std::vector<RecordFact> facts;
  std::vector<RecordNote> notes;          // the notes of the record (not under a fact)
  std::vector<RecordCitation> citations;  // the citations of the record (not under a fact)
  std::vector<RecordMedia> media;
  std::vector<RecordAssociation> associations;
  std::vector<PersonLink> parents;  // of every family the person is a child of, in order
  // For each of `parents`, how the person is the child of that parent's family (the family's
  // CHIL with the child's FAMC PEDI: "adopted", "foster"...; "" when not given).
  std::vector<std::string> pedigrees;
  std::vector<PersonLink> siblings;  // the other children of those families
  std::vector<RecordFamily> families;
};

class PersonRecordReader {
 public:
  explicit PersonRecordReader(Database& db);
  ~PersonRecordReader();
  PersonRecordReader(const PersonRecordReader&) = delete;
  PersonRecordReader& operator=(const PersonRecordReader&) = delete;

  // The record of the person with this RIN (`found` false when there is none).
  PersonRecord Read(std::int64_t rin);
  // The link fields of one person.
  PersonLink Link(std::int64_t rin);
  // The first person in name order whose given names and surname, written one after the
  // other, hold `text` (ASCII letter case ignored); none when nobody's do. Reads the name
  // index until it meets one (every entry when nobody matches).
  std::optional<std::int64_t> FindName(const std::string& text);

 private:
  detail::Statement& Prepare(std::unique_ptr<detail::Statement>& slot, const char* sql);
  std::vector<RecordFact> Facts(bool onFamily, std::int64_t rin, std::int64_t* recNo);
  void AddNotesAndCitations(std::int64_t recNo, std::vector<RecordFact>& facts,
                            std::vector<RecordNote>* notes, std::vector<RecordCitation>* citations);
  std::vector<PersonLink> Children(std::int64_t mrin);

  Database& db_;
  bool detail_;
  std::unique_ptr<detail::Statement> person_, link_, asHusband_, asWife_, family_, children_,
      childOf_, find_, associations_, pedigree_, names_, facts_, notes_, citations_, media_,
      classicNotes_;
};

}  // namespace kw::db
