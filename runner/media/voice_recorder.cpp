/*
 * Records the default microphone into a file, with coroutines that wait on the recorder's signals.
 * start opens a session and waits for a first positive duration; stop waits until the recorded
 * duration has caught up with the time elapsed, then until the recorder has stopped, and gives the
 * path. The handlers connected in openSession write m_duration and m_error and emit progressed,
 * which wakes the waiting coroutine. m_busy keeps start and stop from overlapping while they wait.
 */
#include "media/voice_recorder.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>
#include <QCoro/QCoroSignal>

namespace lumeno::host {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative: a deadline already passed gives zero, which nextChange answers at once as a
// timeout.
std::chrono::milliseconds left(Clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

}  // namespace

MediaRecorder::MediaRecorder(QObject *parent) : platform::Recorder(parent) {}

MediaRecorder::~MediaRecorder()
{
    release();
}

bool MediaRecorder::isAvailable() const
{
    // The desktop asks no permission of its own: a microphone is there or not.
    return !QMediaDevices::audioInputs().isEmpty();
}

bool MediaRecorder::isRecording() const
{
    return m_recording;
}

// Disconnects first, so that nothing the recorder emits while it is deleted reaches the handlers
// here. The QPointers turn null with their objects, so a second call does no harm. m_path,
// m_duration, m_error and m_busy are left for the callers to deal with.
void MediaRecorder::release()
{
    m_recording = false;
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    delete m_recorder;
    delete m_input;
    m_session.reset();
}

QCoro::Task<bool> MediaRecorder::nextChange(std::chrono::milliseconds limit)
{
    if (limit.count() <= 0)
        co_return false;
    const auto changed = co_await qCoro(this, &MediaRecorder::progressed, limit);
    co_return changed.has_value();
}

QCoro::Task<bool> MediaRecorder::start(const QString &filePath)
{
    // The session outlives a recording error, which only clears m_recording, so after one a new
    // start is refused until stop has released the session.
    if (m_session || m_busy)
        co_return false;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        Q_EMIT failed(QStringLiteral("no microphone is connected"));
        co_return false;
    }
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    if (!format.isSupported(QMediaFormat::Encode)) {
        Q_EMIT failed(QStringLiteral("this machine has no AAC encoder for MPEG-4 audio"));
        co_return false;
    }

    m_path = filePath;
    // Set before the first wait, so that a start or stop called during it is turned away.
    m_busy = true;
    // Recording is only reported once sound reaches the file.
    const auto deadline = Clock::now() + firstSoundLimit;
    openSession(device, format);
    // Both attempts share one deadline: the first session gets at most 4 s of the 10 s, and a
    // second one the rest, about 6 s.
    const bool stayed = co_await awaitFirstSound(std::min(deadline, Clock::now() + firstSessionLimit));
    if (!stayed)
        co_return false;
    // Only silence earns a second session; a reported error goes straight to the failure below.
    if (m_duration <= 0 && m_error.isEmpty()) {
        release();
        QFile::remove(m_path);
        openSession(device, format);
        const bool stayedAgain = co_await awaitFirstSound(deadline);
        if (!stayedAgain)
            co_return false;
    }
    m_busy = false;
    if (m_duration <= 0 || !m_error.isEmpty()) {
        const QString reason = m_error.isEmpty() ? QStringLiteral("no sound came from the microphone") : m_error;
        // Released before the signal, so that a listener already finds the recorder free for
        // another start. The reason was copied first, as a new session clears m_error.
        release();
        QFile::remove(m_path);
        Q_EMIT failed(reason);
        co_return false;
    }
    // These two lines set the base for stop: the duration already in the file, and a clock
    // counting from the same moment.
    m_durationAtStart = m_duration;
    m_sinceStart.start();
    m_recording = true;
    co_return true;
}

void MediaRecorder::openSession(const QAudioDevice &device, const QMediaFormat &format)
{
    m_session = std::make_unique<QMediaCaptureSession>();
    m_input = new QAudioInput(device);
    m_recorder = new QMediaRecorder;
    m_session->setAudioInput(m_input);
    m_session->setRecorder(m_recorder);
    m_recorder->setMediaFormat(format);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder->setAudioBitRate(128000);
    m_recorder->setAudioSampleRate(44100);
    m_recorder->setAudioChannelCount(2);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(m_path));
    m_error.clear();
    m_duration = 0;

    connect(m_recorder, &QMediaRecorder::durationChanged, this, [this](qint64 ms) {
        // A lower duration reported later is ignored, so the value that stop compares cannot fall
        // back.
        m_duration = std::max(m_duration, ms);
        Q_EMIT progressed();
    });
    connect(m_recorder, &QMediaRecorder::recorderStateChanged, this, &MediaRecorder::progressed);
    connect(m_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString &text) {
        m_error = text.isEmpty() ? QStringLiteral("the recorder failed") : text;
        // Before recording is reported, start itself reads m_error and tells the failure; telling
        // it here as well would report it twice.
        if (m_recording) {
            // What was written so far is still given by the stop. Told later,
            // so that a listener may release the recorder.
            m_recording = false;
            QMetaObject::invokeMethod(
                this, [this, reason = m_error] { Q_EMIT failed(reason); }, Qt::QueuedConnection);
        }
        Q_EMIT progressed();
    });
    m_recorder->record();
}

QCoro::Task<bool> MediaRecorder::awaitFirstSound(Clock::time_point deadline)
{
    QPointer<MediaRecorder> self = this;
    // progressed also comes for mere state changes, so the duration and error are looked at again
    // after each wake-up.
    while (m_duration <= 0 && m_error.isEmpty()) {
        const bool changed = co_await nextChange(left(deadline));
        if (!self)
            co_return false;
        // A timeout still ends in true, as the object is there; start then judges by m_duration
        // and m_error.
        if (!changed)
            break;
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> MediaRecorder::stop()
{
    if (!m_session || m_busy)
        co_return std::nullopt;
    QPointer<MediaRecorder> self = this;
    m_busy = true;
    // Remembered because the flag is cleared at once: from here on isRecording is false, and an
    // error no longer emits failed but only ends the waiting.
    const bool wasRecording = m_recording;
    m_recording = false;
    if (wasRecording && m_error.isEmpty()) {
        // What was said up to now may still be on its way from the sound
        // server: wait until it has reached the file. A little slack for the
        // sound card's clock, which runs beside the system's.
        const qint64 said = m_durationAtStart + m_sinceStart.elapsed();
        // With 10,000 ms said, the slack is 50 + 50 = 100 ms, so the wait ends once the file holds
        // 9,900 ms.
        const qint64 slack = 50 + said / 200;
        const auto deadline = Clock::now() + catchUpLimit;
        while (m_duration + slack < said && m_error.isEmpty()) {
            const bool changed = co_await nextChange(left(deadline));
            if (!self)
                co_return std::nullopt;
            if (!changed)
                break;
        }
    }
    // The stop is done when the file is closed, its index written.
    m_recorder->stop();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (m_recorder->recorderState() != QMediaRecorder::StoppedState) {
        const bool changed = co_await nextChange(left(deadline));
        // Checked before any member is touched, since the recorder may have been deleted during
        // the wait.
        if (!self)
            co_return std::nullopt;
        if (!changed)
            break;
    }
    const bool closed = m_recorder->recorderState() == QMediaRecorder::StoppedState;
    const qint64 recorded = m_duration;
    const QString path = m_path;
    release();
    m_busy = false;
    const QFileInfo written(path);
    // A path is given only for a closed, non-empty file with some duration, also after an error
    // midway; otherwise the remains are removed.
    if (!closed || recorded <= 0 || !written.exists() || written.size() == 0) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    co_return path;
}

}  // namespace lumeno::host

lumeno::platform::Recorder *lumeno_create_recorder(QObject *parent)
{
    return new lumeno::host::MediaRecorder(parent);
}
