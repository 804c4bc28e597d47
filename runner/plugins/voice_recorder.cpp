#include "plugins/voice_recorder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QCoro/QCoroProcess>
#include <QCoro/QCoroTimer>

namespace lumeno::host {

// The sound server's sources as the program itself sees them: one line
// starting with "*" or a blank per source.
bool hasAudioSource(const QString &program)
{
    if (program.isEmpty())
        return false;
    QProcess listing;
    listing.setProcessChannelMode(QProcess::MergedChannels);
    listing.start(program, {QStringLiteral("-hide_banner"), QStringLiteral("-sources"), QStringLiteral("pulse")});
    if (!listing.waitForFinished(3000)) {
        listing.kill();
        listing.waitForFinished(1000);
        return false;
    }
    const QList<QByteArray> lines = listing.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("* ") || line.startsWith("  "))
            return true;
    }
    return false;
}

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
    // The progress tells how much has been recorded.
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-nostats"), QStringLiteral("-progress"), QStringLiteral("pipe:1"),
                     QStringLiteral("-stats_period"), QStringLiteral("0.1"), QStringLiteral("-y")};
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
    m_recordedMs = 0;
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray text = m_process->readAllStandardError();
        for (const QByteArray &line : text.split('\n')) {
            if (line.contains("rror"))
                qWarning().noquote() << "mylog : recorder:" << QString::fromUtf8(line.trimmed());
        }
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] {
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line.startsWith("out_time_us="))
                m_recordedMs = std::max<qint64>(m_recordedMs, line.mid(12).toLongLong() / 1000);
        }
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        if (!m_stopping)
            Q_EMIT failed(QStringLiteral("the recorder ended by itself (%1)").arg(code));
    });
    // An argument list: no shell sees the path.
    m_process->start(m_program, arguments(filePath));
    m_started.start();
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
        // A sound server may hand the audio over late: wait (a little) for
        // what was said up to now before ending, so the last words stay.
        // The program's own start (about a quarter second) is not audio.
        const qint64 wanted = m_started.elapsed() - 250;
        QElapsedTimer waited;
        waited.start();
        while (process && process->state() == QProcess::Running && m_recordedMs + 150 < wanted
               && waited.elapsed() < 3000) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            if (!self)
                co_return std::nullopt;
        }
        if (!process)
            co_return std::nullopt;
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


std::unique_ptr<platform::Recorder> ProgramRecorderFactory::create(QObject *parent)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"), {QCoreApplication::applicationDirPath()});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    auto inputPresent = [program] { return hasAudioSource(program); };
    return std::make_unique<ProgramRecorder>(program, inputPresent, parent);
}

}  // namespace lumeno::host
