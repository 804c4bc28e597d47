#pragma once

#include "platform/services.h"

#include <QList>
#include <QUrl>

namespace paneltest {

// The browser edge: what the console asked to open, and nothing opened.
class RecordingBrowser final : public lumeno::platform::UrlLauncher {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

}  // namespace paneltest
