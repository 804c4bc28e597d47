#pragma once

#include <variant>

namespace lumeno {

struct AppSettingsInitial {};

// The values as they were when the state was made.
struct AppSettingsLoadAll {
    int newMessageSound = 0;
    int newMessageFromVisitorSound = 0;
    int newMessageInConversation = 0;
    bool notifWaiting = false;
    bool notifForMe = false;
    bool saved = false;   // the values shown are those the server holds
    bool failed = false;  // the last save did not reach the server, or it refused
    bool answer = false;  // made by a save's answer (or its failure)
};

using AppSettingsState = std::variant<AppSettingsInitial, AppSettingsLoadAll>;

}  // namespace lumeno
