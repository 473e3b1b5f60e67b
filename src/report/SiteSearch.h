// The family web site's search: a person is found by any part of any of their names, in any
// order and without regard to accents or letter case ("louise", "charles alvarado", "alv").
//
// Every name of a person is folded (common::FoldForSearch) and cut into words; the person's row
// [shown name, years, page, words] goes into the data file of each different start of two letters
// among the words (<prefix>search-<key>.js, key "a" to "z" or "_" for each letter). The page
// script (<prefix>search.js) takes the longest word typed, loads the files of its start and
// keeps the rows where every word typed starts one of the person's words. Rows wait in files of
// a private temporary folder until the run writes them through its sink, so a million people
// cost little memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/PageSink.h"

namespace kw::report {

// The words of a folded text: its runs of letters and digits (any byte from 0x80 up counts as a
// letter), each once, in the order met, added to `words`.
void SearchWords(std::string_view folded, std::vector<std::string>& words);

class SiteSearch {
 public:
  explicit SiteSearch(std::string prefix);
  ~SiteSearch();
  SiteSearch(const SiteSearch&) = delete;
  SiteSearch& operator=(const SiteSearch&) = delete;

  // One person: the name as the pages show it, the years, the page relative to the site's folder
  // and the folded words of all their names.
  void Add(std::string_view name, std::string_view years, std::string_view href,
           const std::vector<std::string>& words);
  std::size_t Count() const { return count_; }

  // Writes the data files and the script through `sink`; returns their names. `none` and `more`
  // are what the list says when no one or too many are found.
  std::vector<std::string> Write(PageSink& sink, std::string_view none, std::string_view more);

 private:
  void Flush(const std::string& key, std::string& rows);

  std::string prefix_;
  std::filesystem::path spill_;                 // the private folder of rows waiting
  std::map<std::string, std::string> pending_;  // key -> rows not yet in its spill file
  std::size_t count_ = 0;
};

}  // namespace kw::report
