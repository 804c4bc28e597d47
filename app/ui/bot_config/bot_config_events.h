#pragma once

#include <QString>
#include <variant>

namespace lumeno {

struct BotConfigEventGetData {};
struct BotConfigEventSetData {
    double temp = 9;  // the slider's value; the whole part is kept
    int mrph = 6;
    bool btact = false;
    bool btactWO = false;
    QString prompt;
};

using BotConfigEvent = std::variant<BotConfigEventGetData, BotConfigEventSetData>;

}  // namespace lumeno
