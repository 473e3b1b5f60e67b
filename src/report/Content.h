// What the lineage reports say, apart from how a page writes it. The walks, the numbering and
// the privacy rules of a report fill these values; a renderer (Renderer.h) writes them in one
// style: the classic renderer the pages the program has always written, the modern renderer
// HTML5, and any other renderer whatever it likes (the tests write plain text).
//
// Every text here is as the tree holds it, trimmed and not escaped: escaping belongs to the
// renderer, which knows where the text goes. A person stands here as the pages may show them
// (ReportRun::Shown), so a renderer never sees a withheld detail.
#pragma once

#include <string>
#include <string_view>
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

// A part of a sentence: plain text, a person (with the place of their entry in the report), a
// date, a place, a note (text with its own line breaks) or a line break.
struct Part {
  enum class Kind { Text, Person, Date, Place, Note, Break };
  Kind kind = Kind::Text;
  std::string text;    // the words, the shown name, the date, the place or the note
  long long rin = 0;   // a person's RIN
  std::string target;  // a person's entry in this report ("page#anchor"), "" for none
};

// A sentence as a list of parts, in reading order.
struct Sentence {
  std::vector<Part> parts;

  bool Empty() const { return parts.empty(); }
  Sentence& Text(std::string_view text) {
    parts.push_back({Part::Kind::Text, std::string(text), 0, {}});
    return *this;
  }
  Sentence& Name(long long rin, std::string_view name, std::string_view target = {}) {
    parts.push_back({Part::Kind::Person, std::string(name), rin, std::string(target)});
    return *this;
  }
  Sentence& Date(std::string_view date) {
    parts.push_back({Part::Kind::Date, std::string(date), 0, {}});
    return *this;
  }
  Sentence& Place(std::string_view place) {
    parts.push_back({Part::Kind::Place, std::string(place), 0, {}});
    return *this;
  }
  Sentence& Note(std::string_view note) {
    parts.push_back({Part::Kind::Note, std::string(note), 0, {}});
    return *this;
  }
  Sentence& Break() {
    parts.push_back({Part::Kind::Break, {}, 0, {}});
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

// The page a renderer writes: its file name and the person it is of.
struct PageHeading {
  std::string file;
  const Person* of = nullptr;  // as shown
};

}  // namespace kw::report
