// A written report file read back for a test: a web page must start with the UTF-8 byte-order
// mark and gendex.txt must not; the text comes back without the mark, as the pages' lines are.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Files.h"

namespace kw::report {

inline std::string PageText(const std::filesystem::path& file) {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::string text = test::ReadFile(file);
  const bool marked = text.starts_with(kMark);
  if (file.extension() == ".txt") {
    EXPECT_FALSE(marked) << file.filename() << " starts with a byte-order mark";
    return text;
  }
  EXPECT_TRUE(marked) << file.filename() << " does not start with the UTF-8 byte-order mark";
  return marked ? text.substr(kMark.size()) : text;
}

}  // namespace kw::report
