#pragma once

#include "base/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno::json {

// The value Json::parse gives (discarded for text that is not JSON); the
// elements of a long list in a top-level object, a large server reply's
// records, are read on several threads (0: as many as the machine has, at most 8).
Json parseShared(std::string_view text, int threads = 0);

// A text of that shape cut at its long list: the rest as a tree, discarded
// when it is no JSON, and the list (under `key`) left empty; its elements'
// texts apart. None when the text is not of that shape.
struct CutList {
    Json rest;
    std::string key;
    std::vector<std::string_view> elements;
};
std::optional<CutList> cutLongList(std::string_view text);

// One element of a cut list as parseShared reads it.
Json parseElement(std::string_view element);

// What an object's member holds, for a record read without making its tree.
struct FlatMember {
    enum Kind : char { Absent, Null, Text, Other };
    Kind kind = Absent;
    std::string text;
};
struct FlatMembers {
    bool isObject = false;
    std::vector<FlatMember> members;  // one per wanted key, in their order
};
// Reads one JSON value: when it is an object, the last value of each of
// `keys` among its own members (anything deeper is skipped). False when the
// text is no JSON.
bool readFlat(std::string_view element, const std::vector<std::string_view> &keys, FlatMembers &out);

}  // namespace lumeno::json
