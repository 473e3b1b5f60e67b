// The help calls.
#include "forms/HelpCalls.h"

#include "app/App.h"
#include "common/Help.h"

namespace kw::forms {

using common::HelpCommand;

void HelpInit(app::App& app) {
  // Every later help call passes app.HelpFile(), so this must run before them.
  app.SetHelpFile(common::LocateHelpFolder(app.ProgramFolder).string());
}

void HelpContext(app::App& app, long topic) {
  app.host.Help(app.HelpFile(), HelpCommand::Context, topic);
}

// Commands that take no topic are passed 0.
void HelpContents(app::App& app) { app.host.Help(app.HelpFile(), HelpCommand::Contents, 0); }

void HelpOnHelp(app::App& app) { app.host.Help(app.HelpFile(), HelpCommand::HelpOnHelp, 0); }

void HelpQuit(app::App& app) { app.host.Help(app.HelpFile(), HelpCommand::Quit, 0); }

}  // namespace kw::forms
