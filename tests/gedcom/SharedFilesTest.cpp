// Every real GEDCOM file of the shared sample folder imports without a message, with one
// individual per INDI record and one family per family number the file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ImportFixture.h"

namespace kw::gedcom {
namespace {

const std::filesystem::path kSamples = test::SharedGedcom();

// What a file holds, counted independently of the import: lines split at any CR or LF.
struct FileCounts {
  long individuals = 0;          // level-0 INDI records
  long familyRecords = 0;        // level-0 FAM records
  std::set<long> familyNumbers;  // the numbers of the FAM records and of the FAMS pointers
};

// The digits an identifier ends with ("F12" -> 12); 0 when it ends otherwise.
long Number(const std::string& line) {
  auto open = line.find('@');
  auto close = open == std::string::npos ? open : line.find('@', open + 1);
  if (close == std::string::npos) return 0;
  std::string id = line.substr(open + 1, close - open - 1);
  auto start = id.find_last_not_of("0123456789") + 1;  // npos + 1 == 0
  return start == id.size() ? 0 : std::stol(id.substr(start));
}

FileCounts Count(const std::filesystem::path& path) {
  FileCounts counts;
  std::string text = test::ReadFile(path);
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    bool xref = line.size() > 2 && line[2] == '@';
    std::string tag = xref ? line.substr(line.find('@', 3) + 2)
                           : line.substr(std::min<std::size_t>(2, line.size()));
    tag = tag.substr(0, tag.find(' '));
    if (line.rfind("0 ", 0) == 0 && tag == "INDI") ++counts.individuals;
    if (line.rfind("0 ", 0) == 0 && tag == "FAM") {
      ++counts.familyRecords;
      counts.familyNumbers.insert(Number(line));
    }
    if (line.rfind("1 FAMS ", 0) == 0) counts.familyNumbers.insert(Number(line));
  }
  return counts;
}

TEST(SharedFilesTest, EveryFileImports) {
  if (!std::filesystem::is_directory(kSamples)) {
    GTEST_SKIP() << "no sample folder " << kSamples << ": the real GEDCOM files are not tested";
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSamples)) {
    if (entry.path().extension() == ".ged") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    FileCounts expected = Count(path);
    ImportDriver d;
    d.ImportFile(path);
    EXPECT_EQ(d.Count("IndiTbl"), expected.individuals);
    // One family per family number: FAMS pointers to families without a record of their own
    // make families too, and identifiers without a number (@VOID@, @PARENTS@) all share 0.
    EXPECT_EQ(d.Count("FamTbl"), static_cast<long>(expected.familyNumbers.size()))
        << expected.familyRecords << " FAM records";
    EXPECT_EQ(d.Count("IndiXRef"), 0);
    EXPECT_EQ(d.Count("FamXRef"), 0);
  }
}

}  // namespace
}  // namespace kw::gedcom
