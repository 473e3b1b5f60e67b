// Progress reports for tests of the operations: one that says stop at a chosen question, as a
// user pressing Cancel at that point of a run, and one that holds the operation at a chosen
// step until the test lets it go on.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

#include "common/Progress.h"

namespace kw::test {

// Says stop from its `at`-th question on (1 = the first; 0 = never) and counts the questions.
class StopAt final : public common::Progress {
 public:
  explicit StopAt(long at = 0) : at_(at) {}
  void Step(std::string_view, long long, long long) override {}
  bool Cancelled() override { return ++asked_ >= at_ && at_ > 0; }
  long Asked() const { return asked_; }

 private:
  long at_;
  long asked_ = 0;
};

// Holds the operation (on a thread of its own) in its `at`-th Step until Release; the test
// waits for that with WaitUntilHeld, and the operation's thread calls Finished when the
// operation returns. Never cancels.
class HoldAt final : public common::Progress {
 public:
  explicit HoldAt(long at) : at_(at) {}
  void Step(std::string_view text, long long, long long) override {
    std::unique_lock lock(mutex_);
    if (++steps_ != at_) return;
    heldText_ = std::string(text);
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  bool Cancelled() override { return false; }

  // The operation's thread says it has returned (held or not).
  void Finished() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }
  // Waits until the operation is held at its step (true) or has returned without reaching it.
  bool WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_ || finished_; });
    return held_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::string HeldText() {
    std::lock_guard lock(mutex_);
    return heldText_;
  }

 private:
  long at_;
  long steps_ = 0;
  bool held_ = false;
  bool released_ = false;
  bool finished_ = false;
  std::string heldText_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace kw::test
