#include "app_main.h"

#include "ui/widget_settings/widget_screens.h"

#include "data/box/box_store.h"
#include "data/repository/operator_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "panel.h"
#include "platform/services.h"
#include "server/cipher.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

namespace lumeno {

LaunchLink readLaunchLink(const QUrl &baseAddress)
{
    const QUrlQuery query(baseAddress);
    auto item = [&](const char *name) -> std::optional<QString> {
        const QString key = QLatin1String(name);
        if (!query.hasQueryItem(key))
            return std::nullopt;
        return query.queryItemValue(key, QUrl::FullyDecoded);
    };
    return LaunchLink{item("widget"), item("url"), item("rp")};
}

QCoro::Task<bool> isSignedIn()
{
    try {
        const auto token = co_await OperatorRepository::instance().getLogin();
        co_return token && !token->isEmpty();
    } catch (const CredentialStoreError &e) {
        // Without the store nobody can be signed in; the sign-in page says the rest.
        qWarning().noquote() << "mylog : the login token cannot be read:" << e.what();
        co_return false;
    }
}

void _firebaseMessagingBackgroundHandler(const platform::RemoteMessage &message)
{
    qDebug().noquote() << "Handling a background message: " + message.messageId;
}

QCoro::Task<> updatePushToken()
{
    try {
        auto &prefs = preferences();
        const auto stored = prefs.getString(QStringLiteral("myToken"));
        auto push = platform::services().pushMessaging;
        if (!push)
            throw platform::Unavailable("push messaging is not registered");
        const QString token = co_await push->deviceToken();
        if (!token.isEmpty() && token != stored) {
            prefs.setString(QStringLiteral("myToken"), token);
            prefs.setBool(QStringLiteral("needToSet"), true);
        }
        push->onBackgroundMessage(&_firebaseMessagingBackgroundHandler);
    } catch (const std::exception &e) {
        qDebug().noquote() << e.what();
    }
}

Application::Application(QStringList arguments, QObject *parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_view(new RestartWrapper)
{
    qDebug().noquote() << "mylog : Application created";
}

Application::~Application()
{
    // The host window owns the view once it has embedded it.
    if (m_view && !m_view->parent())
        delete m_view;
}

void Application::start(const QUrl &baseAddress)
{
    run(baseAddress);
}

QCoro::Task<> Application::run(QUrl baseAddress)
{
    QPointer<Application> self(this);

    // 1. The UI binding is the QApplication the host made.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        Q_EMIT failed(QStringLiteral("no QApplication"));
        co_return;
    }

    // 2-3. The local box store in the Documents folder, with the record
    // adapters of messages, visitors and quick replies, before any box opens.
    try {
        initBoxStore(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    } catch (const std::exception &e) {
        Q_EMIT failed(QStringLiteral("the local boxes cannot be opened: ") + QString::fromUtf8(e.what()));
        co_return;
    }

    // 4. Launch link.
    const LaunchLink link = readLaunchLink(baseAddress);

    // 5. Preferences.
    auto &prefs = preferences();

    // 6. A widget link shows no view.
    if (link.widget) {
        Q_EMIT noView();
        co_return;
    }
    prefs.setString(QStringLiteral("mode"), QStringLiteral("op"));

    // 7. Start decision; it is made again at every restart.
    const std::optional<QString> rp = link.rp;
    m_view->setDecision([rp]() -> QCoro::Task<PanelArgs> {
        const bool signedIn = co_await isSignedIn();
        co_return PanelArgs{rp, signedIn};
    });
    auto decision = isSignedIn();
    if (!decision.isReady()) {
        // The credential store answers while the shell is prepared (the
        // panel applies it again, which is then cheap). A start that needs
        // no answer has it at once and applies it only once. A stored
        // sign-in sends requests as soon as its screen is built: the cipher
        // is readied meanwhile, off the event loop.
        prepareCipher();
        Panel::applyShell();
        QFontMetrics(QApplication::font()).height();  // loads the font database now
    }
    const bool signedIn = co_await std::move(decision);
    if (!self)
        co_return;

    // 8. The root view. The widget screens the home shell and its menus open are known first.
    registerWidgetScreens();
    try {
        m_view->build(PanelArgs{rp, signedIn});
    } catch (const std::exception &e) {
        Q_EMIT failed(QString::fromUtf8(e.what()));
        co_return;
    }
    Q_EMIT firstFrame();

    // 9. Push token; the first screen does not wait for it.
    co_await updatePushToken();
    if (self)
        Q_EMIT startupComplete();
}

}  // namespace lumeno
