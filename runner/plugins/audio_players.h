#pragma once

#include "platform/services.h"

#include <QString>

namespace lumeno::host {

// Makes audio players from the media module, loaded on the first request.
// When the module cannot be loaded, players report that through `failed`.
class LazyMediaPlayerFactory final : public platform::AudioPlayerFactory {
public:
    explicit LazyMediaPlayerFactory(QString moduleFolder);
    std::unique_ptr<platform::AudioPlayer> create(QObject *parent) override;

private:
    using Create = platform::AudioPlayer *(*)(QObject *);
    QString m_moduleFolder;
    Create m_create = nullptr;
    QString m_loadError;
    bool m_tried = false;
};

}  // namespace lumeno::host
