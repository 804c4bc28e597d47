#pragma once

#include "platform/services.h"

class QMediaPlayer;
class QAudioOutput;

namespace lumeno::host {

// Sounds and voice messages through Qt Multimedia. This is a module of its
// own, loaded when the first player is asked for, so that the multimedia and
// sound-server libraries stay out of start-up.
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

}  // namespace lumeno::host

extern "C" Q_DECL_EXPORT lumeno::platform::AudioPlayer *lumeno_create_audio_player(QObject *parent);
