// The libFuzzer target: each input is a GEDCOM file, imported into a copy of an empty tree and
// then run through every report (see ImportAndReport.h for the rules checked). A broken rule
// aborts with its description, so libFuzzer keeps the input as a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/ImportAndReport.h"

namespace {

namespace fs = std::filesystem;

fs::path workFolder;
std::unique_ptr<kw::fuzz::ImportAndReport> runner;

void RemoveWorkFolder() {
  std::error_code ec;
  if (!workFolder.empty()) fs::remove_all(workFolder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "kwfuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("kwfuzz: cannot make a work folder");
    std::abort();
  }
  workFolder = pattern;
  std::atexit(RemoveWorkFolder);
  runner = std::make_unique<kw::fuzz::ImportAndReport>(workFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string problem = runner->Run({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    std::fprintf(stderr, "kwfuzz: %s\nkwfuzz: messages of the run:\n%s\n", problem.c_str(),
                 runner->Messages().c_str());
    std::abort();
  }
  return 0;
}
