/*
 * Builds the English phrase table and answers lookups of a phrase's text by key. A Phrasebook
 * indexes its table once at construction (`byKey_`), and every lookup goes through Find. Text and
 * Append put a missing key in square brackets. The gendered Text tries the key with ".male" or
 * ".female" appended before the plain key. Count picks one of the '|'-separated forms of a phrase
 * with the book's plural rule, then fills it through Fill, with the grouped count as {0} and the
 * caller's arguments after it.
 */
#include "report/Phrasebook.h"

#include <array>
#include <string>

namespace kw::report {

namespace {

// 1 picks form 0 and every other count, 0 and negatives included, picks form 1: "count.people"
// gives "1 person" and "0 people".
int EnglishPlural(long long count) { return count == 1 ? 0 : 1; }

// The English words of the modern pages. Keep each group's phrases together, ordered by key.
constexpr std::array kEnglish = {
    // Words every modern page shares: navigation, months, the words of dates and people.
    Phrase{"month.1", "January"},
    Phrase{"month.2", "February"},
    Phrase{"month.3", "March"},
    Phrase{"month.4", "April"},
    Phrase{"month.5", "May"},
    Phrase{"month.6", "June"},
    Phrase{"month.7", "July"},
    Phrase{"month.8", "August"},
    Phrase{"month.9", "September"},
    Phrase{"month.10", "October"},
    Phrase{"month.11", "November"},
    Phrase{"month.12", "December"},
    Phrase{"frame.banner", "Banner"},
    Phrase{"frame.credit", "Made on {0} with Kinweaver v{1}."},
    Phrase{"frame.home", "Home"},
    Phrase{"frame.site", "Site"},
    Phrase{"frame.skip", "Skip to the content"},
    Phrase{"index.letter", "Letter"},
    Phrase{"index.letters", "Letters"},
    Phrase{"index.names", "Names"},
    Phrase{"index.surname", "Surname"},
    Phrase{"search.label", "Find a person"},
    Phrase{"search.more", "More than {0} found: type more of the name"},
    Phrase{"search.none", "No one found"},
    Phrase{"search.placeholder", "Surname, given names"},
    Phrase{"nav.index", "Index"},
    Phrase{"nav.index.section", "Index: {0}"},
    Phrase{"nav.page", "Page {0}"},
    Phrase{"nav.surnames", "Surnames"},
    Phrase{"index.other", "Other"},
    Phrase{"index.people", "People"},
    Phrase{"index.years", "Years"},
    Phrase{"event.BAPM", "Christened"},
    Phrase{"event.BIRT", "Born"},
    Phrase{"event.BURI", "Buried"},
    Phrase{"event.DEAT", "Died"},
    Phrase{"event.MARR", "Married"},
    Phrase{"person.living", "Living"},
    Phrase{"person.spouse", "Spouse"},
    Phrase{"person.unknown", "Unknown"},
    Phrase{"count.people", "{0} person|{0} people"},
    Phrase{"record.children", "Children"},
    Phrase{"record.divorced", "Divorced"},
    Phrase{"record.family", "Family"},
    Phrase{"record.father", "Father"},
    Phrase{"record.mother", "Mother"},
    Phrase{"record.occupation", "Occupation"},
    Phrase{"record.reference", "Reference"},
    Phrase{"record.yes", "Yes"},

    // The lineage reports (Descendancy List, Modified Register, Ahnentafel List, Family Group
    // Records) and their sentences.
    Phrase{"lineage.children", "They had the following children:"},
    Phrase{"lineage.children.couple", "They had the following children:"},
    Phrase{"lineage.children.female", "She had the following children:"},
    Phrase{"lineage.children.male", "He had the following children:"},
    Phrase{"lineage.descent-above", "(descendants shown above)"},
    Phrase{"lineage.generation", "Generation {0}"},
    Phrase{"lineage.mark.BAPM", "chr."},
    Phrase{"lineage.mark.BIRT", "b."},
    Phrase{"lineage.mark.DEAT", "d."},
    Phrase{"lineage.mark.MARR", "m."},
    Phrase{"lineage.of", "of {0}"},
    Phrase{"lineage.see", "see"},
    Phrase{"lineage.generations", "Generations:"},
    Phrase{"lineage.next-generation", "Next generation"},
    Phrase{"lineage.notes", "Notes"},
    Phrase{"lineage.previous-generation", "Previous generation"},
    // The sentences' words, spaces and stops included (keys "s.": Sentences.h).
    Phrase{"s.aged", " aged "},
    Phrase{"s.also-married", " also married "},
    Phrase{"s.and", " and "},
    Phrase{"s.and-was.BAPM", " and was christened"},
    Phrase{"s.and-was.BURI", " and was buried"},
    Phrase{"s.at", " at "},
    Phrase{"s.born", " was born "},
    Phrase{"s.born-at", " was born at "},
    Phrase{"s.child.is.female", " is the daughter of "},
    Phrase{"s.child.is.male", " is the son of "},
    Phrase{"s.child.was.female", " was the daughter of "},
    Phrase{"s.child.was.male", " was the son of "},
    Phrase{"s.died", " died "},
    Phrase{"s.died-aged", " died aged "},
    Phrase{"s.died-at", " died at "},
    Phrase{"s.died-undated", " died, date unknown"},
    Phrase{"s.divorce", "The marriage ended in divorce. "},
    Phrase{"s.end", ". "},
    Phrase{"s.end-bare", ". "},
    Phrase{"s.he", "He"},
    Phrase{"s.married", " married "},
    Phrase{"s.married-at", " at "},
    Phrase{"s.on", " "},
    Phrase{"s.parents-unknown", " are unknown. "},
    Phrase{"s.parents-unknown-of", "The parents of "},
    Phrase{"s.she", "She"},
    Phrase{"s.spouse.female", "her spouse"},
    Phrase{"s.spouse.male", "his spouse"},
    Phrase{"s.title", ", "},
    Phrase{"s.was.BAPM", " was christened"},
    Phrase{"s.was.BURI", " was buried"},

    // The family web site: person, source and place pages, the gallery, statistics, search.
    Phrase{"event.ADOP", "Adopted"},
    Phrase{"event.ANUL", "Annulment"},
    Phrase{"event.BAPL", "LDS baptism"},
    Phrase{"event.BARM", "Bar mitzvah"},
    Phrase{"event.BASM", "Bat mitzvah"},
    Phrase{"event.BLES", "Blessing"},
    Phrase{"event.CAST", "Caste"},
    Phrase{"event.CENS", "Census"},
    Phrase{"event.CHR", "Christened"},
    Phrase{"event.CHRA", "Adult christening"},
    Phrase{"event.CONF", "Confirmation"},
    Phrase{"event.CONL", "LDS confirmation"},
    Phrase{"event.CREM", "Cremated"},
    Phrase{"event.DIV", "Divorced"},
    Phrase{"event.DIVF", "Divorce filed"},
    Phrase{"event.DSCR", "Description"},
    Phrase{"event.EDUC", "Education"},
    Phrase{"event.EMIG", "Emigrated"},
    Phrase{"event.ENDL", "LDS endowment"},
    Phrase{"event.ENGA", "Engaged"},
    Phrase{"event.EVEN", "Event"},
    Phrase{"event.FACT", "Fact"},
    Phrase{"event.FCOM", "First communion"},
    Phrase{"event.GRAD", "Graduated"},
    Phrase{"event.IDNO", "Identity number"},
    Phrase{"event.IMMI", "Immigrated"},
    Phrase{"event.MARB", "Marriage banns"},
    Phrase{"event.MARC", "Marriage contract"},
    Phrase{"event.MARL", "Marriage licence"},
    Phrase{"event.MARS", "Marriage settlement"},
    Phrase{"event.NATI", "Nationality"},
    Phrase{"event.NATU", "Naturalised"},
    Phrase{"event.NCHI", "Children"},
    Phrase{"event.NMR", "Marriages"},
    Phrase{"event.OCCU", "Occupation"},
    Phrase{"event.ORDN", "Ordained"},
    Phrase{"event.PROB", "Probate"},
    Phrase{"event.PROP", "Property"},
    Phrase{"event.RELI", "Religion"},
    Phrase{"event.RESI", "Residence"},
    Phrase{"event.RETI", "Retired"},
    Phrase{"event.SLGC", "LDS sealing to parents"},
    Phrase{"event.SLGS", "LDS sealing to spouse"},
    Phrase{"event.SSN", "Social security number"},
    Phrase{"event.TITL", "Title"},
    Phrase{"event.WILL", "Will"},
    Phrase{"event._MILT", "Military service"},
    Phrase{"site.age", "age {0}"},
    Phrase{"site.age.husband", "husband aged {0}"},
    Phrase{"site.age.wife", "wife aged {0}"},
    Phrase{"site.back", "Back to the text"},
    Phrase{"site.cause", "cause: {0}"},
    Phrase{"site.children", "Children"},
    Phrase{"site.coordinates", "Coordinates"},
    Phrase{"site.date", "Date"},
    Phrase{"site.details", "Details"},
    Phrase{"site.event", "Event"},
    Phrase{"site.events", "Events and facts"},
    Phrase{"site.family", "Family"},
    Phrase{"site.gallery", "Media gallery"},
    Phrase{"site.jurisdictions", "Jurisdictions"},
    Phrase{"site.media", "Media"},
    Phrase{"site.media.missing", "file not found"},
    Phrase{"site.more", "and {0} more|and {0} more"},
    Phrase{"site.names", "Names"},
    Phrase{"site.noname", "[no name]"},
    Phrase{"site.nosurname", "[no surname]"},
    Phrase{"site.notes", "Notes"},
    Phrase{"site.parent", "Parent"},
    Phrase{"site.pedigree", "Pedigree"},
    Phrase{"site.place", "Place"},
    Phrase{"site.places", "Places"},
    Phrase{"site.quality", "(quality {0})"},
    Phrase{"site.record", "Record"},
    Phrase{"site.search.more", "More than 50 found: type more of the name"},
    Phrase{"site.search.none", "No one found"},
    Phrase{"site.siblings", "Brothers and sisters"},
    Phrase{"site.source.abbreviation", "Abbreviation"},
    Phrase{"site.source.address", "Address"},
    Phrase{"site.source.author", "Author"},
    Phrase{"site.source.call", "Call number"},
    Phrase{"site.source.cited", "Cited for"},
    Phrase{"site.source.publication", "Publication"},
    Phrase{"site.source.repository", "Repository"},
    Phrase{"site.source.text", "Text"},
    Phrase{"site.sources", "Sources"},
    Phrase{"site.start", "Start with"},
    Phrase{"site.statistics", "Statistics"},
    Phrase{"site.stats.citations", "Citations"},
    Phrase{"site.stats.common", "The most common surnames"},
    Phrase{"site.stats.decades", "Events by decade"},
    Phrase{"site.stats.events", "Events and facts"},
    Phrase{"site.stats.families", "Families"},
    Phrase{"site.stats.lifespan", "Average life span (years)"},
    Phrase{"site.stats.living", "People who may be living"},
    Phrase{"site.stats.media", "Media files"},
    Phrase{"site.stats.people", "People"},
    Phrase{"site.stats.places", "Places"},
    Phrase{"site.stats.sources", "Sources"},
    Phrase{"site.stats.spans", "Life spans (years)"},
    Phrase{"site.stats.surnames", "Surnames"},
    Phrase{"site.status.people", "Reading the people"},
    Phrase{"site.status.search", "Creating the search index"},
    Phrase{"site.surname", "Surname"},
    Phrase{"site.who", "Who"},
    Phrase{"site.withheld", "This person may be living: their details are not shown."},
    Phrase{"site.withheld.short", "A person who may be living"},
    Phrase{"site.year", "Year"},
};

}  // namespace

// Only these exact one-letter values count: " M" or "Male" gives Unknown, since nothing is
// trimmed.
Gender GenderOf(std::string_view sex) {
  if (sex == "M" || sex == "m") return Gender::Male;
  if (sex == "F" || sex == "f") return Gender::Female;
  return Gender::Unknown;
}

// `table` is kept as a span and indexed from its entries, so the table must outlive the book;
// kEnglish is a namespace-level array, so the English book can keep its span.
Phrasebook::Phrasebook(std::string_view language, std::span<const Phrase> table, PluralRule rule)
    : language_(language), table_(table), rule_(rule) {
  byKey_.reserve(table.size());
  for (const Phrase& p : table) byKey_.emplace(p.key, p.text);
}

// A function-local static, built on the first call; C++ runs that initialisation once even when
// threads race to it.
const Phrasebook& Phrasebook::English() {
  static const Phrasebook english("en", kEnglish, EnglishPlural);
  return english;
}

// The pointer points into `byKey_` and stays usable as long as the book; nullptr tells callers the
// key is absent.
const std::string_view* Phrasebook::Find(std::string_view key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : &it->second;
}

bool Phrasebook::Has(std::string_view key) const { return Find(key) != nullptr; }

// A missing key shows on the page as itself in brackets, "[nav.foo]" for "nav.foo", instead of
// vanishing.
std::string Phrasebook::Text(std::string_view key) const {
  if (const std::string_view* text = Find(key)) return std::string(*text);
  return "[" + std::string(key) + "]";
}

// The same result as Text, written straight onto `out` without building a temporary string.
void Phrasebook::Append(std::string& out, std::string_view key) const {
  if (const std::string_view* text = Find(key)) {
    out += *text;
  } else {
    out += '[';
    out += key;
    out += ']';
  }
}

// Example: ("s.child.is", Male) finds "s.child.is.male", " is the son of "; ("lineage.children",
// Unknown) goes straight to "lineage.children". When the gendered key is absent the plain key is
// used, and if that is absent too the brackets show the plain key, not the gendered one.
std::string Phrasebook::Text(std::string_view key, Gender gender) const {
  if (gender != Gender::Unknown) {
    std::string gendered(key);
    gendered += gender == Gender::Male ? ".male" : ".female";
    if (const std::string_view* text = Find(gendered)) return std::string(*text);
  }
  return Text(key);
}

// A missing key gives "[key]", which holds no placeholders, so the arguments are ignored.
std::string Phrasebook::Format(std::string_view key,
                               std::initializer_list<std::string_view> args) const {
  return Fill(Text(key), args);
}

std::string Phrasebook::Count(std::string_view key, long long count,
                              std::initializer_list<std::string_view> args) const {
  std::string forms = Text(key);
  // The rule's answer is the index of the form wanted among the '|'-separated forms.
  int wanted = rule_(count);
  std::string_view form = forms;
  // Each pass skips past one '|': for "site.more" and a count of 3 the rule gives 1, one pass
  // leaves "and {0} more|and {0} more" as "and {0} more".
  for (int i = 0; i < wanted; ++i) {
    std::size_t bar = form.find('|');
    // If the rule asks for index 2 of a two-form phrase, the second pass finds no bar and the last
    // form stays.
    if (bar == std::string_view::npos) break;  // fewer forms than the rule names: the last one
    form.remove_prefix(bar + 1);
  }
  // Cuts off the forms after the chosen one; a phrase without '|' is used whole for every count.
  form = form.substr(0, form.find('|'));
  // The count is grouped before it is filled in: 1234 in "count.people" gives "1,234 people".
  std::string grouped = GroupedCount(count);
  // {0} is the count, the caller's arguments follow it.
  switch (args.size()) {
    case 0:
      return Fill(form, {grouped});
    case 1:
      return Fill(form, {grouped, args.begin()[0]});
    case 2:
      return Fill(form, {grouped, args.begin()[0], args.begin()[1]});
    // Only the first three caller arguments become {1} to {3}; any further ones are dropped.
    default:
      return Fill(form, {grouped, args.begin()[0], args.begin()[1], args.begin()[2]});
  }
}

// "{{" becomes "{"; "{n}" with one or two digits becomes args[n], or nothing when n is past the
// last argument; anything else, a '}' alone included, is copied as it stands. Example: Fill("Page
// {0}", {"3"}) gives "Page 3", and "{5}" with two arguments disappears.
std::string Phrasebook::Fill(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The doubled brace is tested first, so "{{0}" gives "{0}" as text, not an argument.
    if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t close = text.find('}', i);
      // A '{' with no '}' after it leaves `digits` empty, which makes it plain text.
      std::string_view digits =
          close == std::string_view::npos ? std::string_view{} : text.substr(i + 1, close - i - 1);
      bool number = !digits.empty() && digits.size() <= 2 &&
                    digits.find_first_not_of("0123456789") == std::string_view::npos;
      if (number) {
        // `digits` holds one or two decimal digits here, so stoul cannot fail and n is at most 99.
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

// The digits are taken without the sign, grouped, and the sign put back in front: -1500 gives
// "-1,500".
std::string GroupedCount(long long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  std::string out;
  int size = static_cast<int>(digits.size());
  for (int i = 0; i < size; ++i) {
    // A comma goes before each digit that has a multiple of three digits from it to the end: for
    // 1234567 (seven digits) that is before i = 1 and i = 4, giving "1,234,567"; 999 gets none.
    if (i != 0 && (size - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return count < 0 ? "-" + out : out;
}

}  // namespace kw::report
