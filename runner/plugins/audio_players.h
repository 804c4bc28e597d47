#pragma once

#include "platform/services.h"

#include <QString>

namespace lumeno::host {

// Makes audio players from the media module. The module and each player's
// media pipeline are made when that player is first asked to play or seek,
// not when it is created: the session's sound players are created with its
// controller, on the way to the first window, and most never sound in the
// first seconds. When the module cannot be loaded, players report that
// through `failed`.
class LazyMediaPlayerFactory final : public platform::AudioPlayerFactory {
public:
    explicit LazyMediaPlayerFactory(QString moduleFolder);
    std::unique_ptr<platform::AudioPlayer> create(QObject *parent) override;
    // The player itself, made now (the module loaded on the first request).
    std::unique_ptr<platform::AudioPlayer> createNow(QObject *parent);

private:
    using Create = platform::AudioPlayer *(*)(QObject *);
    QString m_moduleFolder;
    Create m_create = nullptr;
    QString m_loadError;
    bool m_tried = false;
};

}  // namespace lumeno::host
