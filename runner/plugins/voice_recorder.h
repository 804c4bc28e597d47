#pragma once

#include "platform/services.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <functional>

namespace lumeno::host {

// Records the default microphone with the ffmpeg program into AAC-LC at
// 128,000 bit/s, 44,100 Hz and 2 channels, in an MPEG-4 audio file.
class ProgramRecorder final : public platform::Recorder {
    Q_OBJECT
public:
    ProgramRecorder(QString program, std::function<bool()> inputPresent, QObject *parent = nullptr);
    ~ProgramRecorder() override;

    // The program's arguments for recording into the file.
    static QStringList arguments(const QString &filePath);

    bool isAvailable() const override;
    bool start(const QString &filePath) override;
    QCoro::Task<std::optional<QString>> stop() override;
    bool isRecording() const override;

private:
    QString m_program;
    std::function<bool()> m_inputPresent;
    QPointer<QProcess> m_process;
    QString m_path;
    QElapsedTimer m_started;
    qint64 m_recordedMs = 0;
    bool m_stopping = false;
};

class ProgramRecorderFactory final : public platform::RecorderFactory {
public:
    // The program is looked for beside the executable, then on the search path.
    std::unique_ptr<platform::Recorder> create(QObject *parent) override;
};

// Whether the program finds a source to record from on the sound server.
bool hasAudioSource(const QString &program);

}  // namespace lumeno::host
