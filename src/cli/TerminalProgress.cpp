// The command line's progress line.
#include "cli/TerminalProgress.h"

#include <unistd.h>

#include <ostream>

#include "cli/Terminal.h"

namespace kw::cli {

// When standard error is no terminal, Step never draws and End finds width_ 0, so nothing is
// written.
TerminalProgress::TerminalProgress(std::ostream& err, bool cancellable)
    : err_(err), tty_(isatty(STDERR_FILENO) != 0), cancellable_(cancellable) {}

TerminalProgress::~TerminalProgress() { End(); }

void TerminalProgress::Step(std::string_view text, long long, long long) {
  if (!tty_ || text.empty()) return;
  auto now = std::chrono::steady_clock::now();
  // Redraws within 100 ms are skipped only while a line is shown, so the first step after End
  // draws.
  if (width_ > 0 && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  const std::string line = Printable(text);
  std::string padded = "\r" + line;
  // After a 30-character line, a 12-character one gets 18 spaces to cover the rest.
  if (line.size() < width_) padded += std::string(width_ - line.size(), ' ');
  width_ = line.size();
  err_ << padded;
  err_.flush();
}

bool TerminalProgress::Cancelled() { return cancellable_ && Interrupted(); }

void TerminalProgress::End() {
  if (width_ == 0) return;
  err_ << "\r" << std::string(width_, ' ') << "\r";
  err_.flush();
  width_ = 0;
}

}  // namespace kw::cli
