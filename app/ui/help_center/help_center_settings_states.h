#pragma once

#include "data/help_center.h"
#include "ui/utils/core/document_uploads.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct HelpCenterSettingsInitial {};

// The help centre could not be read: nothing is shown that a change could
// upload over the stored one.
struct HelpCenterSettingsLoadFailed {};

struct HelpCenterSettingsLoaded {
    QList<HelpCat> categories;
    // The screen opens this category's articles again.
    std::optional<QString> code;
    // What the server did with the latest change; none while nothing is
    // answered. Refused, the change stays in memory; FollowUpRefused, the
    // document was stored and the widget's home-page list was not.
    std::optional<UploadEnd> upload;
};

using HelpCenterSettingsState =
    std::variant<HelpCenterSettingsInitial, HelpCenterSettingsLoadFailed, HelpCenterSettingsLoaded>;

}  // namespace lumeno
