// What the command-line program shares about its terminal: text made safe to print, and the
// interrupt (Ctrl-C, SIGTERM, SIGHUP) that asks the running job to stop.
#pragma once

#include <string>
#include <string_view>

namespace kw::cli {

// Text from a tree or a GEDCOM file made safe for a terminal: C0 control characters (an escape
// sequence, say) are shown as \xNN, C1 controls and the characters that change the direction of
// text as \u{XXXX}; line breaks and tabs stay.
std::string Printable(std::string_view text);

// Installs the handler of Ctrl-C (and of SIGTERM and SIGHUP, unless the program was started with
// them ignored): the first signal asks the running job to cancel, the second ends the program at
// once, or, while a tree is being written, as soon as the write has ended (EndIfExitPending).
void InstallInterruptHandler();

// True once an interrupt came.
bool Interrupted();

// Ends the program (status 130, with a message) when a second interrupt came while a tree was
// being written and the write has ended since; returns otherwise.
void EndIfExitPending();

}  // namespace kw::cli
