#pragma once

// What the composer's and the header's widget tests share: a chat controller
// that records the events it gets and publishes what the test gives it, and
// the platform services the composer calls (file picker, recorder,
// permission) as doubles that the test steers.

#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "platform/services.h"
#include "ui/chat/chat_screen_bloc.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QCoro/QCoroSignal>

namespace composertest {

using namespace lumeno;

// Types as the keyboard does, one key event a letter, Persian included
// (the test library's key clicks take ASCII only).
inline void typeInto(QWidget *input, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(input, &press);
    }
}

class RecordingBloc : public ChatScreenBloc {
public:
    explicit RecordingBloc(std::shared_ptr<QList<MWidget>> widgets = std::make_shared<QList<MWidget>>())
        : ChatScreenBloc(OperatorRepository::instance(), WidgetRepository::instance(), VisitorRepository::instance(),
                         std::move(widgets))
    {
    }
    QList<ChatScreenEvent> events;

    void show(ChatScreenState state) { publish(std::move(state)); }

    template <class E>
    QList<E> eventsOf() const
    {
        QList<E> out;
        for (const auto &e : events) {
            if (const auto *x = std::get_if<E>(&e))
                out << *x;
        }
        return out;
    }
    // Every event but the typing notices.
    int actionCount() const
    {
        int n = 0;
        for (const auto &e : events)
            n += std::holds_alternative<ChatScreenTyping>(e) ? 0 : 1;
        return n;
    }

protected:
    QCoro::Task<> handle(ChatScreenEvent event) override
    {
        events << std::move(event);
        co_return;
    }
};

class FakeFileSelector : public platform::FileSelector {
public:
    std::optional<QString> answer;
    int calls = 0;
    QCoro::Task<std::optional<QString>> pickFile(QWidget *, const QString &, const QStringList &) override
    {
        ++calls;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickImage(QWidget *, const QString &) override { co_return answer; }
};

// Holds a recorder's start until opened, as a sound server that is slow to
// hand over the first audio does.
class StartGate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

struct RecorderLog {
    bool available = true;
    bool starts = true;  // false: start() refuses
    int created = 0;
    int destroyed = 0;
    QStringList started;
    int stopped = 0;
    QByteArray recorded = "voice-bytes";
    bool empty = false;  // the take holds nothing
    StartGate *gate = nullptr;
};

class FakeRecorder : public platform::Recorder {
public:
    FakeRecorder(RecorderLog &log) : m_log(log) { ++m_log.created; }
    ~FakeRecorder() override { ++m_log.destroyed; }
    bool isAvailable() const override { return m_log.available; }
    QCoro::Task<bool> start(const QString &path) override
    {
        if (!m_log.starts)
            co_return false;
        m_log.started << path;
        m_path = path;
        if (m_log.gate)
            co_await qCoro(m_log.gate, &StartGate::opened);
        m_running = true;
        co_return true;
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        ++m_log.stopped;
        m_running = false;
        if (m_log.empty)
            co_return std::nullopt;
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly))
            co_return std::nullopt;
        f.write(m_log.recorded);
        co_return m_path;
    }
    bool isRecording() const override { return m_running; }

private:
    RecorderLog &m_log;
    QString m_path;
    bool m_running = false;
};

class FakeRecorderFactory : public platform::RecorderFactory {
public:
    RecorderLog log;
    std::unique_ptr<platform::Recorder> create(QObject *) override { return std::make_unique<FakeRecorder>(log); }
};

class FakePermission : public platform::PermissionHandler {
public:
    int asked = 0;
    bool answer = true;
    QCoro::Task<bool> requestMicrophone() override
    {
        ++asked;
        co_return answer;
    }
};

}  // namespace composertest
