// How a long operation reports how far it has come and learns that it should stop.
//
// An operation calls Step at the points where the program lets the user see it move (a window's
// status line, a terminal's progress line) and asks Cancelled at exactly the points where the
// user may stop it; a front end's Progress decides what both mean (let pending window events
// run and read the Cancel button, draw a line and turn Ctrl-C into a cancel, or cancel at a
// chosen step in a test).
#pragma once

#include <string_view>

namespace kw::common {

class Progress {
 public:
  virtual ~Progress() = default;
  // `text` says what is being done; `done` of `total` units are finished (`total` 0: unknown).
  virtual void Step(std::string_view text, long long done, long long total) = 0;
  // True once the run should stop; the operation then stops at once and reports so.
  virtual bool Cancelled() = 0;
};

// A progress that shows nothing and never cancels.
class NoProgress final : public Progress {
 public:
  void Step(std::string_view, long long, long long) override {}
  bool Cancelled() override { return false; }
};

}  // namespace kw::common
