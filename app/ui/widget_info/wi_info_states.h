#pragma once

#include "data/help_center.h"
#include "data/widget.h"

#include <QList>

#include <optional>
#include <variant>

namespace lumeno {

// What went wrong with the request a WiInfoShow answers; the editor reports
// it once and keeps the form as it is.
enum class WiInfoFailure {
    None,
    CreateRefused,
    SaveRefused,
    LogoRefused,
    LogoRemovalRefused,
    LandingRefused,
    PictureSaveRefused,  // the picture went up, the widget pointing at it did not save
    Connection,
};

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
