#pragma once

#include "data/help_center.h"
#include "data/widget.h"
#include "ui/utils/widgets/failure_texts.h"

#include <QList>

#include <optional>
#include <variant>

namespace lumeno {

struct WiInfoInitial {};

// Every publish carries the flags of the requests still running, so a later
// one clears an indicator whose request has ended.
struct WiInfoShow {
    std::optional<MWidget> widget;  // none for a new widget
    bool logoBusy = false;
    bool landingUpload = false;
    QList<HelpCat> categories;
    bool submitting = false;
    WiInfoFailure failure = WiInfoFailure::None;
};

// The page closes; with the created widget after a creation.
struct WiInfoClosePage {
    std::optional<MWidget> widget;
    bool unreachable = false;  // the widget could not be loaded: the server was not reached
};

using WiInfoState = std::variant<WiInfoInitial, WiInfoShow, WiInfoClosePage>;

}  // namespace lumeno
