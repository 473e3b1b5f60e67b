// The report window under the name the generate command still uses for it. The command goes
// through the options dialog and the report window until it calls report::Generate itself;
// this header goes with that change.
#pragma once

#include "forms/GenStatus.h"

namespace kw::report {
using GenStatus = forms::GenStatus;
}
