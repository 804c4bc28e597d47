#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

class RestartWrapper;

// The launch-link parameters of the base address; on the desktop the base
// address is the working folder and carries none.
struct LaunchLink {
    std::optional<QString> widget;
    std::optional<QString> url;
    std::optional<QString> rp;
};
LaunchLink readLaunchLink(const QUrl &baseAddress);

// The application's entry as the host sees it: it owns the root view, which
// the host embeds in its window, and runs the start-up steps into it.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QStringList arguments, QObject *parent = nullptr);
    ~Application() override;

    // The root view: empty until start() has built the first screen.
    RestartWrapper *view() const { return m_view.data(); }
    const QStringList &arguments() const { return m_arguments; }

    // Runs start-up; emits firstFrame when the first screen is built,
    // failed when it cannot be, noView when the launch link asks for none.
    void start(const QUrl &baseAddress);

Q_SIGNALS:
    void firstFrame();
    void failed(const QString &reason);
    void noView();
    void startupComplete();

private:
    QCoro::Task<> run(QUrl baseAddress);

    QStringList m_arguments;  // handed over by the host; read by nothing
    QPointer<RestartWrapper> m_view;
};

// Start decision: signed in when a login token is stored and is not "".
QCoro::Task<bool> isSignedIn();

namespace platform {
struct RemoteMessage;
}

// Prints the id of a push message that arrived in the background; nothing else.
void _firebaseMessagingBackgroundHandler(const platform::RemoteMessage &message);

// Asks for this device's push token and remembers a new one; any failure is
// printed and ignored. The token itself is never printed. A token obtained
// installs the background handler.
QCoro::Task<> updatePushToken();

}  // namespace lumeno
