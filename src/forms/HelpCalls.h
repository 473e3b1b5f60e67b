// The help calls: name the help folder once at start-up, then open a topic, the contents or how
// to use help, and close the help window when the program ends.
#pragma once

namespace kw::app {
class App;
}

namespace kw::forms {

// Names the help folder from the program's folder.
void HelpInit(app::App& app);
void HelpContext(app::App& app, long topic);
void HelpContents(app::App& app);
void HelpOnHelp(app::App& app);
void HelpQuit(app::App& app);

}  // namespace kw::forms
