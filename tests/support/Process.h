// Runs a program as a child process and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace kw::test {

struct ProcessResult {
  int exitCode = -1;  // the exit status, or 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs argv[0] with the arguments (no shell), standard input empty, and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv);

}  // namespace kw::test
