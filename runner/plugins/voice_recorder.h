#pragma once

#include "platform/services.h"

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
    bool m_stopping = false;
};

class ProgramRecorderFactory final : public platform::RecorderFactory {
public:
    // The media module (for the microphone test) lives in moduleFolder; the
    // program is looked for beside the executable, then on the search path.
    explicit ProgramRecorderFactory(QString moduleFolder);
    std::unique_ptr<platform::Recorder> create(QObject *parent) override;

private:
    QString m_moduleFolder;
};

}  // namespace lumeno::host
