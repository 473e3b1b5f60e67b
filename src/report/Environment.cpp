// The system clock: the one place a run reads the date.
#include "report/Environment.h"

#include <ctime>

namespace kw::report {

namespace {

class SystemTime final : public Clock {
 public:
  Date Today() const override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
};

}  // namespace

const Clock& SystemClock() {
  static const SystemTime clock;
  return clock;
}

}  // namespace kw::report
