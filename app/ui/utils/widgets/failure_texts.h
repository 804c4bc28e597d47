#pragma once

#include <QString>

namespace lumeno {

// What went wrong with a request about a widget in its editor; the editor
// reports it once and keeps the form as it is.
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

// "The server could not be reached …": a request that got no answer, where
// a page tells it in its own place (a failed read).
QString connectionFailureText();

}  // namespace lumeno
