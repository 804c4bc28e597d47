/*
 * Hands out audio players at once and puts off loading the media module until one is needed.
 * create returns a DeferredPlayer with a callback; its first play, resume or seek runs createNow,
 * which looks up the module's function once and keeps the function or the error text for later
 * players. If the lookup failed, an UnavailablePlayer takes the real player's place, and its
 * failed signal goes back through the same forwarding.
 */
#include "plugins/audio_players.h"

#include "plugins/media_module.h"

#include <QTimer>

#include <functional>

namespace lumeno::host {

namespace {

// Stands in for a player when the media module is missing, so that a sound
// that cannot play is reported instead of crashing the caller.
class UnavailablePlayer final : public platform::AudioPlayer {
public:
    UnavailablePlayer(QString reason, QObject *parent) : platform::AudioPlayer(parent), m_reason(std::move(reason)) {}
    void play(const QUrl &) override
    {
        // Emitted from the event loop, after play has returned; with this as context, a player
        // deleted before then emits nothing.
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

// Stands in for the real player until it is first needed; then makes it and
// passes everything on.
class DeferredPlayer final : public platform::AudioPlayer {
public:
    DeferredPlayer(std::function<std::unique_ptr<platform::AudioPlayer>(QObject *)> make, QObject *parent)
        : platform::AudioPlayer(parent), m_make(std::move(make)) {}
    void play(const QUrl &source) override { real().play(source); }
    void pause() override
    {
        // With no real player there is nothing to pause, so the module is not loaded for it.
        if (m_real)
            m_real->pause();
    }
    void resume() override { real().resume(); }
    void stop() override
    {
        if (m_real)
            m_real->stop();
    }
    void seek(qint64 positionMs) override { real().seek(positionMs); }
    // Reading the state never creates the player either: until then the position and duration are
    // 0.
    qint64 position() const override { return m_real ? m_real->position() : 0; }
    qint64 duration() const override { return m_real ? m_real->duration() : 0; }
    bool isPlaying() const override { return m_real && m_real->isPlaying(); }

private:
    platform::AudioPlayer &real()
    {
        if (!m_real) {
            // Both the parent and m_real own the player. The member is destroyed before the
            // QObject base deletes its children, so it is deleted only once.
            m_real = m_make(this);
            // Connected before the reference is handed out, so that signals from the very first
            // call are passed on.
            connect(m_real.get(), &AudioPlayer::positionChanged, this, &AudioPlayer::positionChanged);
            connect(m_real.get(), &AudioPlayer::durationChanged, this, &AudioPlayer::durationChanged);
            connect(m_real.get(), &AudioPlayer::playingChanged, this, &AudioPlayer::playingChanged);
            connect(m_real.get(), &AudioPlayer::finished, this, &AudioPlayer::finished);
            connect(m_real.get(), &AudioPlayer::failed, this, &AudioPlayer::failed);
        }
        return *m_real;
    }

    std::function<std::unique_ptr<platform::AudioPlayer>(QObject *)> m_make;
    std::unique_ptr<platform::AudioPlayer> m_real;
};

}  // namespace

LazyMediaPlayerFactory::LazyMediaPlayerFactory(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder)) {}

std::unique_ptr<platform::AudioPlayer> LazyMediaPlayerFactory::create(QObject *parent)
{
    // The factory outlives every player: it is one of the process's services.
    return std::make_unique<DeferredPlayer>([this](QObject *owner) { return createNow(owner); }, parent);
}

std::unique_ptr<platform::AudioPlayer> LazyMediaPlayerFactory::createNow(QObject *parent)
{
    if (!m_tried) {
        // Set whatever the outcome, so a failed lookup is not repeated; later players get the same
        // m_loadError.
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
