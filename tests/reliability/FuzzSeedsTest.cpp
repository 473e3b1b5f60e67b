// The fuzz seeds, among them every input the fuzzer found a fault with, replayed through the
// fuzz target's own checks (see fuzz/ImportAndReport.h) in the ordinary build.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/ImportAndReport.h"
#include "support/Files.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

TEST(FuzzSeedsTest, EverySeedKeepsTheRules) {
  TempDir dir;
  fuzz::ImportAndReport run(dir.Path());
  const fs::path seeds = fs::path(KW_SOURCE_DIR) / "fuzz" / "seeds";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(seeds)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(run.Run(ReadFile(entry.path())), "") << run.Messages();
    ++count;
  }
  EXPECT_GE(count, 8);
}

}  // namespace
}  // namespace kw::test
