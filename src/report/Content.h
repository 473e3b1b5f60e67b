// What the lineage reports say, apart from how a page writes it. The walks, the numbering and
// the privacy rules of a report fill these values; a renderer (Renderer.h) writes them in one
// style: the classic renderer the pages the program has always written, the modern renderer
// HTML5, and any other renderer whatever it likes (the tests write plain text).
//
// Every text here is as the tree holds it, trimmed and not escaped: escaping belongs to the
// renderer, which knows where the text goes. A person stands here as the pages may show them
// (ReportRun::Shown), so a renderer never sees a withheld detail.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/Person.h"

namespace kw::report {

// One event after a name: its kind and its date, trimmed. A death whose date is only the word
// "DEAD" or "DECEASED" has an empty date (the mark alone is shown).
struct Fact {
  enum class Kind { Birth, Christening, Death, Marriage };
  Kind kind = Kind::Birth;
  std::string date;
};

// A part of a sentence: a word of the language (a phrase key, which each renderer looks up in
// its own table), text from the tree (a given name, an age), a person (with the place of their
// entry in the report), a date, a place, a note (text with its own line breaks) or a line break.
struct Part {
  enum class Kind { Word, Text, Person, Date, Place, Note, Break };
  Kind kind = Kind::Text;
  std::string_view key;        // a word's phrase key (a literal: it is not copied)
  std::string text;            // the text, a person's given names, the date, the place, the note
  long long rin = 0;           // a person's RIN
  std::string target;          // a person's entry in this report ("page#anchor"), "" for none
  std::string surname, title;  // a person's
};

// A sentence as a list of parts, in reading order.
struct Sentence {
  std::vector<Part> parts;

  bool Empty() const { return parts.empty(); }
  Sentence& Add(Part::Kind kind, std::string_view text) {
    parts.push_back({kind, {}, std::string(text), 0, {}, {}, {}});
    return *this;
  }
  Sentence& Word(std::string_view key) {
    parts.push_back({Part::Kind::Word, key, {}, 0, {}, {}, {}});
    return *this;
  }
  Sentence& Text(std::string_view text) { return Add(Part::Kind::Text, text); }
  Sentence& Date(std::string_view date) { return Add(Part::Kind::Date, date); }
  Sentence& Place(std::string_view place) { return Add(Part::Kind::Place, place); }
  Sentence& Note(std::string_view note) { return Add(Part::Kind::Note, note); }
  Sentence& Break() { return Add(Part::Kind::Break, {}); }
  // A person as shown, their name linked to `target` when it is not empty.
  Sentence& Name(const Person& person, std::string_view target = {}) {
    parts.push_back({Part::Kind::Person,
                     {},
                     person.GivenNames,
                     person.Rin,
                     std::string(target),
                     person.Surname,
                     person.Titl});
    return *this;
  }
  Sentence& Append(const Sentence& more) {
    parts.insert(parts.end(), more.parts.begin(), more.parts.end());
    return *this;
  }
};

// A line of the Descendancy List: a descendant with their generation, or the spouse of the
// descendant whose list is open (without a person: a spouse not in the tree).
struct DescLine {
  enum class Role { Descendant, Spouse };
  Role role = Role::Descendant;
  long long generation = 1;        // the descendant's (a spouse's: that of their partner)
  const Person* person = nullptr;  // as shown; null for an unknown spouse
  long long partner = 0;           // a spouse's descendant partner
  // Birth, christening and death (and, for a spouse, the marriage) as far as they are shown:
  // empty when the dates are omitted.
  std::vector<Fact> facts;
  // The person's descent is written above on the page (they were met again).
  bool shownAbove = false;
};

// A line of the Ahnentafel List: an ancestor by number (the start individual 1, the father of
// n 2n, the mother 2n + 1), with birth, christening and death and, for a father, the marriage
// through which he is listed, as far as they are shown. An ancestor reached along two lines has
// a line for each number.
struct AncestorLine {
  long long number = 1;
  const Person* person = nullptr;  // as shown
  std::vector<Fact> facts;
};

// A marriage told in the Modified Register: the marriage sentence ("also married" for a further
// one) and the spouse's parents, birth and death sentences.
struct RegisterMarriage {
  Sentence marriage;
  bool further = false;
  bool noSpouse = false;  // the spouse is not in the tree
  Sentence spouseParents, spouseBirth, spouseDeath;
};

// A child in a register family's list: the child's number and, for a child with an entry of
// their own, where it is; the birth and death sentences and, for a child without an entry,
// the first marriage.
struct RegisterChild {
  long long number = 0;
  const Person* person = nullptr;  // as shown
  std::string target;              // the child's entry ("page#number"), "" for none
  Sentence birth, death;
  bool married = false;
  RegisterMarriage marriage;
};

// One family of a register entry (a first marriage without children is not one: the parent's
// child list tells it): the marriage and, when a child of it is in the tree, the children.
struct RegisterFamily {
  RegisterMarriage marriage;
  bool withChildren = false;
  std::vector<RegisterChild> children;
};

// A descendant's entry in the Modified Register: the number (the entry's anchor), the person,
// the parents, birth and death sentences, the families with children, and the notes (nothing
// without a notes row).
struct RegisterEntry {
  long long number = 0;
  const Person* person = nullptr;  // as shown
  Sentence parents, birth, death;
  std::vector<RegisterFamily> families;
  std::optional<std::string> notes;
};

// A page of the Modified Register: its file, the generation it starts with (0: the first page),
// the pages of the generations 1, 2, ... that have entries (the generation links), and the pages
// before and after it ("" for none).
struct RegisterPage {
  std::string file;
  long long generation = 0;
  const std::vector<std::string>* generations = nullptr;
  std::string previous, next;
};

// A person named in a family group record (parent, spouse or child): whether they are in the
// tree, the anchor of their own record, and their name and dates as the renderer described them
// (RecordRenderer::Name, Dates) when the walk first met them.
struct RecordRelative {
  bool found = false;
  bool omitted = false;  // the "Omit Dates if born after" rule holds for them
  bool hidden = false;   // their details are withheld
  std::string href, name, dates;
};

// One family of a family group record: its number as stored, the spouse, the marriage (when
// shown; date and place as stored), the divorce, and the children in the tree (`childRows`:
// the family has child rows at all).
struct RecordFamily {
  std::string marrNo;
  RecordRelative spouse;
  bool married = false;
  std::string marrDate, marrPlac;
  bool divorced = false;
  bool childRows = false;
  std::vector<RecordRelative> children;
};

// A family group record: the person (as shown; the events come from their fields, as stored),
// whether their dates are shown, occupation and reference (as stored, "" when empty after
// trimming or withheld), the parents found in the tree, the families, and the notes (nothing
// without a notes row, or when withheld or not asked for).
struct FamilyRecord {
  const Person* person = nullptr;
  std::string href;  // the anchor of the record
  bool firstOnPage = false;
  bool datesShown = false;
  std::string occupation, reference;
  std::vector<std::pair<bool, RecordRelative>> parents;  // (father?, parent)
  std::vector<RecordFamily> families;
  std::optional<std::string> notes;
};

// The page a renderer writes: its file name and the person it is of.
struct PageHeading {
  std::string file;
  const Person* of = nullptr;  // as shown
};

}  // namespace kw::report
