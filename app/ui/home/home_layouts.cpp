// The wide and the narrow layout: the panes of the list, the chat and the visitor, the
// narrow layout's chat page, and what the chat's actions do to them.
#include "ui/home/home_screen.h"

#include "ui/chat/chat_screen.h"
#include "ui/chat/chat_screen_bloc.h"

#include "gen_l10n/app_localizations.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/isolated_widget.h"

#include <QCoro/QCoroTimer>
#include <QLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include <chrono>

namespace lumeno {

using namespace std::chrono_literals;

// Puts a HomeShowApp state on screen as a wide or a narrow layout. showApp picks the page, and
// HomeShell keeps what the calls share: the layout mode, the list, the two panes and the
// navigating flag. A pick in the list goes to the controller as an event, and the state it
// publishes next opens the conversation. What the open chat reports comes back through chatAction,
// which clears the panes or the page and tells the controller. HomePanes supplies the builders for
// chat and info; they are set up on first use and can be replaced through the returned reference.
HomePanes &HomePanes::instance()
{
    static HomePanes panes = [] {
        HomePanes built;
        built.chat = [](const HomeShowApp &state, std::function<void(const QString &, const QString &)> onAction) {
            // The conversation's own copy: departments it adds for assignment rules stay in it.
            auto widgets = std::make_shared<QList<MWidget>>(state.widgets);
            return new ChatScreen(state.visitor, std::move(onAction), state.op, state.dark, std::move(widgets),
                                  state.helpQuestions, state.partnerWidgets);
        };
        built.info = [](const HomeShowApp &state) {
            return new ChatInfoScreen(false, state.dark, state.op.au, state.visitor);
        };
        return built;
    }();
    return panes;
}

// An unset builder gives a null pane, so callers have to check: showWide then adds nothing to its
// stack, and openNarrowChat returns before it takes the navigating flag.
QWidget *HomeScreen::buildChatPane(const HomeShowApp &state,
                                   std::function<void(const QString &, const QString &)> onAction)
{
    const auto &build = HomePanes::instance().chat;
    return build ? build(state, std::move(onAction)) : nullptr;
}

QWidget *HomeScreen::buildInfoPane(const HomeShowApp &state)
{
    const auto &build = HomePanes::instance().info;
    return build ? build(state) : nullptr;
}

// Replays the last HomeShowApp, so a resize that changes the layout can end at the refresh page.
// From the refresh, busy and failure pages a resize changes nothing.
void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides again on every change, as a build would.
    if (m_lastApp && (m_shown == Shown::Wide || m_shown == Shown::Narrow))
        showApp(*m_lastApp);
}

// The first layout shown claims layoutMode and later calls must match it. With "desk" set, a
// narrow width fits neither branch and the mode becomes "needToRefresh"; that value fits no width,
// so widening the window again still shows the refresh page until the mode is cleared.
void HomeScreen::showApp(const HomeShowApp &state)
{
    HomeShell &shell = HomeShell::instance();
    const bool wide = !narrowLayout;
    if (wide && (shell.layoutMode.isEmpty() || shell.layoutMode == u"desk")) {
        shell.layoutMode = QStringLiteral("desk");
        showWide(state);
    } else if (!wide && (shell.layoutMode.isEmpty() || shell.layoutMode == u"mobile")) {
        shell.layoutMode = QStringLiteral("mobile");
        showNarrow(state);
    } else {
        shell.layoutMode = QStringLiteral("needToRefresh");
        showPage(Shown::NeedRefresh);
    }
    // Comes last because the calls above may just have created the list that has to carry the
    // notice.
    applyNotice();
}

ConvScreen *HomeScreen::newConvScreen(const HomeShowApp &state, bool wide)
{
    ConvScreenArgs args;
    args.op = state.op;
    args.signedIn = state.signedIn;
    args.di = state.di;
    args.filter = m_filter;
    args.dark = state.dark;
    // The callbacks hold a guarded pointer, so one that fires after the screen is gone does
    // nothing.
    QPointer<HomeScreen> self(this);
    args.onDarkChanged = [self](bool dark) {
        if (self)
            self->darkChanged(dark);
    };
    args.onFilterChanged = [self](const QString &value) {
        if (!self)
            return;
        // Kept as well as sent, so that later loads, such as the one after the widget editor
        // closes, ask for the same filter.
        self->m_filter = value;
        self->add(HomeLoad{value});
    };
    args.partners = state.partners;
    // A wide pick goes through selectWide, which closes the shown conversation first; a narrow one
    // has no pane beside the list and is sent at once.
    if (wide)
        args.onSelect = [self](const QString &au, const QString &widgetAu) {
            if (self)
                self->selectWide(au, widgetAu);
        };
    else
        args.onSelect = [self](const QString &au, const QString &widgetAu) {
            if (self)
                self->add(HomeVisitorSelected{au, widgetAu});
        };
    args.homeStream = state.stream;
    args.openTab = state.mode;
    args.isCreator = state.isCreator;
    args.onCancelMove = [self] {
        if (self)
            self->add(HomeCancelMove{});
    };
    return new ConvScreen(std::move(args));
}

// The list is created once per shell, and the panes are replaced only when the visitor's au
// changes. A state without a visitor just brings the placeholders to the front.
void HomeScreen::showWide(const HomeShowApp &state)
{
    HomeShell &shell = HomeShell::instance();
    if (!shell.sharedConvScreen) {
        ConvScreen *list = newConvScreen(state, true);
        m_listColumn->layout()->addWidget(list);
        shell.sharedConvScreen = list;
    }
    // The pending pops run only when the panes are left: a resize or a reload
    // that shows the same conversation keeps a picture opened in it.
    if (state.visitor && (!shell.shownVisitorAu || *shell.shownVisitorAu != state.visitor->au)) {
        // Has to run before the new panes are stored, as the pops pending in the shell belong to
        // the old ones.
        shell.leavePanes();
        shell.shownVisitorAu = state.visitor->au;
        QPointer<HomeScreen> self(this);
        if (QWidget *chat = buildChatPane(state, [self](const QString &action, const QString &argument) {
                if (self)
                    self->chatAction(action, argument, true);
            })) {
            auto *pane = new IsolatedWidget(chat, m_middle);
            m_middle->addWidget(pane);
            shell.chatScreen = pane;
            shell.pendingChatPop = pane->getpopCall();
        }
        if (QWidget *info = buildInfoPane(state)) {
            auto *pane = new IsolatedWidget(info, m_right);
            m_right->addWidget(pane);
            shell.infoScreen = pane;
            shell.pendingInfoPop = pane->getpopCall();
        }
    }
    m_middle->setCurrentWidget(state.visitor && shell.chatScreen ? shell.chatScreen.data() : m_selectConversation);
    m_right->setCurrentWidget(state.visitor && shell.infoScreen ? shell.infoScreen.data() : m_rightEmpty);
    showPage(Shown::Wide);
}

void HomeScreen::showNarrow(const HomeShowApp &state)
{
    if (state.visitor) {
        QPointer<HomeScreen> self(this);
        // The flag is read when the timer fires, not when it is set: of two states with a visitor
        // in quick succession, the first takes the flag and the second finds it taken, so one chat
        // page opens.
        QTimer::singleShot(0, this, [self, state] {
            if (self && !HomeShell::instance().navigating)
                self->openNarrowChat(state);
        });
    }
    if (!m_narrowConv) {
        m_narrowConv = newConvScreen(state, false);
        m_narrowPage->layout()->addWidget(m_narrowConv);
    } else {
        // A new build of the same list keeps its view state and controller.
        m_narrowConv->setPartners(state.partners, state.isCreator);
        m_narrowConv->setOpenTab(state.mode);
    }
    showPage(Shown::Narrow);
}

// Takes the state by value because the coroutine outlives the lambda that starts it. The flag is
// taken only after the early return, which has no endNavigation to match it, and is held until
// push finishes and 300 ms longer.
QCoro::Task<> HomeScreen::openNarrowChat(HomeShowApp state)
{
    QPointer<HomeScreen> self(this);
    PageStack *stack = PageStack::of(this);
    QWidget *chat = buildChatPane(state, [self](const QString &action, const QString &argument) {
        if (self)
            self->chatAction(action, argument, false);
    });
    if (!chat || !stack)
        co_return;
    HomeShell::instance().navigating = true;
    // chatAction deletes the top page only if it carries this mark.
    chat->setProperty("lumenoChatPage", true);
    co_await stack->push(chat);
    co_await QCoro::sleepFor(300ms);
    HomeShell::instance().endNavigation();
}

void HomeScreen::leaveWideConversation()
{
    HomeShell::instance().leavePanes();
    m_middle->setCurrentWidget(m_selectConversation);
    m_right->setCurrentWidget(m_rightEmpty);
}

// The close goes first and the pick 100 ms later, so the controller drops the old conversation
// before it opens the new one. While a move is pending chatClosed ignores the close, and the pick
// completes the transfer.
QCoro::Task<> HomeScreen::selectWide(QString au, QString widgetAu)
{
    QPointer<HomeScreen> self(this);
    add(HomeOnChatClosed{});
    co_await QCoro::sleepFor(100ms);
    if (!self)
        co_return;
    add(HomeVisitorSelected{au, widgetAu});
}

QCoro::Task<> HomeScreen::chatAction(QString action, QString argument, bool wide)
{
    QPointer<HomeScreen> self(this);
    HomeShell &shell = HomeShell::instance();
    QPointer<PageStack> stack = PageStack::of(this);
    // Taken before the first wait, since by the time of the deletes below something else may be on
    // top.
    QPointer<QWidget> chatPage = stack ? stack->top() : nullptr;
    if (!wide)
        shell.navigating = true;
    // Whatever follows, the operator has left the conversation.
    if (wide && (action.isEmpty() || action == u"move" || action == u"noCharge"))
        leaveWideConversation();
    if (action.isEmpty()) {
        add(HomeOnChatClosed{});
    } else if (action == u"move") {
        add(HomeOnChatMoved{argument});
    } else if (action == u"noCharge") {
        co_await QCoro::sleepFor(300ms);
        if (!self)
            co_return;
        // The conversation closes as soon as the alert is up.
        auto alert = oneBtnDialog(this, pickText("پایان شارژ حساب", "No charge!"),
                                  pickText("شارژ مکالمه حساب شما به پایان رسیده است. برای استفاده از لومنو از بخش خرید و "
                                           "صورتحساب، حساب خود را شارژ نمائید. ",
                                           "The charge of the conversation is over. To use Lumeno, top up your account "
                                           "from the payment and billing section"),
                                  pickText("تائید", "OK"));
        add(HomeOnChatClosed{});
        if (!wide && stack && chatPage && chatPage->property("lumenoChatPage").toBool())
            chatPage->deleteLater();
        co_await std::move(alert);
    }
    // The wide layout never took the navigating flag, so it must not reach endNavigation.
    if (wide)
        co_return;
    // The chat page itself goes, whatever is on top of it.
    if (stack && chatPage && chatPage->property("lumenoChatPage").toBool())
        chatPage->deleteLater();
    co_await QCoro::sleepFor(300ms);
    shell.endNavigation();
}

QWidget *HomeScreen::middlePane() const
{
    return m_middle->currentWidget();
}

QWidget *HomeScreen::rightPane() const
{
    return m_right->currentWidget();
}

// Off the narrow page this is the shell's shared list, which may be null.
ConvScreen *HomeScreen::convScreen() const
{
    if (m_shown == Shown::Narrow)
        return m_narrowConv;
    return HomeShell::instance().sharedConvScreen;
}

}  // namespace lumeno
