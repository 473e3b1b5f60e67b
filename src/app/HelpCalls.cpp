// The help calls.
#include "app/HelpCalls.h"

#include "app/App.h"
#include "common/Help.h"

namespace kw::app {

using common::HelpCommand;

// HelpInit locates the help folder from ProgramFolder; the other calls pass the help folder on to
// the host's Help.
void HelpInit(App& app) { app.HelpFile = common::LocateHelpFolder(app.ProgramFolder).string(); }

void HelpContext(App& app, long topic) { app.host.Help(app.HelpFile, HelpCommand::Context, topic); }

// Only HelpContext names a topic; the other calls pass 0.
void HelpContents(App& app) { app.host.Help(app.HelpFile, HelpCommand::Contents, 0); }

void HelpOnHelp(App& app) { app.host.Help(app.HelpFile, HelpCommand::HelpOnHelp, 0); }

void HelpQuit(App& app) { app.host.Help(app.HelpFile, HelpCommand::Quit, 0); }

}  // namespace kw::app
