// What the command-line program shares about its terminal: text made safe to print, and the
// interrupt (Ctrl-C, SIGTERM, SIGHUP) that asks the running job to stop.
#pragma once

#include <string>
#include <string_view>

namespace kw::cli {

// Text from a tree or a GEDCOM file made safe for a terminal: control characters (an escape
// sequence, say) are shown as \xNN; line breaks and tabs stay.
std::string Printable(std::string_view text);

// Installs the handler of Ctrl-C (and of SIGTERM and SIGHUP): the first signal asks the running
// job to cancel, the second ends the program at once.
void InstallInterruptHandler();

// True once an interrupt came.
bool Interrupted();

}  // namespace kw::cli
