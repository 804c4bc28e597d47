#pragma once

#include "platform/services.h"

namespace lumeno::host {

// Registers the eight platform services, in this order: the first audio
// player, the emoji picker, the file selector, push messaging, the second
// audio player, the permission handler, the recorder, the URL launcher.
void registerAllPlugins(platform::Services &services);

}  // namespace lumeno::host
