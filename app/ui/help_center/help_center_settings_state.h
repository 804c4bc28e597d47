#pragma once

#include "data/help_center.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct HelpCenterSettingsInitial {};

// The help centre could not be read: nothing is shown that a change could
// upload over the stored one.
struct HelpCenterSettingsLoadFailed {};

// What the server did with the latest change.
enum class HelpUploadOutcome {
    None,           // nothing answered yet
    Saved,          // the document and the widget were stored
    Refused,        // the server did not store the document; the change stays in memory
    Failed,         // the document did not reach the server
    WidgetRefused,  // the document was stored, the widget's home-page list was not
};

struct HelpCenterSettingsLoaded {
    QList<HelpCat> categories;
    // The screen opens this category's articles again.
    std::optional<QString> code;
    HelpUploadOutcome upload = HelpUploadOutcome::None;
};

using HelpCenterSettingsState =
    std::variant<HelpCenterSettingsInitial, HelpCenterSettingsLoadFailed, HelpCenterSettingsLoaded>;

}  // namespace lumeno
