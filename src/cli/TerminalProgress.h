// The command line's progress: one line on standard error, redrawn at most every 100 ms, while
// standard error is a terminal (nothing otherwise); an interrupt (Ctrl-C, SIGTERM, SIGHUP) is a
// cancel for a job that may be cancelled.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

#include "common/Progress.h"

namespace kw::cli {

class TerminalProgress final : public common::Progress {
 public:
  // `cancellable` false: an interrupt does not stop the job (the second one still ends the
  // program at once).
  TerminalProgress(std::ostream& err, bool cancellable);
  ~TerminalProgress() override;
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Step(std::string_view text, long long done, long long total) override;
  bool Cancelled() override;

  // Clears the line, if one is shown (before a message is written, and at the end).
  void End();

 private:
  std::ostream& err_;
  const bool tty_;
  const bool cancellable_;
  std::chrono::steady_clock::time_point last_{};
  std::size_t width_ = 0;
};

}  // namespace kw::cli
