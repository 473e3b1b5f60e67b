// The search box of the modern pages: a page finds people by the start of their surname (and of
// a given name) without a server, from the site's folder or from the disk.
//
// The run hands every person it names to a SearchIndex, which writes two kinds of script files
// beside the pages:
//   <prefix>search.js        the script every page loads: the box's behaviour and the list of
//                            the data files that exist;
//   <prefix>search-<key>.js  the people whose surname starts with the key, one file per key,
//                            loaded by the script (a <script> tag it adds, so the page works
//                            from file:// where fetching is refused) when a search needs it.
// A key is the first letter of the folded surname (see common::FoldForSearch): "a" to "z", or
// "_" for any other first character, a letter that does not decompose to a-z among them ("Ł",
// "Ø", "ß"), a digit or punctuation, and an empty surname. A letter whose file would pass the
// split size (about 2 MB) is written as one file per first two letters instead ("ba", "be",
// "b_" ...; a one-letter surname takes "_" as its second). search.js names the keys written.
//
// A data file hands the page script its rows as the text of a JSON array, in a single-quoted
// string written over many lines (each joined to the next by a backslash at its end), which a
// browser reads much faster than the same array in the script. A person is one row
// [surname, given, years, href]; a row whose surname is the row before's has 0 in its place. The
// rows of a key keep the order in which they were added: the run adds people in the order of its
// index (surname, then given names), and the box lists its matches (at most 50) in that order.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/PageSink.h"

namespace kw::report {

class SearchIndex {
 public:
  // A key's file larger than this is split by the first two letters.
  static constexpr std::size_t kSplitBytes = 2'000'000;

  // `prefix` is the run's file prefix: the files are prefix + "search.js" and
  // prefix + "search-<key>.js". `splitBytes` is the size past which a letter is split.
  explicit SearchIndex(std::string prefix, std::size_t splitBytes = kSplitBytes);

  // One person: surname and given names as stored (spaces around them do not count), years as
  // the pages show them ("1820–1890", or "" for none), and the link to the person's entry
  // relative to the site's folder ("FR0001.htm#I12"). Text is UTF-8; a bad byte is written as
  // U+FFFD. A person whose given names the pages withhold must be added without them.
  void Add(std::string_view surname, std::string_view given, std::string_view years,
           std::string_view href);

  std::size_t Count() const { return count_; }

  // Writes the data files and then search.js through `sink` (each opened as plain text, one
  // line at a time) and returns the names of the files written in that order. Throws what the
  // sink throws.
  std::vector<std::string> Write(PageSink& sink) const;

 private:
  // The rows of one first letter, each "<second key letter><row as JSON>" and a line end, in
  // pieces of a bounded size so that a million people take little more than their rows.
  struct Letter {
    std::vector<std::string> pieces;
    std::string lastSurname;
    std::size_t bytes = 0;  // of the rows, as written
    std::size_t rows = 0;
  };

  void WriteFile(PageSink& sink, const std::string& key, const Letter& letter, char second,
                 std::vector<std::string>& written) const;
  std::string ScriptName() const;

  std::string prefix_;
  std::size_t splitBytes_;
  std::array<Letter, 27> letters_;  // a to z, then _
  std::size_t count_ = 0;
};

// The key letters of a surname: the first `letters` (1 or 2) characters of the folded surname,
// each kept when it is a to z and "_" otherwise (also when the surname is shorter).
std::string SearchKey(std::string_view surname, int letters);

// `text` as a JavaScript string literal (and a JSON string) that is safe inside a page as well:
// quotes, backslashes and control characters escaped, "<", ">" and "&" written as \u003c ...
// so that "</script>" and "<!--" cannot appear, U+2028 and U+2029 escaped, a byte that is not
// UTF-8 written as \ufffd.
std::string ScriptString(std::string_view text);

// A row of a data file goes into a single-quoted string: a backslash before each backslash and
// single quote of the row.
std::string RowQuoted(std::string_view row);

// `text` as it stands in a data file, between the quotes of its field: ScriptString's escapes
// within the row's quoting ("Karl \"Gackl\"" for Karl "Gackl").
std::string SearchFileText(std::string_view text);

// The lines of a page's search box, for its header: a <form role="search"> with a <label>, the
// box <input type="search" id="kw-q">, the list of matches <ol id="kw-hits" aria-live="polite">
// (filled by the script with <li><a href=...>Surname, Given</a> <span class="kw-years">...</span>,
// or an <li class="kw-none"> or <li class="kw-more"> line), and last the <script defer> tag that
// loads prefix + "search.js".
// `root` goes before the script's address (a page in a folder of the site: "../../").
std::vector<std::string> SearchBoxLines(std::string_view prefix, std::string_view root = {});

}  // namespace kw::report
