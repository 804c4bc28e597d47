#pragma once

#include <QString>

namespace lumeno {

// What went wrong with a request about a widget; a screen reports it once
// and keeps the form as it is.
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

// The texts of a failure alert, Persian and English.
struct FailureText {
    QString title;
    QString text;
};
FailureText wiInfoFailureText(WiInfoFailure failure);

}  // namespace lumeno
