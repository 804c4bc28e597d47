#pragma once

#include "data/help_center.h"

#include "data/widget.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <variant>

namespace lumeno {

// What the widget editor tells its controller.

struct WiInfoLoad {};
// The record the form built; ignored while its name is empty.
struct WiInfoSubmitData {
    MWidget widget;
};
// The new logo's bytes as they are uploaded.
struct WiInfoNewProfilePhoto {
    QByteArray file;
};
struct WiInfoDeleteProfilePhoto {};
struct WiInfoNewLandingPhoto {
    QByteArray file;
};
// The new list of home-page article codes; with the help centre as the
// server now holds it when that changed meanwhile.
struct WiInfoArticlesChanged {
    QStringList codes;
    std::optional<QList<HelpCat>> categories;
};

using WiInfoEvent = std::variant<WiInfoLoad, WiInfoSubmitData, WiInfoNewProfilePhoto, WiInfoDeleteProfilePhoto,
                                 WiInfoNewLandingPhoto, WiInfoArticlesChanged>;

}  // namespace lumeno
