#pragma once

#include "data/help_center.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct HelpCenterSettingsEventLoad {};

// The whole new list of categories; `code` names the category whose
// articles changed, none for a change of the category list itself.
struct HelpCenterSettingsCatChanged {
    QList<HelpCat> categories;
    std::optional<QString> code;
};

using HelpCenterSettingsEvent = std::variant<HelpCenterSettingsEventLoad, HelpCenterSettingsCatChanged>;

}  // namespace lumeno
