// gedcompare: compares two GEDCOM files as GEDCOM records, for the round trip of import and
// export (scripts/roundtrip).
//
//   gedcompare FILE_A FILE_B     prints the number of records that differ and the first few
//                                differences; exits 0 when none differs, 1 when some do, 2 when
//                                a file cannot be read
//   gedcompare --version FILE    prints the GEDCOM version the file declares (5.5.1 or 7.0)
//
// Both files are read as the import reads them (GedReader, the character set the header names,
// UTF-16 by its byte-order mark) and taken apart into records by the import's record keeper:
// continuation lines joined (CONT, and CONC before 7.0), a 7.0 value's leading "@@" read as
// "@". Records are matched in file order; each must have the same tag, value and lines (level,
// tag, the line's own identifier, value) in the same order. A record's cross-reference
// identifier must stay as it was when it is valid in B's version; an invalid one may change,
// and the pointers to it must then change alike. The header is left out: an export writes a
// header of its own. The lines that are no GEDCOM lines are left out of both and counted.
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "gedcom/ExportFile.h"
#include "gedcom/RecordKeeper.h"

namespace {

using kw::gedcom::GedcomVersion;
using kw::gedcom::KeptRecord;

struct File {
  std::vector<KeptRecord> records;
  kw::gedcom::KeptCounts counts;
  GedcomVersion version = GedcomVersion::V551;
};

File Read(const std::string& path) {
  File file;
  file.counts = kw::gedcom::ReadRecords(
      path,
      [&](const KeptRecord& record) {
        if (record.tag != "HEAD") file.records.push_back(record);
      },
      &file.version);
  return file;
}

long NotKept(const File& file) {
  long lines = 0;
  for (const auto& [key, count] : file.counts.notKept) lines += count;
  return lines;
}

// Shows a value on one line.
std::string Shown(const std::string& text) {
  std::string shown = "\"";
  for (char c : text.substr(0, 120)) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
  return shown + (text.size() > 120 ? "...\"" : "\"");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "--version") {
      GedcomVersion version = GedcomVersion::V551;
      kw::gedcom::ReadRecords(
          args[1], [](const KeptRecord&) {}, &version);
      std::cout << (version == GedcomVersion::V70 ? "7.0" : "5.5.1") << "\n";
      return 0;
    }
    if (args.size() != 2) {
      std::cerr << "usage: gedcompare FILE_A FILE_B | gedcompare --version FILE\n";
      return 2;
    }
    const File a = Read(args[0]);
    const File b = Read(args[1]);

    // The identifiers of A's records as B has them, matched in order.
    std::unordered_map<std::string, std::string> renamed;
    for (std::size_t i = 0; i < a.records.size() && i < b.records.size(); ++i) {
      if (!a.records[i].xref.empty()) renamed.emplace(a.records[i].xref, b.records[i].xref);
    }
    auto expected = [&](const std::string& value) {
      if (value.size() < 3 || value.front() != '@' || value.back() != '@') return value;
      auto at = renamed.find(value.substr(1, value.size() - 2));
      return at == renamed.end() ? value : "@" + at->second + "@";
    };

    long differing = 0;
    int shown = 0;
    auto differ = [&](std::size_t index, const KeptRecord& record, const std::string& what) {
      ++differing;
      if (shown++ < 10) {
        std::cout << "record " << index + 1 << " (" << record.tag
                  << (record.xref.empty() ? "" : " @" + record.xref + "@") << "): " << what << "\n";
      }
    };
    const std::size_t common = std::min(a.records.size(), b.records.size());
    for (std::size_t i = 0; i < common; ++i) {
      const KeptRecord& ra = a.records[i];
      const KeptRecord& rb = b.records[i];
      if (ra.tag != rb.tag) {
        differ(i, ra, "tag " + ra.tag + " became " + rb.tag);
        continue;
      }
      if (ra.xref != rb.xref &&
          (kw::gedcom::ValidXref(ra.xref, b.version) || ra.xref.empty() != rb.xref.empty())) {
        differ(i, ra, "identifier @" + ra.xref + "@ became @" + rb.xref + "@");
        continue;
      }
      if (expected(ra.value) != rb.value) {
        differ(i, ra, "value " + Shown(ra.value) + " became " + Shown(rb.value));
        continue;
      }
      const std::size_t lines = std::min(ra.lines.size(), rb.lines.size());
      std::size_t at = 0;
      for (; at < lines; ++at) {
        const auto& la = ra.lines[at];
        const auto& lb = rb.lines[at];
        if (la.level != lb.level || la.tag != lb.tag || la.xref != lb.xref ||
            expected(la.value) != lb.value) {
          differ(i, ra,
                 "line " + std::to_string(at + 1) + " \"" + std::to_string(la.level) + " " +
                     la.tag + " " + Shown(la.value) + "\" became \"" + std::to_string(lb.level) +
                     " " + lb.tag + " " + Shown(lb.value) + "\"");
          break;
        }
      }
      if (at == lines && ra.lines.size() != rb.lines.size()) {
        differ(
            i, ra,
            std::to_string(ra.lines.size()) + " lines became " + std::to_string(rb.lines.size()));
      }
    }
    for (std::size_t i = common; i < a.records.size(); ++i) differ(i, a.records[i], "missing");
    for (std::size_t i = common; i < b.records.size(); ++i) differ(i, b.records[i], "added");

    std::cout << "records: " << a.records.size() << " and " << b.records.size()
              << " (header left out); lines that are no GEDCOM lines: " << NotKept(a) << " and "
              << NotKept(b) << "\n";
    std::cout << "differing records: " << differing << "\n";
    return differing == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "gedcompare: " << e.what() << "\n";
    return 2;
  }
}
