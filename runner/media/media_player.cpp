/*
 * Plays one sound at a time by passing calls to a QMediaPlayer and turning its signals into those
 * of the AudioPlayer interface. The constructor makes these connections before a source can be
 * set; play then loads or rewinds, and the other methods act on the current source.
 */
#include "media/media_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace lumeno::host {

MediaPlayer::MediaPlayer(QObject *parent)
    : platform::AudioPlayer(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    // Without an audio output QMediaPlayer would play silently.
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::positionChanged, this, &MediaPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &MediaPlayer::durationChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        Q_EMIT playingChanged(state == QMediaPlayer::PlayingState);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // Tells a sound that ran to its end from one paused or stopped; playingChanged(false)
        // alone does not show the difference.
        if (status == QMediaPlayer::EndOfMedia)
            Q_EMIT finished();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &text) { Q_EMIT failed(text); });
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::play(const QUrl &source)
{
    // Setting a source stops the pipeline and waits for it, up to a second
    // where no sound server answers: a sound heard again only rewinds.
    if (source == m_player->source()) {
        // Needed for a paused sound too, which would otherwise go on from where it was.
        m_player->setPosition(0);
        m_player->play();
        return;
    }
    m_player->setSource(source);
    m_player->play();
}

void MediaPlayer::pause()
{
    m_player->pause();
}

void MediaPlayer::resume()
{
    m_player->play();
}

void MediaPlayer::stop()
{
    m_player->stop();
}

void MediaPlayer::seek(qint64 positionMs)
{
    m_player->setPosition(positionMs);
}

qint64 MediaPlayer::position() const
{
    return m_player->position();
}

qint64 MediaPlayer::duration() const
{
    return m_player->duration();
}

bool MediaPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

}  // namespace lumeno::host

// A given parent owns the player; without one, the caller must delete it.
lumeno::platform::AudioPlayer *lumeno_create_audio_player(QObject *parent)
{
    return new lumeno::host::MediaPlayer(parent);
}
