#pragma once

#include "platform/services.h"

#include <QString>

namespace lumeno::host {

// Makes voice recorders from the media module, loaded on the first request.
// When the module cannot be loaded, the recorder offers no microphone and a
// start fails with the reason.
class LazyRecorderFactory final : public platform::RecorderFactory {
public:
    explicit LazyRecorderFactory(QString moduleFolder);
    std::unique_ptr<platform::Recorder> create(QObject *parent) override;

private:
    using Create = platform::Recorder *(*)(QObject *);
    QString m_moduleFolder;
    Create m_create = nullptr;
    QString m_loadError;
    bool m_tried = false;
};

}  // namespace lumeno::host
