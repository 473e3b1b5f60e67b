// The help calls: name the help folder once at start-up, then open a topic, the contents or how
// to use help, and close the help window when the program ends.
#pragma once

namespace kw::app {

class App;

// Names the help folder from the program's folder.
void HelpInit(App& app);
void HelpContext(App& app, long topic);
void HelpContents(App& app);
void HelpOnHelp(App& app);
void HelpQuit(App& app);

}  // namespace kw::app
