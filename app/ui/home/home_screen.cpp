/*
 * Builds the home screen's pages and shows the one that fits the controller's state. The
 * constructor makes the pages up front, gets the controller from controllerFactory, connects it
 * and shows its current state; from then on stateChanged leads through fromBloc to showState. What
 * the user does goes the other way, as events through add. States that open a page or an alert of
 * their own share HomeShell's navigating flag with the chat code, and one that finds it taken
 * waits through showOnceFree.
 */
#include "ui/home/home_screen.h"

#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/home/home_bloc.h"
#include "ui/utils/core/navigation.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/op_info/operator_info_screen.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace lumeno {

using namespace std::chrono_literals;

namespace {

QWidget *busyPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("homeBusy"));
    auto *box = new QVBoxLayout(page);
    box->addStretch(1);
    box->addWidget(new ActivityIndicator(theme::palette(parent).grey, page), 0, Qt::AlignCenter);
    box->addStretch(1);
    return page;
}

QLabel *boldLabel(const QString &text, bool dark, int size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme::font(size, theme::kBodyWeight));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    label->setPalette(pal);
    return label;
}

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a failure is added. The empty text covers a value outside the enum.
QString failureText(HomeLoadFailure failure)
{
    switch (failure) {
    case HomeLoadFailure::Connection:
        return pickText("اتصال به سرور برقرار نشد؛ گفتگوها بارگیری نشدند.",
                        "The server could not be reached; the conversations were not loaded.");
    case HomeLoadFailure::Refused:
        return pickText("سرور درخواست بارگیری گفتگوها را نپذیرفت.", "The server refused to load the conversations.");
    case HomeLoadFailure::BoxLocked:
        return pickText("لومنو در پنجره دیگری باز است؛ آن را ببندید و دوباره تلاش کنید.",
                        "Lumeno is open in another window; close it and try again.");
    case HomeLoadFailure::Storage:
        return pickText("فایل‌های محلی گفتگوها باز یا ذخیره نشدند.", "The local conversation files could not be opened or saved.");
    }
    return {};
}

// These texts go into the notice on a list that is still shown, while those of failureText fill
// the failure page.
QString reloadFailureText(HomeLoadFailure failure)
{
    switch (failure) {
    case HomeLoadFailure::Connection:
        return pickText("بارگیری دوباره انجام نشد: اتصال به سرور برقرار نشد.",
                        "The reload failed: the server could not be reached.");
    case HomeLoadFailure::Refused:
        return pickText("بارگیری دوباره انجام نشد: سرور آن را نپذیرفت.", "The reload failed: the server refused it.");
    case HomeLoadFailure::BoxLocked:
        return pickText("بارگیری دوباره انجام نشد: لومنو در پنجره دیگری باز است.",
                        "The reload failed: Lumeno is open in another window.");
    case HomeLoadFailure::Storage:
        return pickText("بارگیری دوباره انجام نشد: فایل‌های محلی گفتگوها باز یا ذخیره نشدند.",
                        "The reload failed: the local conversation files could not be opened or saved.");
    }
    return {};
}

}  // namespace

// The returned reference lets a caller put in another factory, which counts for screens built
// afterwards. A factory that is empty or returns null leaves m_bloc null; the constructor, the
// destructor and add allow for that.
HomeScreen::ControllerFactory &HomeScreen::controllerFactory()
{
    static ControllerFactory factory = [](QObject *parent) -> HomeController * {
        return new HomeBloc(OperatorRepository::instance(), WidgetRepository::instance(),
                            VisitorRepository::instance(), AppRepository::instance(), parent);
    };
    return factory;
}

QWidget *buildSelectConversation(bool dark, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("selectConversation"));
    auto *box = new QVBoxLayout(page);
    box->addStretch(1);
    auto *icon = new QLabel(page);
    icon->setPixmap(lineIcon(LineIcon::LightBulb, theme::palette(dark).faintIcon,
                             theme::kNoticeIconSize)
                        .pixmap(theme::kNoticeIconSize, theme::kNoticeIconSize));
    icon->setAlignment(Qt::AlignCenter);
    box->addWidget(icon);
    box->addWidget(boldLabel(QStringLiteral("    ") + pickText("لطفا یک مکالمه را انتخاب کنید", "Please select a conversation"),
                             dark, theme::kBodySize + 2, page));
    box->addStretch(1);
    return page;
}

QWidget *buildNeedRefresh(bool dark, std::function<void()> onRefresh, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("NeedRefresh"));
    auto *box = new QVBoxLayout(page);
    box->addStretch(1);
    auto *icon = new QLabel(page);
    icon->setPixmap(lineIcon(LineIcon::Refresh, theme::palette(dark).primary, theme::kNoticeIconSize)
                        .pixmap(theme::kNoticeIconSize, theme::kNoticeIconSize));
    icon->setAlignment(Qt::AlignCenter);
    box->addWidget(icon);
    box->addWidget(boldLabel(pickText("صفحه نیازمند بارگزاری مجدد است", "Refresh is required"), dark, 18, page));
    auto *text = new QLabel(pickText("شما پنجره لومنو را تغییر سایز داده اید. از این رو باید صفحه را رفرش کنید",
                                     "You have resized the Lumeno window. So you have to refresh the page"),
                            page);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    text->setPalette(pal);
    box->addWidget(text);
    auto *button = new FilledButton(pickText("بارگزاری مجدد", "Refresh Page"), page);
    button->setObjectName(QStringLiteral("refreshButton"));
    button->setFixedWidth(200);
    // The page is the connection's context, so the callback goes when the page does. An empty
    // callback leaves the button without effect.
    QObject::connect(button, &FilledButton::activated, page, [f = std::move(onRefresh)] {
        if (f)
            f();
    });
    box->addWidget(button, 0, Qt::AlignCenter);
    box->addStretch(1);
    return page;
}

HomeScreen::HomeScreen(bool dark, QWidget *parent) : QWidget(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("HomeScreen"));
    qDebug().noquote() << "mylog : HomeScreen created";
    // Must come before the pages are built: busyPage takes its colour from its parent widget,
    // while the other builders are given dark.
    theme::markDark(this, dark);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages);

    m_busyPage = busyPage(m_pages);
    m_pages->addWidget(m_busyPage);

    QPushButton *retry = nullptr;
    m_failurePage = makeReadFailure(m_pages, dark, &retry);
    m_failurePage->setObjectName(QStringLiteral("homeLoadFailed"));
    connect(retry, &QPushButton::clicked, this, [this] {
        // The filter that failed becomes the current one again, so later loads agree with this
        // one. The busy page is put up here so that the click shows at once, before the controller
        // answers.
        m_filter = m_retryFilter;
        showPage(Shown::Busy);
        add(HomeLoad{m_retryFilter});
    });
    m_pages->addWidget(m_failurePage);

    m_widePage = new QWidget(m_pages);
    m_widePage->setObjectName(QStringLiteral("wideLayout"));
    auto *row = new QHBoxLayout(m_widePage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_listColumn = new QWidget(m_widePage);
    m_listColumn->setFixedWidth(theme::kListPaneWidth);
    const auto paneDivider = [&] {
        auto *line = new QWidget(m_widePage);
        line->setFixedWidth(1);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, theme::palette(dark).paneDivider);
        line->setPalette(pal);
        return line;
    };
    // Stays empty until showWide adds the list through this layout.
    auto *listBox = new QVBoxLayout(m_listColumn);
    listBox->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_listColumn);
    row->addWidget(paneDivider());
    m_middle = new QStackedWidget(m_widePage);
    m_selectConversation = buildSelectConversation(dark, m_middle);
    m_middle->addWidget(m_selectConversation);
    // Only the middle pane stretches; the list and the info pane have fixed widths, so a wider
    // window gives its room to the chat.
    row->addWidget(m_middle, 1);
    row->addWidget(paneDivider());
    m_right = new QStackedWidget(m_widePage);
    m_right->setFixedWidth(theme::kInfoPaneWidth);
    m_rightEmpty = new QWidget(m_right);
    m_rightEmpty->setObjectName(QStringLiteral("emptyInfoPane"));
    m_right->addWidget(m_rightEmpty);
    row->addWidget(m_right);
    m_pages->addWidget(m_widePage);

    m_narrowPage = new QWidget(m_pages);
    m_narrowPage->setObjectName(QStringLiteral("narrowLayout"));
    auto *narrowBox = new QVBoxLayout(m_narrowPage);
    narrowBox->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_narrowPage);

    // Passes true so that layoutMode is cleared; while it reads "needToRefresh", showApp keeps
    // choosing this page.
    m_needRefresh = buildNeedRefresh(dark, [this] { restart(true); }, m_pages);
    m_pages->addWidget(m_needRefresh);

    if (const ControllerFactory &factory = controllerFactory())
        m_bloc = factory(this);
    // These signals belong to HomeBloc, not to HomeController, so a controller of another kind
    // works without notices.
    if (auto *session = qobject_cast<HomeBloc *>(m_bloc)) {
        connect(session, &HomeBloc::reloadFailed, this, [this](HomeLoadFailure failure, const QString &filter) {
            // Stored and not just displayed, because applyNotice runs again after each showApp and
            // has to give the notice to a list created later.
            m_reloadFailure = failure;
            m_reloadFilter = filter;
            applyNotice();
        });
        connect(session, &HomeBloc::reloaded, this, [this] {
            m_reloadFailure.reset();
            applyNotice();
        });
        connect(session, &HomeBloc::reconnectingChanged, this, [this](bool reconnecting) {
            m_reconnecting = reconnecting;
            applyNotice();
        });
    }
    if (m_bloc) {
        connect(m_bloc, &BlocBase::stateChanged, this, &HomeScreen::fromBloc);
        if (auto *session = qobject_cast<HomeBloc *>(m_bloc)) {
            // The list has already left move mode; without this the transfer would look done.
            connect(session, &HomeBloc::transferFailed, this, [this] {
                tellRefusal(this, Refusal{pickText("انتقال گفتگو", "the transfer of the conversation"), true,
                                          InputKept::Lost, {}});
            });
        }
        // stateChanged tells only of later changes, so the state the controller starts with is
        // shown by hand. If that is HomeInitial, this call sends the first load. The connections
        // stand before it so that no change it sets off is missed.
        showState(m_bloc->state());
    }
}

HomeScreen::~HomeScreen()
{
    // Closed while the screen is still whole; QObject deletes its children only after this
    // destructor has run.
    if (m_bloc)
        m_bloc->close();
}

void HomeScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), theme::palette(m_dark).screenBackground);
}

// Without a controller the event is dropped.
void HomeScreen::add(HomeEvent event)
{
    if (m_bloc)
        m_bloc->add(std::move(event));
}

void HomeScreen::fromBloc()
{
    showState(m_bloc->state());
}

// resizeEvent and convScreen decide by m_shown, so a page must be changed through here and not on
// m_pages directly.
void HomeScreen::showPage(Shown shown)
{
    m_shown = shown;
    switch (shown) {
    case Shown::Busy:
        m_pages->setCurrentWidget(m_busyPage);
        break;
    case Shown::LoadFailed:
        m_pages->setCurrentWidget(m_failurePage);
        break;
    case Shown::Wide:
        m_pages->setCurrentWidget(m_widePage);
        break;
    case Shown::Narrow:
        m_pages->setCurrentWidget(m_narrowPage);
        break;
    case Shown::NeedRefresh:
        m_pages->setCurrentWidget(m_needRefresh);
        break;
    }
}

// Has to bear repeats: besides the controller's changes, showOnceFree calls it again with a state
// it has already seen. m_loadSent and the shell's flag keep a repeat from loading or opening
// twice.
void HomeScreen::showState(const HomeState &state)
{
    if (rememberedFocusNode)
        rememberedFocusNode->setFocus();
    HomeShell &shell = HomeShell::instance();
    // Leaving HomeInitial arms the load again, so a later return to it sends a new one.
    if (!std::holds_alternative<HomeInitial>(state))
        m_loadSent = false;
    if (std::holds_alternative<HomeInitial>(state)) {
        // One load per entry into the state: repeated loads would interleave.
        if (!m_loadSent) {
            // Set before the event goes out, so a state shown while add is still running cannot
            // send a second load.
            m_loadSent = true;
            add(HomeLoad{m_filter});
        }
        showPage(Shown::Busy);
    } else if (auto *first = std::get_if<HomeFirstStep>(&state)) {
        firstStep(*first);
        showPage(Shown::Busy);
    } else if (std::holds_alternative<HomeNoWidgetError>(state)) {
        if (!shell.navigating) {
            // Taken now although the alert opens on a later turn of the event loop: a state that
            // arrives in between finds the flag set and queues up. opened records which page holds
            // the flag, for the comparison in showOnceFree.
            shell.navigating = true;
            shell.opened = HomeShell::Opened::NoWidget;
            QTimer::singleShot(0, this, [this] { noWidget(); });
        } else {
            showOnceFree(HomeShell::Opened::NoWidget);
        }
        showPage(Shown::Busy);
    } else if (auto *create = std::get_if<HomeNewWidget>(&state)) {
        if (!shell.navigating) {
            shell.navigating = true;
            shell.opened = HomeShell::Opened::NewWidget;
            // Copied out because create points into the state, which may have been replaced by the
            // time the timer fires.
            const bool dark = create->dark;
            QTimer::singleShot(0, this, [this, dark] { newWidget(dark); });
        } else {
            showOnceFree(HomeShell::Opened::NewWidget);
        }
        showPage(Shown::Busy);
    } else if (auto *failed = std::get_if<HomeLoadFailed>(&state)) {
        showLoadFailed(*failed);
    } else if (auto *app = std::get_if<HomeShowApp>(&state)) {
        // A copy, which resizeEvent shows again when the width changes.
        m_lastApp = *app;
        showApp(*app);
    } else {
        showPage(Shown::Busy);  // HomeNoAuError
    }
}

void HomeScreen::showLoadFailed(const HomeLoadFailed &state)
{
    // The retry button loads with this filter, which need not be the current m_filter.
    m_retryFilter = state.filter;
    setReadFailureText(m_failurePage, failureText(state.failure));
    showPage(Shown::LoadFailed);
}

// Lost connection outranks a failed reload and offers no action. The failure is kept meanwhile, so
// its notice returns once the connection is back, unless a reload has succeeded by then. With
// neither set the lists are given empty texts and no callback.
void HomeScreen::applyNotice()
{
    QString text;
    QString action;
    std::function<void()> onAction;
    if (m_reconnecting) {
        text = pickText("اتصال برقرار نیست؛ در حال اتصال دوباره…", "Not connected; reconnecting…");
    } else if (m_reloadFailure) {
        text = reloadFailureText(*m_reloadFailure);
        action = pickText("تلاش دوباره", "Try again");
        QPointer<HomeScreen> self(this);
        onAction = [self] {
            if (!self)
                return;
            // Cleared before the load goes out, so the old failure does not stand during the new
            // attempt; if that fails too, reloadFailed sets it again.
            self->m_reloadFailure.reset();
            self->applyNotice();
            self->m_filter = self->m_reloadFilter;
            self->add(HomeLoad{self->m_reloadFilter});
        };
    }
    // Both lists are told, whichever exist, so the notice does not depend on the page now shown.
    for (ConvScreen *list : {m_narrowConv.data(), HomeShell::instance().sharedConvScreen.data()}) {
        if (list)
            list->setNotice(text, action, onAction);
    }
}

void HomeScreen::firstStep(const HomeFirstStep &state)
{
    HomeShell &shell = HomeShell::instance();
    if (shell.navigating) {
        showOnceFree(HomeShell::Opened::Profile);
        return;
    }
    shell.navigating = true;
    shell.opened = HomeShell::Opened::Profile;
    // Copied because the state reference need not be valid any more when the timer fires.
    const QString au = state.au;
    QPointer<HomeScreen> self(this);
    QTimer::singleShot(0, this, [self, au] {
        if (!self)
            return;
        PageStack *stack = PageStack::of(self);
        auto *page = new OperatorInfoScreen(OpInfoStartWith{QStringLiteral("edit")}, au, self->m_dark);
        // Whichever way the page goes, the session loads again.
        connect(page, &QObject::destroyed, self, [self] {
            HomeShell::instance().endNavigation();
            if (self)
                self->add(HomeLoad{self->m_filter});
        });
        // Without a stack the page is deleted unseen. Its destroyed signal still ends the
        // navigation and sends the load, so this way out does not leave the shell busy.
        if (stack)
            stack->show(page);
        else
            page->deleteLater();
    });
}

// A state that opens a page or an alert while the shell has another open is
// shown once that has gone: it is not published again, and dropped it would
// leave the busy page for good. The same state again opens nothing.
void HomeScreen::showOnceFree(HomeShell::Opened kind)
{
    // One queued callback is enough, since it reads the state afresh when it runs.
    if (m_waitingForShell || HomeShell::instance().opened == kind)
        return;
    m_waitingForShell = true;
    QPointer<HomeScreen> self(this);
    HomeShell::instance().afterNavigation.push_back([self] {
        if (!self)
            return;
        // Reset before showState, so that the state can queue again if another page has taken the
        // shell in the meantime.
        self->m_waitingForShell = false;
        if (!self->m_bloc)
            return;
        // Read now and not captured: if the controller has moved on during the wait, for example
        // from HomeNoWidgetError to HomeShowApp, there is nothing left to open.
        const HomeState &now = self->m_bloc->state();
        if (std::holds_alternative<HomeNoWidgetError>(now) || std::holds_alternative<HomeNewWidget>(now) ||
            std::holds_alternative<HomeFirstStep>(now))
            self->showState(now);
    });
}

QCoro::Task<> HomeScreen::noWidget()
{
    QPointer<HomeScreen> self(this);
    const auto answer = co_await oneBtnDialog(
        this, pickText("ویجتی وجود ندارد", "There is no widget"),
        pickText("برای شروع چت با کاربران خود باید یک ویجت ایجاد کنید و آن را به پروژه خود اضافه کنید تا افزونه بر روی آن نصب "
                 "شود",
                 "To start chatting with your users, you need to create a widget and add it to your project to install the "
                 "plugin on it"),
        pickText("ترتیبش رو بده!", "Ok"));
    // Comes before the check on self, because the shell is shared and would stay busy if the
    // screen went away while the alert was open.
    HomeShell::instance().endNavigation();
    // An alert that ends without an answer sends no event.
    if (!self || !answer)
        co_return;
    add(HomeMakeWidgetButtonClicked{});
}

// Runs the widget editor as a page and waits for its result, with the navigating flag already
// taken by showState. Each way out after that has to end the navigation.
QCoro::Task<> HomeScreen::newWidget(bool dark)
{
    QPointer<HomeScreen> self(this);
    HomePanes &panes = HomePanes::instance();
    PageStack *stack = PageStack::of(this);
    if (!panes.newWidget || !stack) {
        // Without the editor there is nothing to create a widget with; asking
        // again would only bring the alert back.
        HomeShell::instance().endNavigation();
        co_return;
    }
    const std::optional<QVariant> result = co_await stack->push(panes.newWidget(dark));
    HomeShell::instance().endNavigation();
    if (!self)
        co_return;
    // The result can be absent or hold something else, so the installation page opens only for an
    // MWidget.
    if (result && result->canConvert<MWidget>() && panes.installWidget) {
        // Looked up again because the stack found before the wait may be gone by now.
        if (PageStack *again = PageStack::of(self))
            again->show(panes.installWidget(result->value<MWidget>(), m_dark));
    }
    // Sent with or without a new widget, since the busy page stays up until the controller
    // publishes another state.
    add(HomeLoad{m_filter});
}

// The event goes first and the restart follows a second later, which gives the controller time to
// handle it. The pages take their colours when they are built, so a changed theme needs the
// restart to show throughout.
QCoro::Task<> HomeScreen::darkChanged(bool dark)
{
    QPointer<HomeScreen> self(this);
    add(HomeDarkChanged{dark});
    co_await QCoro::sleepFor(1s);
    if (!self)
        co_return;
    restart(false);
}

void HomeScreen::restart(bool fromNotice)
{
    // Only the refresh page asks for the layout to be chosen anew; a theme change leaves
    // layoutMode alone here.
    if (fromNotice)
        HomeShell::instance().layoutMode.clear();
    restartApp();  // the shell's part runs there, as for every other caller
}

}  // namespace lumeno
