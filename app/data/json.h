#pragma once
// Moved below the data layer; this path stays for the includes that name it.
#include "base/json.h"
