// The choice of a run's renderers by its page style.
#include "report/Renderer.h"

#include "report/ReportRun.h"

namespace kw::report {

std::unique_ptr<DescendancyRenderer> DescendancyRendererFor(ReportRun& run) {
  return run.Style().Modern() ? ModernDescendancy(run) : ClassicDescendancy(run);
}

std::unique_ptr<AncestryRenderer> AncestryRendererFor(ReportRun& run) {
  return run.Style().Modern() ? ModernAncestry(run) : ClassicAncestry(run);
}

std::unique_ptr<RecordRenderer> RecordRendererFor(ReportRun& run) {
  return run.Style().Modern() ? ModernRecords(run) : ClassicRecords(run);
}

std::unique_ptr<RegisterRenderer> RegisterRendererFor(ReportRun& run) {
  return run.Style().Modern() ? ModernRegister(run) : ClassicRegister(run);
}

}  // namespace kw::report
