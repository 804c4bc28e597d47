#include "plugins/voice_recorder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <QCoro/QCoroProcess>

namespace lumeno::host {

ProgramRecorder::ProgramRecorder(QString program, std::function<bool()> inputPresent, QObject *parent)
    : platform::Recorder(parent), m_program(std::move(program)), m_inputPresent(std::move(inputPresent))
{
}

ProgramRecorder::~ProgramRecorder()
{
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(1000);
        delete m_process;
    }
}

QStringList ProgramRecorder::arguments(const QString &filePath)
{
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    // The sound server's default source (PulseAudio, or PipeWire's stand-in for it).
    args << QStringLiteral("-f") << QStringLiteral("pulse") << QStringLiteral("-i") << QStringLiteral("default");
    args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-profile:a") << QStringLiteral("aac_low")
         << QStringLiteral("-b:a") << QStringLiteral("128000") << QStringLiteral("-ar") << QStringLiteral("44100")
         << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-f") << QStringLiteral("ipod") << filePath;
    return args;
}

bool ProgramRecorder::isAvailable() const
{
    return !m_program.isEmpty() && m_inputPresent && m_inputPresent();
}

bool ProgramRecorder::start(const QString &filePath)
{
    if (isRecording() || m_program.isEmpty())
        return false;
    delete m_process;
    m_process = new QProcess(this);
    m_path = filePath;
    m_stopping = false;
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        if (!m_stopping)
            Q_EMIT failed(QStringLiteral("the recorder ended by itself (%1)").arg(code));
    });
    // An argument list: no shell sees the path.
    m_process->start(m_program, arguments(filePath));
    if (!m_process->waitForStarted(3000)) {
        Q_EMIT failed(QStringLiteral("the recorder did not start: ") + m_process->errorString());
        delete m_process;
        return false;
    }
    return true;
}

QCoro::Task<std::optional<QString>> ProgramRecorder::stop()
{
    QPointer<ProgramRecorder> self = this;
    QPointer<QProcess> process = m_process;
    if (!process)
        co_return std::nullopt;
    m_stopping = true;
    const QString path = m_path;
    if (process->state() == QProcess::Running) {
        // "q" ends the recording cleanly, with the file's index written.
        process->write("q");
        process->closeWriteChannel();
        co_await qCoro(process.data()).waitForFinished(std::chrono::seconds(5));
        if (!self || !process)
            co_return std::nullopt;
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            co_await qCoro(process.data()).waitForFinished(std::chrono::seconds(2));
            if (!self || !process)
                co_return std::nullopt;
            if (process->state() != QProcess::NotRunning)
                process->kill();
        }
    }
    const QFileInfo written(path);
    if (!written.exists() || written.size() == 0)
        co_return std::nullopt;
    co_return path;
}

bool ProgramRecorder::isRecording() const
{
    return m_process && !m_stopping && m_process->state() != QProcess::NotRunning;
}

ProgramRecorderFactory::ProgramRecorderFactory(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder)) {}

std::unique_ptr<platform::Recorder> ProgramRecorderFactory::create(QObject *parent)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"), {QCoreApplication::applicationDirPath()});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QString module = QDir(m_moduleFolder).absoluteFilePath(QStringLiteral("lumeno_media"));
    auto inputPresent = [module] {
        using Present = bool (*)();
        const auto present = reinterpret_cast<Present>(QLibrary::resolve(module, "lumeno_audio_input_present"));
        return present && present();
    };
    return std::make_unique<ProgramRecorder>(program, inputPresent, parent);
}

}  // namespace lumeno::host
