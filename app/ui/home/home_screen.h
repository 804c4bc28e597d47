#pragma once

#include "data/widget.h"
#include "ui/home/home_events.h"
#include "ui/home/home_shell.h"
#include "ui/home/home_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/navigation.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QHBoxLayout;

namespace lumeno {

class ConvScreen;

using HomeController = Bloc<HomeEvent, HomeState>;

// The console's main window after sign-in: the busy indicator, the first-step
// profile page, the "no widget" road, the wide three panes or the narrow
// list with the conversation as a page, and the notice after a resize.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(bool dark, QWidget *parent = nullptr);
    ~HomeScreen() override;
    bool dark() const { return m_dark; }

    // Creates the session controller; set before the screen is built.
    using ControllerFactory = std::function<HomeController *(QObject *parent)>;
    static ControllerFactory &controllerFactory();
    HomeController *bloc() const { return m_bloc; }

    // Draws a state; the controller's states come through here too.
    void showState(const HomeState &state);
    const QString &filter() const { return m_filter; }

    // What is on screen now, for tests.
    enum class Shown { Busy, LoadFailed, Wide, Narrow, NeedRefresh };
    Shown shown() const { return m_shown; }
    QWidget *middlePane() const;
    QWidget *rightPane() const;
    ConvScreen *convScreen() const;

    // The pane builders, in one place each.
    static QWidget *buildChatPane(const HomeShowApp &state,
                                  std::function<void(const QString &, const QString &)> onAction);
    static QWidget *buildInfoPane(const HomeShowApp &state);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fromBloc();
    void showApp(const HomeShowApp &state);
    void showWide(const HomeShowApp &state);
    void showNarrow(const HomeShowApp &state);
    void showPage(Shown shown);
    ConvScreen *newConvScreen(const HomeShowApp &state, bool wide);
    void firstStep(const HomeFirstStep &state);
    void showOnceFree(HomeShell::Opened kind);
    QCoro::Task<> noWidget();
    QCoro::Task<> newWidget(bool dark);
    QCoro::Task<> openNarrowChat(HomeShowApp state);
    QCoro::Task<> chatAction(QString action, QString argument, bool wide);
    QCoro::Task<> selectWide(QString au, QString widgetAu);
    void leaveWideConversation();
    QCoro::Task<> darkChanged(bool dark);
    void add(HomeEvent event);
    void restart(bool fromNotice);
    void showLoadFailed(const HomeLoadFailed &state);
    void applyNotice();

    bool m_dark;
    QString m_filter = QStringLiteral("All");
    HomeController *m_bloc = nullptr;
    Shown m_shown = Shown::Busy;
    bool m_loadSent = false;
    bool m_waitingForShell = false;
    std::optional<HomeShowApp> m_lastApp;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_busyPage = nullptr;
    QWidget *m_failurePage = nullptr;
    QString m_retryFilter;
    bool m_reconnecting = false;                   // the socket is down for longer than its ping time-out
    std::optional<HomeLoadFailure> m_reloadFailure; // the last reload failed; the console stays
    QString m_reloadFilter;
    QWidget *m_widePage = nullptr;
    QStackedWidget *m_middle = nullptr;
    QWidget *m_selectConversation = nullptr;
    QStackedWidget *m_right = nullptr;
    QWidget *m_rightEmpty = nullptr;
    QWidget *m_listColumn = nullptr;
    QWidget *m_narrowPage = nullptr;
    QPointer<ConvScreen> m_narrowConv;
    QWidget *m_needRefresh = nullptr;
};

// The notice shown when the window crossed the width threshold after start.
QWidget *buildNeedRefresh(bool dark, std::function<void()> onRefresh, QWidget *parent = nullptr);
// The placeholder of the wide layout's middle pane.
QWidget *buildSelectConversation(bool dark, QWidget *parent = nullptr);

}  // namespace lumeno

