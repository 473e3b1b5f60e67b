// search_bench: the search index of the modern pages for N people (default 1,000,000): the
// time to add them, the memory the index takes, the time to write its files and their sizes.
// With --keep FOLDER the files stay there with an index.html holding the search box, for
// search_load.mjs to time the box in a browser.
//
// usage: search_bench [N] [--keep FOLDER]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "report/PageSink.h"
#include "report/SearchIndex.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

// Surnames made of syllables, a few with letters beyond a to z, sorted as an index lists them
// (by bytes here: the order does not change the figures).
std::vector<std::string> Surnames(std::mt19937& random, std::size_t count) {
  const std::vector<std::string> starts = {
      "Smi", "Bé", "Ma", "Jo", "Wil", "Ta", "Ro", "Cla", "Ha", "Lé", "Mü", "Ko", "Ng", "Ga", "Pe",
      "Sa",  "Da", "Fe", "Ø",  "Ł",   "Å",  "Ve", "Ni",  "Or", "Qu", "Ya", "Zi", "Ul", "In", "Ey"};
  const std::vector<std::string> middles = {"th", "dar", "rtin", "hn", "son", "ylo", "ber", "rk",
                                            "ll", "zł",  "ller", "va", "ug",  "rc",  "nd"};
  const std::vector<std::string> ends = {"",    "s",   "e",   "er",   "ard",  "ez",    "ová", "sen",
                                         "ski", "ton", "ini", "ault", "berg", "ström", "y"};
  std::vector<std::string> names;
  names.reserve(count);
  while (names.size() < count) {
    names.push_back(starts[random() % starts.size()] + middles[random() % middles.size()] +
                    middles[random() % middles.size()] + ends[random() % ends.size()]);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t people = 1'000'000;
  fs::path keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else {
      people = std::stoul(arg);
    }
  }
  std::mt19937 random(20261214);
  const std::vector<std::string> surnames = Surnames(random, 60'000);
  const std::vector<std::string> givens = {"John",      "Mary",     "William", "Elizabeth",
                                           "Renée",     "José",     "Zoë",     "Łucja",
                                           "Ann Marie", "Thomas",   "Sarah",   "Jean-Baptiste",
                                           "Ólafur",    "Margaret", "Henry",   "Catherine"};
  // How many people each surname has: a few surnames are common, most are rare.
  std::vector<double> weight(surnames.size());
  for (std::size_t i = 0; i < weight.size(); ++i)
    weight[i] = 1.0 / static_cast<double>(1 + random() % 5000);
  double total = 0;
  for (double w : weight) total += w;

  const double before = StatusMegabytes("VmRSS");
  kw::report::SearchIndex index("FR");
  auto start = Clock::now();
  std::size_t rin = 0;
  for (std::size_t s = 0; s < surnames.size() && rin < people; ++s) {
    const auto count =
        s + 1 == surnames.size()
            ? people - rin
            : std::min<std::size_t>(
                  people - rin,
                  static_cast<std::size_t>(weight[s] / total * static_cast<double>(people) + 0.5));
    for (std::size_t k = 0; k < count; ++k) {
      ++rin;
      const int born = 1700 + static_cast<int>(random() % 300);
      const std::string years =
          std::to_string(born) + "–" + std::to_string(born + 20 + random() % 70);
      char href[40];
      std::snprintf(href, sizeof href, "FR%04zu.htm#I%zu", rin / 50 + 1, rin);
      index.Add(surnames[s], givens[random() % givens.size()], years, href);
    }
  }
  const double addSeconds = Seconds(start);
  const double after = StatusMegabytes("VmRSS");

  const bool kept = !keep.empty();
  const fs::path folder = kept ? keep : fs::temp_directory_path() / "kw-search-bench";
  fs::create_directories(folder);
  kw::report::FolderPages sink(folder);
  start = Clock::now();
  const std::vector<std::string> files = index.Write(sink);
  const double writeSeconds = Seconds(start);
  std::uintmax_t bytes = 0, largest = 0;
  std::string largestName;
  for (const std::string& name : files) {
    const std::uintmax_t size = fs::file_size(folder / name);
    bytes += size;
    if (size > largest) {
      largest = size;
      largestName = name;
    }
  }
  std::printf("people                 %zu\n", index.Count());
  std::printf("add                    %.2f s\n", addSeconds);
  std::printf("index memory (RSS)     %.1f MB\n", after - before);
  std::printf("write                  %.2f s\n", writeSeconds);
  std::printf("files                  %zu, %.1f MB in all\n", files.size(), bytes / 1e6);
  std::printf("largest file           %s, %.2f MB\n", largestName.c_str(), largest / 1e6);
  std::printf("peak memory (VmHWM)    %.1f MB\n", StatusMegabytes("VmHWM"));
  if (kept) {
    std::ofstream page(folder / "index.html", std::ios::binary);
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>Search</title>\n</head>\n<body>\n";
    for (const std::string& line : kw::report::SearchBoxLines("FR")) page << line << "\n";
    page << "</body>\n</html>\n";
  } else {
    for (const std::string& name : files) fs::remove(folder / name);
    fs::remove(folder);
  }
  return 0;
}
