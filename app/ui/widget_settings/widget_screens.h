#pragma once

namespace lumeno {

// Puts the hub, the widget editor and the install screen where the home
// shell and the main menu look for them: the "no widget" road and the home
// screen's new widget, the menu's widget entries and its "New Widget".
void registerWidgetScreens();

}  // namespace lumeno
