#pragma once

#include "platform/services.h"

#include <QElapsedTimer>
#include <QMediaRecorder>
#include <QPointer>

#include <chrono>
#include <memory>

class QAudioDevice;
class QAudioInput;
class QMediaFormat;
class QMediaCaptureSession;

namespace lumeno::host {

// Voice messages through Qt Multimedia: the default microphone into AAC-LC at
// 128,000 bit/s, 44,100 Hz and 2 channels, in an MPEG-4 audio file. Lives in
// the media module with the players.
//
// A sound server may hand the first audio over a second or more after the
// recorder started, more on a busy machine. So a start finishes only once
// sound reaches the file, and a stop only once the file holds what was said
// up to the stop: the operator's first and last words are kept.
class MediaRecorder final : public platform::Recorder {
    Q_OBJECT
public:
    explicit MediaRecorder(QObject *parent = nullptr);
    ~MediaRecorder() override;

    bool isAvailable() const override;
    QCoro::Task<bool> start(const QString &filePath) override;
    QCoro::Task<std::optional<QString>> stop() override;
    bool isRecording() const override;

    // How long a start may wait for the first sound, and a stop for the
    // sound said before it.
    static constexpr std::chrono::milliseconds firstSoundLimit{10000};
    static constexpr std::chrono::milliseconds catchUpLimit{5000};
    // Now and then a capture session never gets its sound source going; one
    // with nothing by then is replaced by a fresh one, once.
    static constexpr std::chrono::milliseconds firstSessionLimit{4000};

Q_SIGNALS:
    // The recorder's duration, state or error changed.
    void progressed();

private:
    // Waits for the next change, at most `limit`; false when none came.
    QCoro::Task<bool> nextChange(std::chrono::milliseconds limit);
    // A capture session recording into `m_path`.
    void openSession(const QAudioDevice &device, const QMediaFormat &format);
    // Until the first sound, an error or `deadline`: false if the recorder
    // went meanwhile.
    QCoro::Task<bool> awaitFirstSound(std::chrono::steady_clock::time_point deadline);
    void release();

    std::unique_ptr<QMediaCaptureSession> m_session;
    QPointer<QAudioInput> m_input;
    QPointer<QMediaRecorder> m_recorder;
    QString m_path;
    QString m_error;
    qint64 m_duration = 0;
    qint64 m_durationAtStart = 0;
    QElapsedTimer m_sinceStart;
    bool m_recording = false;
    bool m_busy = false;
};

}  // namespace lumeno::host

extern "C" Q_DECL_EXPORT lumeno::platform::Recorder *lumeno_create_recorder(QObject *parent);
