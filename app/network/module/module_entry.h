#pragma once

#include "network/network_module.h"

#include <QtGlobal>

// The module's implementations; a program that links the module registers
// them with registerNetworkModule instead of loading it.
extern "C" Q_DECL_EXPORT lumeno::net::NetworkModule *lumeno_network_module();
