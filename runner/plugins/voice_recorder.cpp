/*
 * Hands out voice recorders from a media module loaded on the first request, or, when that fails,
 * a substitute that reports the saved reason on each start.
 */
#include "plugins/voice_recorder.h"

#include "plugins/media_module.h"

namespace lumeno::host {

namespace {

class UnavailableRecorder final : public platform::Recorder {
public:
    UnavailableRecorder(QString reason, QObject *parent) : platform::Recorder(parent), m_reason(std::move(reason)) {}
    bool isAvailable() const override { return false; }
    QCoro::Task<bool> start(const QString &) override
    {
        // The task runs at once, so the signal comes during the call to start; listeners must be
        // connected before it.
        Q_EMIT failed(m_reason);
        co_return false;
    }
    QCoro::Task<std::optional<QString>> stop() override { co_return std::nullopt; }
    bool isRecording() const override { return false; }

private:
    QString m_reason;
};

}  // namespace

LazyRecorderFactory::LazyRecorderFactory(QString moduleFolder) : m_moduleFolder(std::move(moduleFolder)) {}

std::unique_ptr<platform::Recorder> LazyRecorderFactory::create(QObject *parent)
{
    if (!m_tried) {
        // Set before the attempt, so a failure is kept too: later calls reuse its reason and do
        // not load again.
        m_tried = true;
        QString error;
        m_create = reinterpret_cast<Create>(resolveMediaFunction(m_moduleFolder, "lumeno_create_recorder", &error));
        if (!m_create)
            m_loadError = QStringLiteral("recording is not available: ") + error;
    }
    if (!m_create)
        return std::make_unique<UnavailableRecorder>(m_loadError, parent);
    return std::unique_ptr<platform::Recorder>(m_create(parent));
}

}  // namespace lumeno::host
