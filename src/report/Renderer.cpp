// A run's renderers: its page style makes them.
#include "report/Renderer.h"

#include "report/ReportRun.h"

namespace kw::report {

// Each of the four factories leaves the choice to the run's page style, which builds a renderer
// writing through the run's open page; the caller owns it.
std::unique_ptr<DescendancyRenderer> DescendancyRendererFor(ReportRun& run) {
  return run.Style().Descendancy(run);
}

std::unique_ptr<AncestryRenderer> AncestryRendererFor(ReportRun& run) {
  return run.Style().Ancestry(run);
}

std::unique_ptr<RecordRenderer> RecordRendererFor(ReportRun& run) {
  return run.Style().Records(run);
}

std::unique_ptr<RegisterRenderer> RegisterRendererFor(ReportRun& run) {
  return run.Style().Register(run);
}

}  // namespace kw::report
