#pragma once

#include <QString>

#include <variant>

namespace lumeno {

// What the widget settings hub tells its controller.

// Loads the page, or loads it again.
struct WiSettingsLoadData {
    QString widgetAu;
};
// Starts a training of the bot on the widget's current knowledge.
struct WiSettingsEmbeddingClicked {};

using WiSettingsEvent = std::variant<WiSettingsLoadData, WiSettingsEmbeddingClicked>;

}  // namespace lumeno
