// Kept records made from a small GEDCOM text.
#include "support/KeptText.h"

#include <gtest/gtest.h>

#include <string>

namespace kw::test {

std::vector<gedcom::KeptRecord> KeptRecords(std::string_view gedcom) {
  std::vector<gedcom::KeptRecord> records;
  long rins = 0, mrins = 0;
  while (!gedcom.empty()) {
    const auto cut = gedcom.find('\n');
    std::string_view line = gedcom.substr(0, cut);
    // A final line without "\n" takes the rest of the text, and the loop then ends on the empty
    // view.
    gedcom = cut == std::string_view::npos ? std::string_view() : gedcom.substr(cut + 1);
    if (line.empty()) continue;

    const auto levelEnd = line.find(' ');
    if (levelEnd == std::string_view::npos) {
      ADD_FAILURE() << "not a GEDCOM line: " << line;
      continue;
    }
    // The level is the text before the first space, converted with std::stoi.
    const int level = std::stoi(std::string(line.substr(0, levelEnd)));
    std::string_view rest = line.substr(levelEnd + 1);
    std::string xref;
    // The xref is the text between the two '@'. `rest` skips the closing '@' and one space, e.g.
    // "@I1@ INDI" gives "I1" and "INDI". The min covers a line that ends at the closing '@',
    // leaving `rest` empty.
    if (rest.starts_with('@')) {
      const auto close = rest.find('@', 1);
      xref = std::string(rest.substr(1, close - 1));
      rest = rest.substr(std::min(rest.size(), close + 2));
    }
    const auto tagEnd = rest.find(' ');
    const std::string tag(rest.substr(0, tagEnd));
    const std::string value(tagEnd == std::string_view::npos ? std::string_view()
                                                             : rest.substr(tagEnd + 1));

    if (level == 0) {
      gedcom::KeptRecord& record = records.emplace_back();
      // The size after emplace_back numbers the records from 1.
      record.recNo = static_cast<long>(records.size());
      record.tag = tag;
      record.xref = xref;
      record.value = value;
      // INDI and FAM keep separate counters, so the first family gets 1 even after individuals.
      if (tag == "INDI") record.rin = ++rins;
      if (tag == "FAM") record.rin = ++mrins;
      continue;
    }
    if (records.empty()) {
      ADD_FAILURE() << "a line before the first record: " << line;
      continue;
    }
    gedcom::KeptRecord& record = records.back();
    if (tag == "CONT" || tag == "CONC") {
      // A continuation goes into the value of the last sub-line, or into the record's own value
      // when no sub-line came yet.
      std::string& into = record.lines.empty() ? record.value : record.lines.back().value;
      if (tag == "CONT") into += '\n';
      into += value;
      continue;
    }
    record.lines.push_back({level, xref, tag, value});
  }
  return records;
}

}  // namespace kw::test
