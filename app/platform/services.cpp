/*
 * Holds the one registry, built at the first call and kept after.
 */
#include "platform/services.h"

namespace lumeno::platform {

Services &services()
{
    static Services instance;
    return instance;
}

}  // namespace lumeno::platform
