// The report window and the report run.
#include "report/GenStatus.h"

#include "app/App.h"

namespace kw::report {

GenStatus::GenStatus(app::App& app)
    : Form(app.host, "GenStatus", "Generate HTML Code", 6000, 1500, 0), app_(app) {
  EndDesign();
}

void GenStatus::GenerateReport() {}

}  // namespace kw::report
