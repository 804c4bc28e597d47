#pragma once

#include "data/operator.h"
#include "data/widget.h"

#include <QList>

#include <memory>
#include <variant>

namespace lumeno {

// What went wrong with the training a WiSettingsLoaded answers.
enum class WiSettingsFailure {
    None,
    TrainingRefused,
    // The bot was trained but the widget holding the training ids did not
    // save; the ids are kept and the next tap saves them again.
    TrainingSaveRefused,
    Connection,
};

struct WiSettingsInitial {};

struct WiSettingsLoaded {
    // The hub's record; the screens it opens change it in place.
    std::shared_ptr<MWidget> widget;
    QList<Di> dis;
    bool needsTraining = false;
    bool training = false;
    WiSettingsFailure failure = WiSettingsFailure::None;
};

// The widget could not be loaded.
struct WiSettingsClose {
    bool unreachable = false;  // the server was not reached (rather than refusing)
};

using WiSettingsState = std::variant<WiSettingsInitial, WiSettingsLoaded, WiSettingsClose>;

}  // namespace lumeno
