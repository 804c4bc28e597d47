#pragma once

#include "ui/utils/core/document_uploads.h"

#include <QString>
#include <optional>
#include <variant>

namespace lumeno {

struct BotConfigInitial {};

// The bot's settings as the server holds them, and whether a save runs.
struct BotConfigLoaded {
    QString prompt;
    int temp = 9;
    bool btact = false;
    bool btactWO = false;
    bool loading = false;
    int mrph = 6;
    std::optional<UploadEnd> outcome;  // of the last save answered, when it was not taken
};

using BotConfigState = std::variant<BotConfigInitial, BotConfigLoaded>;

}  // namespace lumeno
