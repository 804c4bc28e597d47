#pragma once

#include "data/json.h"
#include "data/widget_config.h"

#include <QMetaType>
#include <QString>

namespace lumeno {

// One chat widget as the console knows it. Saved whole by every settings
// screen; never stored locally.
struct MWidget {
    QString au;
    QString name;     // its name in the console
    QString title;    // the heading shown in the widget
    QString content;  // the description under the heading
    WiConfig config;

    // "id" must be a text and is not kept; "config" a JSON text of the
    // configuration.
    static MWidget fromJson(const json::Json &map);
};

}  // namespace lumeno

// Pages hand a created widget back in a QVariant.
Q_DECLARE_METATYPE(lumeno::MWidget)
