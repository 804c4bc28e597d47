#pragma once

#include "data/json.h"

#include <string_view>

namespace lumeno::json {

// The value Json::parse gives (discarded for text that is not JSON); the
// elements of a long list in a top-level object, a large server reply's
// records, are read on several threads (0: as many as the machine has, at most 8).
Json parseShared(std::string_view text, int threads = 0);

}  // namespace lumeno::json
