#include "report/Phrasebook.h"

#include <array>
#include <string>

namespace kw::report {

namespace {

int EnglishPlural(long long count) { return count == 1 ? 0 : 1; }

// The English words of the modern pages. Keep each group's phrases together, ordered by key.
constexpr std::array kEnglish = {
    // Words every modern page shares: navigation, months, the words of dates and people.
    Phrase{"month.1", "January"}, Phrase{"month.2", "February"}, Phrase{"month.3", "March"},
    Phrase{"month.4", "April"}, Phrase{"month.5", "May"}, Phrase{"month.6", "June"},
    Phrase{"month.7", "July"}, Phrase{"month.8", "August"}, Phrase{"month.9", "September"},
    Phrase{"month.10", "October"}, Phrase{"month.11", "November"}, Phrase{"month.12", "December"},
    Phrase{"nav.index", "Index"}, Phrase{"nav.index.section", "Index: {0}"},
    Phrase{"nav.page", "Page {0}"}, Phrase{"nav.surnames", "Surnames"},
    Phrase{"index.other", "Other"}, Phrase{"index.people", "People"},
    Phrase{"index.years", "Years"}, Phrase{"event.BAPM", "Christened"},
    Phrase{"event.BIRT", "Born"}, Phrase{"event.BURI", "Buried"}, Phrase{"event.DEAT", "Died"},
    Phrase{"event.MARR", "Married"}, Phrase{"person.living", "Living"},
    Phrase{"person.spouse", "Spouse"}, Phrase{"person.unknown", "Unknown"},
    Phrase{"count.people", "{0} person|{0} people"}, Phrase{"record.children", "Children"},
    Phrase{"record.divorced", "Divorced"}, Phrase{"record.family", "Family"},
    Phrase{"record.father", "Father"}, Phrase{"record.mother", "Mother"},
    Phrase{"record.occupation", "Occupation"}, Phrase{"record.reference", "Reference"},
    Phrase{"record.yes", "Yes"},

    // The lineage reports (Descendancy List, Modified Register, Ahnentafel List, Family Group
    // Records) and their sentences.
    Phrase{"lineage.children", "They had the following children:"},
    Phrase{"lineage.children.couple", "They had the following children:"},
    Phrase{"lineage.children.female", "She had the following children:"},
    Phrase{"lineage.children.male", "He had the following children:"},
    Phrase{"lineage.descent-above", "(descendants shown above)"},
    Phrase{"lineage.generation", "Generation {0}"}, Phrase{"lineage.mark.BAPM", "chr."},
    Phrase{"lineage.mark.BIRT", "b."}, Phrase{"lineage.mark.DEAT", "d."},
    Phrase{"lineage.mark.MARR", "m."}, Phrase{"lineage.of", "of {0}"}, Phrase{"lineage.see", "see"},
    Phrase{"lineage.generations", "Generations:"},
    Phrase{"lineage.next-generation", "Next generation"}, Phrase{"lineage.notes", "Notes"},
    Phrase{"lineage.previous-generation", "Previous generation"},
    // The sentences' words, spaces and stops included (keys "s.": Sentences.h).
    Phrase{"s.aged", " aged "}, Phrase{"s.also-married", " also married "},
    Phrase{"s.and", " and "}, Phrase{"s.and-was.BAPM", " and was christened"},
    Phrase{"s.and-was.BURI", " and was buried"}, Phrase{"s.at", " at "},
    Phrase{"s.born", " was born "}, Phrase{"s.born-at", " was born at "},
    Phrase{"s.child.is.female", " is the daughter of "},
    Phrase{"s.child.is.male", " is the son of "},
    Phrase{"s.child.was.female", " was the daughter of "},
    Phrase{"s.child.was.male", " was the son of "}, Phrase{"s.died", " died "},
    Phrase{"s.died-aged", " died aged "}, Phrase{"s.died-at", " died at "},
    Phrase{"s.died-undated", " died, date unknown"},
    Phrase{"s.divorce", "The marriage ended in divorce. "}, Phrase{"s.end", ". "},
    Phrase{"s.end-bare", ". "}, Phrase{"s.he", "He"}, Phrase{"s.married", " married "},
    Phrase{"s.married-at", " at "}, Phrase{"s.on", " "},
    Phrase{"s.parents-unknown", " are unknown. "},
    Phrase{"s.parents-unknown-of", "The parents of "}, Phrase{"s.she", "She"},
    Phrase{"s.spouse.female", "her spouse"}, Phrase{"s.spouse.male", "his spouse"},
    Phrase{"s.title", ", "}, Phrase{"s.was.BAPM", " was christened"},
    Phrase{"s.was.BURI", " was buried"},

    // The family web site: person, source and place pages, the gallery, statistics, search.
};

}  // namespace

Gender GenderOf(std::string_view sex) {
  if (sex == "M" || sex == "m") return Gender::Male;
  if (sex == "F" || sex == "f") return Gender::Female;
  return Gender::Unknown;
}

Phrasebook::Phrasebook(std::string_view language, std::span<const Phrase> table, PluralRule rule)
    : language_(language), table_(table), rule_(rule) {
  byKey_.reserve(table.size());
  for (const Phrase& p : table) byKey_.emplace(p.key, p.text);
}

const Phrasebook& Phrasebook::English() {
  static const Phrasebook english("en", kEnglish, EnglishPlural);
  return english;
}

const std::string_view* Phrasebook::Find(std::string_view key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &it->second;
}

bool Phrasebook::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string Phrasebook::Text(std::string_view key) const {
  if (const std::string_view* text = Find(key)) return std::string(*text);
  return "[" + std::string(key) + "]";
}

void Phrasebook::Append(std::string& out, std::string_view key) const {
  if (const std::string_view* text = Find(key)) {
    out += *text;
  } else {
    out += '[';
    out += key;
    out += ']';
  }
}

std::string Phrasebook::Text(std::string_view key, Gender gender) const {
  if (gender != Gender::Unknown) {
    std::string gendered(key);
    gendered += gender == Gender::Male ? ".male" : ".female";
    if (const std::string_view* text = Find(gendered)) return std::string(*text);
  }
  return Text(key);
}

std::string Phrasebook::Format(std::string_view key,
                               std::initializer_list<std::string_view> args) const {
  return Fill(Text(key), args);
}

std::string Phrasebook::Count(std::string_view key, long long count,
                              std::initializer_list<std::string_view> args) const {
  std::string forms = Text(key);
  int wanted = rule_(count);
  std::string_view form = forms;
  for (int i = 0; i < wanted; ++i) {
    std::size_t bar = form.find('|');
    if (bar == std::string_view::npos) break;  // fewer forms than the rule names: the last one
    form.remove_prefix(bar + 1);
  }
  form = form.substr(0, form.find('|'));
  std::string grouped = GroupedCount(count);
  // {0} is the count, the caller's arguments follow it.
  switch (args.size()) {
    case 0:
      return Fill(form, {grouped});
    case 1:
      return Fill(form, {grouped, args.begin()[0]});
    case 2:
      return Fill(form, {grouped, args.begin()[0], args.begin()[1]});
    default:
      return Fill(form, {grouped, args.begin()[0], args.begin()[1], args.begin()[2]});
  }
}

std::string Phrasebook::Fill(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t close = text.find('}', i);
      std::string_view digits =
          close == std::string_view::npos ? std::string_view{} : text.substr(i + 1, close - i - 1);
      bool number = !digits.empty() && digits.size() <= 2 &&
                    digits.find_first_not_of("0123456789") == std::string_view::npos;
      if (number) {
        std::size_t n = std::stoul(std::string(digits));
        if (n < args.size()) out += args.begin()[n];
        i = close;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string GroupedCount(long long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  std::string out;
  int size = static_cast<int>(digits.size());
  for (int i = 0; i < size; ++i) {
    if (i != 0 && (size - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return count < 0 ? "-" + out : out;
}

}  // namespace kw::report
