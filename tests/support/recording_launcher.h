#pragma once

#include "platform/services.h"

#include <QList>
#include <QUrl>

namespace lumeno::test {

// The browser edge: what the console asked to open, and nothing opened.
class RecordingLauncher final : public platform::UrlLauncher {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

}  // namespace lumeno::test
