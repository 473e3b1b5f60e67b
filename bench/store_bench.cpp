// store_bench: the table store's speed on a large tree. Adds N individuals through a record set
// in one transaction, walks them all by the "Name" index (reading the name only, then another
// field too), seeks N individuals by RIN in random order (reading the RIN found, then another
// field too), and seeks by name with a short walk from each. Prints the rate of each, by the
// clock and by the processor time of the process (the clock says little on a busy machine).
//
//   store_bench [N] [--keep FOLDER]
//
// N defaults to 1000000. The tree is made in a temporary folder (or in FOLDER, kept afterwards)
// and deleted at the end. Build with optimisation (CMAKE_BUILD_TYPE=Release) for real figures.

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"

namespace {

using Clock = std::chrono::steady_clock;
using kw::db::Value;

constexpr std::array<std::string_view, 24> kSurnames = {
    "Abbott", "Barker", "Carter", "Dawson", "Ellis", "Farrow", "Gibbs",  "Hale",
    "Ingram", "Jarvis", "Kemp",   "Lacey",  "Marsh", "Nash",   "Oakley", "Page",
    "Quill",  "Reeve",  "Sawyer", "Tanner", "Vance", "Wade",   "Yates",  "Young"};
constexpr std::array<std::string_view, 16> kGiven = {
    "John",   "Mary",     "William", "Elizabeth", "Thomas",  "Sarah", "James",  "Anne",
    "George", "Margaret", "Henry",   "Jane",      "Richard", "Alice", "Robert", "Emma"};
constexpr std::array<const char*, 15> kOtherText = {
    "Titl",     "Refn",    "BirtPlac", "AdopDate", "AdopPlac", "BapmDate", "BapmPlac", "DeatDate",
    "DeatPlac", "DeatAge", "BuriDate", "BuriPlac", "Occu",     "BirtDate", "Sex"};

// splitmix64: the same numbers everywhere.
std::uint64_t Next(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Wall-clock time and the processor time of this process, so that figures taken on a busy
// machine still say what the store costs.
struct Timer {
  Clock::time_point wall = Clock::now();
  double cpu = CpuSeconds();

  static double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
};

void Report(const char* what, long count, const Timer& since) {
  const double wall = std::chrono::duration<double>(Clock::now() - since.wall).count();
  const double cpu = Timer::CpuSeconds() - since.cpu;
  std::printf("%-46s %8ld: %7.3f s = %9.0f/s (processor %7.3f s = %9.0f/s)\n", what, count, wall,
              count / wall, cpu, count / cpu);
}

}  // namespace

int main(int argc, char** argv) {
  long count = 1'000'000;
  std::filesystem::path folder;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--keep" && i + 1 < argc) {
      folder = argv[++i];
      keep = true;
    } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string_view::npos) {
      count = std::atol(argv[i]);
    } else {
      std::fprintf(stderr, "usage: store_bench [N] [--keep FOLDER]\n");
      return 2;
    }
  }
  if (folder.empty()) {
    folder =
        std::filesystem::temp_directory_path() / ("kw-store-bench-" + std::to_string(::getpid()));
  }
  std::filesystem::create_directories(folder);
  const auto path = folder / "bench.kwt";
  std::filesystem::remove(path);

  try {
    auto db = kw::db::Database::CreateDatabase(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
    kw::db::CreateIndiTbl(*db);
    auto indi = db->OpenRecordset("IndiTbl");
    std::uint64_t random = 42;

    // Adds, as the import adds them: every text field set, RINs in increasing order.
    Timer start;
    db->BeginTrans();
    for (long rin = 1; rin <= count; ++rin) {
      indi->AddNew();
      indi->SetField("RIN", rin);
      const std::uint64_t r = Next(random);
      indi->SetField("Surname", kSurnames[r % kSurnames.size()]);
      std::string given(kGiven[(r >> 8) % kGiven.size()]);
      given += ' ';
      given += kGiven[(r >> 16) % kGiven.size()];
      indi->SetField("GivenNames", std::move(given));
      for (const char* field : kOtherText) indi->SetField(field, "");
      indi->SetField("Sex", (r >> 24) & 1 ? "M" : "F");
      indi->SetField("BirtDate", std::to_string(1700 + (r >> 32) % 300));
      indi->Update();
    }
    db->CommitTrans();
    Report("AddNew/SetField x19/Update, one transaction", count, start);

    // A full walk by name reading the name (the browse list), then one reading a field outside
    // the index as well (a report).
    indi->Index("Name");
    start = Timer();
    long walked = 0;
    std::size_t letters = 0;
    for (indi->MoveFirst(); !indi->Eof(); indi->MoveNext()) {
      letters +=
          indi->Field("Surname").TextView().size() + indi->Field("GivenNames").TextView().size();
      ++walked;
    }
    Report("walk by \"Name\", reading Surname, GivenNames", walked, start);
    start = Timer();
    long walkedToo = 0;
    for (indi->MoveFirst(); !indi->Eof(); indi->MoveNext()) {
      letters +=
          indi->Field("Surname").TextView().size() + indi->Field("BirtDate").TextView().size();
      ++walkedToo;
    }
    Report("walk by \"Name\", reading Surname, BirtDate", walkedToo, start);

    // Exact seeks by RIN in random order, reading the RIN found, then also a field outside the
    // index.
    indi->Index("RIN");
    for (int pass = 0; pass < 2; ++pass) {
      start = Timer();
      long found = 0;
      for (long i = 0; i < count; ++i) {
        const long rin = static_cast<long>(Next(random) % static_cast<std::uint64_t>(count)) + 1;
        indi->Seek("=", {rin});
        if (indi->NoMatch() || indi->Field("RIN").AsLong() != rin) continue;
        if (pass == 1) letters += indi->Field("GivenNames").TextView().size();
        ++found;
      }
      Report(pass == 0 ? "Seek \"=\" by RIN, random order"
                       : "Seek \"=\" by RIN, reading GivenNames too",
             count, start);
      if (found != count) {
        std::fprintf(stderr, "store_bench: found %ld of %ld records\n", found, count);
        return 1;
      }
    }

    // Seeks on the name index and a short walk from each, as the browse window does.
    indi->Index("Name");
    start = Timer();
    const long nameSeeks = count / 10;
    for (long i = 0; i < nameSeeks; ++i) {
      const std::uint64_t r = Next(random);
      indi->Seek(">=", {std::string(kSurnames[r % kSurnames.size()]),
                        std::string(kGiven[(r >> 8) % kGiven.size()])});
      for (int k = 0; k < 10 && !indi->Eof(); ++k) indi->MoveNext();
    }
    Report("Seek \">=\" by name + 10 x MoveNext", nameSeeks, start);

    if (walked != count || walkedToo != count) {
      std::fprintf(stderr, "store_bench: walked %ld / %ld of %ld records\n", walked, walkedToo,
                   count);
      return 1;
    }
    db->Close();
    std::printf("tree file: %.1f MB (%zu name letters read)\n",
                static_cast<double>(std::filesystem::file_size(path)) / 1e6, letters);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "store_bench: %s\n", e.what());
    return 1;
  }
  if (!keep) std::filesystem::remove_all(folder);
  return 0;
}
