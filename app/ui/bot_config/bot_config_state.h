#pragma once

#include <QString>
#include <variant>

namespace lumeno {

struct BotConfigInitial {};

enum class BotSaveOutcome {
    None,
    Refused,  // the server answered no
    Failed,   // no answer
};

// The bot's settings as the server holds them, and whether a save runs.
struct BotConfigLoaded {
    QString prompt;
    int temp = 9;
    bool btact = false;
    bool btactWO = false;
    bool loading = false;
    int mrph = 6;
    BotSaveOutcome outcome = BotSaveOutcome::None;  // of the last save answered
};

using BotConfigState = std::variant<BotConfigInitial, BotConfigLoaded>;

}  // namespace lumeno
