#pragma once

#include "platform/services.h"

class QMediaPlayer;
class QAudioOutput;

namespace lumeno::host {

// Sounds and voice messages through Qt Multimedia; the player and its audio
// output are made when the first player is asked for, never at start.
class MediaPlayer final : public platform::AudioPlayer {
    Q_OBJECT
public:
    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    void play(const QUrl &source) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void seek(qint64 positionMs) override;
    qint64 position() const override;
    qint64 duration() const override;
    bool isPlaying() const override;

private:
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
};

class MediaPlayerFactory final : public platform::AudioPlayerFactory {
public:
    std::unique_ptr<platform::AudioPlayer> create(QObject *parent) override;
};

}  // namespace lumeno::host
