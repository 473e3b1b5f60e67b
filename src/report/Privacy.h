// Privacy for the living: who in a tree counts as living, and the audit that reads back the files
// a run wrote and looks for details of the living in them.
//
// The living rule. A person is living unless the record shows otherwise:
//  - a death, burial or cremation of any form: DeatDate, DeatPlac, DeatAge, BuriDate or BuriPlac
//    not empty after trimming, or a DEAT, BURI or CREM fact in the whole record (the Fact
//    table), with a date or without;
//  - or a birth year more than 110 years before the year of the run (runYear - year > 110),
//    where the birth year is the earliest that any of these allows: the later bound of each
//    of their own dated events (birth, christening, adoption, death, burial, every dated fact
//    of theirs in the Fact table, the marriage and every dated fact of a family in which they
//    are a spouse), a parent's year + 40 (a parent born more than 150 years before), a child's
//    year - 20 (a child born more than 90 years before), a spouse's, brother's or sister's
//    year + 20 (born more than 130 years before). A relative's year is the one their own events
//    give, never what their relatives prove in turn.
// Nothing in the record (no date, no dated relative) means living.
//
// The later bound of a date (LatestBirthYear, by common::ParseGedDate): "12 JAN 1920" -> 1920,
// "ABT 1990" -> 1990, "BET 1840 AND 1850" -> 1850, "BEF 1900" -> 1899, "AFT 1920" and
// "FROM 1920" -> none (no later bound: no evidence). A text the grammar does not read gives its
// latest year of three or four digits (LatestYear) unless it holds "aft", "from" or ">".

// Both FindLiving and the audit read the whole tables with one statement each (no query per
// person); FindLiving keeps a few numbers per person and the audit a pattern automaton of the
// withheld texts, so a tree of 1,000,000 people takes seconds, not hours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "report/PageSink.h"

namespace kw::db {
struct Tree;
}

namespace kw::report {

// The living people of a tree by RIN (a sorted list).
class Living {
 public:
  Living() = default;
  // The RINs given, sorted and without repeats.
  explicit Living(std::vector<long long> rins);

  bool Contains(long long rin) const;
  std::size_t Count() const { return rins_.size(); }
  // Every living RIN, ascending.
  const std::vector<long long>& Rins() const { return rins_; }

 private:
  std::vector<long long> rins_;
};

// The latest year a date allows, as the living rule reads it (see above); none without one.
std::optional<int> LatestBirthYear(std::string_view date);

// The living people of the open tree by the rule above, in the year `runYear`. Reads IndiTbl,
// FamTbl (twice), ChildTbl and the Fact table once each. Throws db::DbError when the tree cannot be
// read.
Living FindLiving(db::Tree& tree, int runYear);

// The latest year in a date text: the largest number of three or four digits that stands alone
// (no digit beside it); 0 when there is none. The two-digit tail of a dual date ("1750/51") and
// day numbers are not years.
int LatestYear(std::string_view date);

// A withheld text of a living person found in a file: the file's name as given, the line (from
// 1) where the text starts, the person's RIN, the text as it stands in the file and what it is.
struct PrivacyFinding {
  enum class Kind { Name, OneName, Date, Place, Occupation, Note };
  std::string file;
  long long rin = 0;
  std::string text;
  Kind kind = Kind::Name;
  long long line = 0;
  long long sharedWith = 0;  // a full name a published person has too: that person's RIN

  // A warning, not a failure: a date alone (another person's text may hold the same date), a
  // name or a place of one word, a full name a published person has too.
  bool Warning() const;
  // "FR0003.htm:12: \"12 JUN 2015\", a date of living RIN 7, stands in another text".
  std::string Describe() const;
};

// Looks for details of living people in the files a run wrote.
//
// Withheld, per living person: the name, as "GivenNames Surname" (the display form) and
// "Surname, GivenNames" (the index form), each part trimmed (a person without given names has no
// name withheld: the surname alone is no detail of one person); each non-empty trimmed date of
// theirs (BirtDate, BapmDate, DeatDate, BuriDate and the MarrDate of every family in which they
// are a spouse); each place of theirs (BirtPlac, BapmPlac, DeatPlac, BuriPlac, MarrPlac); the
// occupation; and the opening words of each line of their note (16 to 40 characters, cut at a
// space so that a wrapped line keeps them together).
//
// Not checked, to avoid false alarms: a text shorter than 4 characters, a date that is a bare
// year (notes and other people's years hold years; the pages never show it), and a text that a
// published (not living) person has too - the same display or index name, the same given names
// (written alone in GENDEX, the search files and the register's sentences), the same date (a
// marriage date is published when neither spouse is living; the year of a published person's
// date counts as published, as the pages show years), the same place, occupation or note
// words. Nor is a withheld text flagged where it stands inside a published one ("JAN 1950"
// within a dead person's "12 JAN 1950"), or where it runs on into a letter or digit ("Ann Smith"
// within "Joann Smithers").
//
// Failures and warnings. A withheld full name, place, occupation or note found is a failure. A
// warning, with the file and line, is: a withheld date found in another text (a dead person's
// note may hold the same day), a name or a place of one word (a word of any text: "Karl",
// "France"), and a full name that a published person has too (the finding names both). Each
// withheld text warns once.
//
// Each text is searched in every form a page or a search index may hold it in: as stored, HTML
// escaped (common::HtmlEscape, for text and for attributes), as in a JavaScript string (a
// backslash before backslashes and quotes) and as in a row of the search files
// (report::SearchFileText). Letters match without regard to ASCII case, so a
// surname in capitals is found too. All texts are searched at once (Aho-Corasick), so a file is
// read once whatever the number of people.
class PrivacyAudit {
 public:
  // Reads the withheld and the published texts from the tree (IndiTbl and FamTbl, twice each).
  // Throws db::DbError when the tree cannot be read.
  PrivacyAudit(db::Tree& tree, const Living& living);
  ~PrivacyAudit();
  PrivacyAudit(const PrivacyAudit&) = delete;
  PrivacyAudit& operator=(const PrivacyAudit&) = delete;

  // The number of withheld texts checked (each form counted once).
  std::size_t Patterns() const;

  // Scans one file's contents; the first failure (the one ending first), if any. The warnings
  // met on the way are kept (Warnings).
  std::optional<PrivacyFinding> Scan(std::string_view fileName, std::string_view contents);

  // Reads back and scans the files named in `files` in order, stopping at the first finding:
  // the files a run wrote through `written` (see PageSink::ReadBack), or the files of `folder`.
  // Each file read counts in FilesScanned. Throws PageError when a file cannot be read.
  std::optional<PrivacyFinding> ScanWritten(const PageSink& written,
                                            const std::vector<std::string>& files);
  std::optional<PrivacyFinding> ScanFiles(const std::filesystem::path& folder,
                                          const std::vector<std::string>& files);
  long long FilesScanned() const { return filesScanned_; }

  // The warnings of the scans so far, in the order met (the first kWarningsKept), and their
  // number.
  static constexpr std::size_t kWarningsKept = 100;
  const std::vector<PrivacyFinding>& Warnings() const { return warnings_; }
  long long WarningCount() const { return warningCount_; }

 private:
  // Scan over `contents`, counting only the texts whose end lies in (endsAfter, endsBy];
  // `firstLine` is the line `contents` starts on.
  std::optional<PrivacyFinding> ScanPart(std::string_view fileName, std::string_view contents,
                                         std::size_t endsAfter, std::size_t endsBy,
                                         long long firstLine);
  class Automaton;
  std::unique_ptr<Automaton> automaton_;
  long long filesScanned_ = 0;
  std::unordered_set<std::uint32_t> warned_;  // the patterns that warned
  std::vector<PrivacyFinding> warnings_;
  long long warningCount_ = 0;
};

// The line that reports an audit: "privacy: 37 living people withheld, 0 found in 5,212 files"
// (thousands separated by commas; "1 living person", "1 file"), with ", 3 warnings" after it
// when there are any.
std::string PrivacySummary(std::size_t living, std::size_t found, long long files,
                           long long warnings = 0);

}  // namespace kw::report
