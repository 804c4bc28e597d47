#pragma once

#include <QMainWindow>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace lumeno {
class Application;
}

namespace lumeno::host {

// The top-level window. It stays hidden until the root view is built and has
// been laid out, embeds the application's root view as its only content and
// keeps it for the whole run: restarts rebuild inside it.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(QStringList arguments, QWidget *parent = nullptr);
    ~HostWindow() override;

    // Creates the window at origin and size given for 96 DPI, scaled to the
    // monitor; false when the root view cannot be created.
    bool create(const QString &title, QPoint origin, QSize size);
    Application *application() const { return m_application.get(); }

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    // Waits for the widget documents' uploads still out: each is finished,
    // or its failure told, before the window goes. A failure told meanwhile
    // keeps the window; a second close while waiting asks whether to wait.
    void closeEvent(QCloseEvent *event) override;

private:
    bool onWindowCreated();
    QCoro::Task<> askCloseAnyway();

    bool m_closeWaiting = false;
    bool m_askingClose = false;
    bool m_closeAnyway = false;

    QStringList m_arguments;
    std::unique_ptr<Application> m_application;
};

// The logical geometry that puts the window at the physical rectangle the
// host asks for: origin and size times DPI / 96, truncated.
QRect hostGeometry(QPoint origin, QSize size, double devicePixelRatio);

// What main does once the QApplication exists: settings, window, root view.
// An exit code when the program must end before its event loop, else nullopt.
std::optional<int> startHost(HostWindow &window);

// The names of the version block; the preference folder is named after them.
void setApplicationNames();

}  // namespace lumeno::host
