#include "plugins/audio_players.h"

#include "plugins/media_module.h"

#include <QTimer>

namespace lumeno::host {

namespace {

// Stands in for a player when the media module is missing, so that a sound
// that cannot play is reported instead of crashing the caller.
class UnavailablePlayer final : public platform::AudioPlayer {
public:
    UnavailablePlayer(QString reason, QObject *parent) : platform::AudioPlayer(parent), m_reason(std::move(reason)) {}
    void play(const QUrl &) override
    {
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(m_reason); });
    }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    void seek(qint64) override {}
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }
    bool isPlaying() const override { return false; }

private:
    QString m_reason;
};

}  // namespace

LazyMediaPlayerFactory::LazyMediaPlayerFactory(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder)) {}

std::unique_ptr<platform::AudioPlayer> LazyMediaPlayerFactory::create(QObject *parent)
{
    if (!m_tried) {
        m_tried = true;
        QString error;
        m_create = reinterpret_cast<Create>(resolveMediaFunction(m_moduleFolder, "lumeno_create_audio_player", &error));
        if (!m_create)
            m_loadError = QStringLiteral("sound is not available: ") + error;
    }
    if (!m_create)
        return std::make_unique<UnavailablePlayer>(m_loadError, parent);
    return std::unique_ptr<platform::AudioPlayer>(m_create(parent));
}

}  // namespace lumeno::host
