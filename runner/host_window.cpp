#include "host_window.h"

#include "app_main.h"
#include "data/source/server_settings.h"
#include "host_logic.h"
#include "panel.h"
#include "platform/services.h"
#include "plugins/register_plugins.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "version_block.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>

#include "win32/win32_host.h"
#endif

#include <cmath>

namespace lumeno::host {

namespace {

constexpr unsigned kBaseDpi = 96;

// Start-up may end before the event loop runs; the code must still reach it.
void exitSoon(int code)
{
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

}  // namespace

QRect hostGeometry(QPoint origin, QSize size, double devicePixelRatio)
{
    const auto dpi = unsigned(std::lround(devicePixelRatio * kBaseDpi));
    const Rect physical = scaledRect(origin.x(), origin.y(), size.width(), size.height(), dpi);
    // Qt scales logical pixels by the device pixel ratio itself.
    return QRect(int(physical.x / devicePixelRatio), int(physical.y / devicePixelRatio),
                 int(physical.width / devicePixelRatio), int(physical.height / devicePixelRatio));
}

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(version::kCompany));
    QCoreApplication::setApplicationName(QString::fromLatin1(version::kProduct));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version::kVersion));
}

HostWindow::HostWindow(QStringList arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(std::move(arguments))
{
}

HostWindow::~HostWindow()
{
    // The root view goes with the window, before the application object.
    delete takeCentralWidget();
}

bool HostWindow::create(const QString &title, QPoint origin, QSize size)
{
    setWindowTitle(title);
    QScreen *screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    setGeometry(hostGeometry(origin, size, screen ? screen->devicePixelRatio() : 1.0));
#ifdef Q_OS_WIN
    // Exact physical placement and the title bar's theme need the native window.
    win32::placeWindow(reinterpret_cast<void *>(winId()), origin.x(), origin.y(), size.width(), size.height());
    win32::applySystemTheme(reinterpret_cast<void *>(winId()));
    win32::applyWindowIcon(reinterpret_cast<void *>(winId()));
#endif
    return onWindowCreated();
}

bool HostWindow::onWindowCreated()
{
    try {
        m_application = std::make_unique<Application>(m_arguments);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : the application cannot be created:" << e.what();
        return false;
    }
    registerAllPlugins(platform::services());
    setCentralWidget(m_application->view());

    connect(m_application.get(), &Application::firstFrame, this, [this] {
        // Shown after the first screen exists and the loop has laid it out.
        QTimer::singleShot(0, this, [this] { show(); });
    });
    connect(m_application.get(), &Application::failed, this, [](const QString &reason) {
        qWarning().noquote() << "mylog : the root view cannot be created:" << reason;
        exitSoon(1);
    });
    connect(m_application.get(), &Application::noView, this, [] { exitSoon(0); });
    connect(m_application->view(), &RestartWrapper::rebuildFailed, this, [](const QString &reason) {
        qWarning().noquote() << "mylog : the root view cannot be rebuilt:" << reason;
        exitSoon(1);
    });
    m_application->start(QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/')));
    // The native window, still hidden, is made while a stored sign-in is read.
    winId();
    return true;
}

bool HostWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
#ifdef Q_OS_WIN
    const auto *msg = static_cast<const MSG *>(message);
    if (win32::isThemeChangeMessage(msg->message, msg->wParam, msg->lParam))
        win32::applySystemTheme(reinterpret_cast<void *>(winId()));
#endif
    return QMainWindow::nativeEvent(eventType, message, result);
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    Outbox &uploads = Outbox::instance();
    if (!uploads.busy() || m_closeAnyway) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (m_closeWaiting) {
        // An answer that never comes must not hold the window for good.
        askCloseAnyway();
        return;
    }
    m_closeWaiting = true;
    // Queued: the screen or the session tells a failure first.
    connect(&uploads, &Outbox::idle, this, [this] {
        m_closeWaiting = false;
        // A failure told stays in front of the operator; he closes again once he has read it.
        if (!AlertDialog::current())
            close();
    }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

QCoro::Task<> HostWindow::askCloseAnyway()
{
    if (m_askingClose)
        co_return;
    m_askingClose = true;
    QPointer<HostWindow> self(this);
    QCoro::Task<bool> asking = askLeaveUnsaved(this, Outbox::instance().onItsWay(), pickText("بستن", "Close"));
    const bool leave = co_await std::move(asking);
    if (!self)
        co_return;
    m_askingClose = false;
    if (leave) {
        m_closeAnyway = true;
        close();
    }
}

std::optional<int> startHost(HostWindow &window)
{
    const QString file = settingsFilePath();
    const SettingsResult loaded = loadServerSettings(file);
    if (const auto *error = std::get_if<SettingsError>(&loaded)) {
        qWarning().noquote() << "mylog :" << error->message();
        QMessageBox::critical(nullptr, QStringLiteral("Lumeno"), error->message(), QMessageBox::Ok);
        return 1;
    }
    setServerSettings(std::get<ServerSettings>(loaded));

    if (!window.create(QStringLiteral("Lumeno"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    return std::nullopt;
}

}  // namespace lumeno::host
