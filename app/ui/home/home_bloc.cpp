#include "ui/home/home_bloc.h"

#include "data/box/box.h"
#include "data/box/box_error.h"
#include "data/json.h"
#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "socketio/socket_io_client.h"
#include "ui/utils/core/unread.h"
#include "data/channels.h"
#include "data/clock.h"
#include "server/http_client.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/ownership.h"

#include <QDebug>

#include <chrono>
#include <stdexcept>

namespace lumeno {

namespace {

// The server answered a request the session cannot do without with a refusal.
struct LoadRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

HomeLoadFailure classifyLoadFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LoadRefused &) {
        return HomeLoadFailure::Refused;
    } catch (const BoxLockedError &) {
        return HomeLoadFailure::BoxLocked;
    } catch (const BoxError &) {
        return HomeLoadFailure::Storage;
    } catch (...) {
        return HomeLoadFailure::Connection;
    }
}

namespace {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Not awaited by the load; a failure only reaches the log.
QCoro::Task<> keepQuickReplies(WidgetRepository &widgets, QString browser, QString widgetAu)
{
    try {
        co_await widgets.getQuickReplies(std::move(browser), std::move(widgetAu));
    } catch (const std::exception &e) {
        qDebug().noquote() << "mylog : quick replies not fetched:" << e.what();
    }
}

std::unique_ptr<platform::AudioPlayer> makePlayer(QObject *parent)
{
    const auto &factory = platform::services().audioPlayer1;
    return factory ? factory->create(parent) : nullptr;
}

}  // namespace

HomeBloc::HomeBloc(OperatorRepository &operators, WidgetRepository &widgets, VisitorRepository &visitors,
                   AppRepository &app, QObject *parent)
    : Bloc(HomeInitial{}, parent),
      m_operators(operators),
      m_widgets(widgets),
      m_visitors(visitors),
      m_app(app),
      m_stream(new HomeStream(this)),
      newMessagePlayer(makePlayer(nullptr)),
      visitorOnlinePlayer(makePlayer(nullptr)),
      conversationPlayer(makePlayer(nullptr))
{
    qDebug().noquote() << "mylog : HomeBloc created";
}

HomeBloc::~HomeBloc()
{
    close();
}

void HomeBloc::onClose()
{
    qDebug().noquote() << "mylog : HomeBloc closed";
    if (m_timer)
        m_timer->stop();
    if (m_downWatch)
        m_downWatch->stop();
    if (m_socket)
        m_socket->disconnect();
    if (m_stream)
        m_stream->close();
    for (auto *player : {newMessagePlayer.get(), visitorOnlinePlayer.get(), conversationPlayer.get()}) {
        if (player)
            player->stop();
    }
}

QCoro::Task<> HomeBloc::handle(HomeEvent event)
{
    if (auto *e = std::get_if<HomeLoad>(&event)) {
        co_await load(std::move(*e));
    } else if (auto *e = std::get_if<HomeVisitorSelected>(&event)) {
        co_await selectVisitor(std::move(*e));
    } else if (auto *e = std::get_if<HomeOnChatMoved>(&event)) {
        chatMoved(*e);
    } else if (std::holds_alternative<HomeCancelMove>(event)) {
        cancelMove();
    } else if (std::holds_alternative<HomeOnChatClosed>(event)) {
        chatClosed();
    } else if (auto *e = std::get_if<HomeDarkChanged>(&event)) {
        darkChanged(*e);
    } else if (std::holds_alternative<HomeMakeWidgetButtonClicked>(event)) {
        publish(HomeNewWidget{m_app.dark()});
    }
    // HomeOnNeedUpdate: nothing to do.
}

QCoro::Task<> HomeBloc::load(HomeLoad event)
{
    auto alive = this->alive();
    const QString retryFilter = event.filter;
    std::exception_ptr failure;
    try {
        co_await loadSession(std::move(event));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (!failure) {
        Q_EMIT reloaded();
        co_return;
    }
    // A load that cannot finish says so instead of leaving the busy indicator
    // up; once the console is on screen it stays there, with its list and chat.
    qWarning().noquote() << "mylog : the session could not be loaded:" << describe(failure);
    if (m_consoleShown) {
        // The load may have shown the session without the open conversation
        // first; it comes back as it was.
        const auto *shown = std::get_if<HomeShowApp>(&state());
        if (shown && !moveVisitor && shown->visitor != selectedVisitor)
            publishSession(selectedVisitor);
        Q_EMIT reloadFailed(classifyLoadFailure(failure), retryFilter);
    } else
        publish(HomeLoadFailed{classifyLoadFailure(failure), retryFilter});
}

QCoro::Task<> HomeBloc::loadSession(HomeLoad event)
{
    auto alive = this->alive();
    filter = event.filter;
    const std::optional<QString> au = m_operators.au();
    browserId = m_operators.broswerId();
    m_operators.serverTime(QStringLiteral("appStarted"), nowMillisText());
    if (!au || au->isEmpty()) {
        // A login without its operator cannot load anything: sign in again.
        co_await signOut(std::chrono::milliseconds(0));
        co_return;
    }

    std::optional<Operator> fetched = co_await m_operators.getOp(*au);
    if (!alive)
        co_return;
    if (!fetched) {
        // The stored login is no longer valid: back to the sign-in screen.
        co_await signOut(std::chrono::milliseconds(1000));
        co_return;
    }
    op = std::move(*fetched);
    m_operators.setFirstStep(op.firstStep);
    if (op.firstStep == QLatin1String("1")) {
        publish(HomeFirstStep{op.au});
        co_return;
    }

    std::optional<QList<Di>> memberships = co_await m_operators.getDi(op.au);
    if (!alive)
        co_return;
    // A refusal says nothing about his widgets: it fails the load, which
    // keeps a console already shown, rather than offering a first widget.
    if (!memberships)
        throw LoadRefused("the server refused the operator's widgets");
    if (memberships->isEmpty()) {
        publish(HomeNoWidgetError{});
        co_return;
    }
    di = std::move(*memberships);

    // Gathered apart and set at the end, so that two loads that interleave
    // cannot fill the lists twice.
    QList<Di> foundPartners;
    QList<HelpQustion> foundQuestions;
    QList<PartnerWidget> foundWidgets;
    for (const QString &widgetAu : getWidgetAuList(di)) {
        const QList<Di> members = co_await m_widgets.getDi(browserId, widgetAu);
        if (!alive)
            co_return;
        if (!members.isEmpty()) {
            const auto creator = std::find_if(members.cbegin(), members.cend(),
                                              [](const Di &m) { return m.grade == QLatin1String("creator"); });
            // A widget without a creator has no credit to show; its members still count.
            if (creator != members.cend()) {
                if (creator->opAu == op.au)
                    isCreator = true;
                const QString creatorAu = creator->opAu;
                std::optional<Invoice> remaning = co_await m_operators.getRemaning(creatorAu);
                if (!alive)
                    co_return;
                foundWidgets.append(PartnerWidget{widgetAu, creatorAu, std::move(remaning)});
            }
            for (const Di &member : members) {
                if (member.opAu != op.au)
                    foundPartners.append(member);
            }
        }
        const std::optional<QList<HelpCat>> categories = co_await m_widgets.getHelpCenter(widgetAu);
        if (!alive)
            co_return;
        if (categories) {
            for (const HelpCat &category : *categories) {
                for (HelpQustion question : category.questions) {
                    question.widgetAu = widgetAu;
                    foundQuestions.append(std::move(question));
                }
            }
        }
    }

    helpQuestions = std::move(foundQuestions);
    partnerWidgets = std::move(foundWidgets);

    if (widgets.isEmpty()) {
        const QList<Di> memberships = di;
        for (const Di &membership : memberships) {
            std::optional<MWidget> widget = co_await m_widgets.getWidget(browserId, membership.au);
            if (!alive)
                co_return;
            if (widget && std::none_of(widgets.cbegin(), widgets.cend(),
                                       [&](const MWidget &w) { return w.au == widget->au; }))
                widgets.append(std::move(*widget));
        }
    }

    QList<Di> unique;
    for (const Di &p : std::as_const(foundPartners)) {
        if (std::none_of(unique.cbegin(), unique.cend(), [&](const Di &u) { return u.opAu == p.opAu; }))
            unique.append(p);
    }
    partners = std::move(unique);

    initViListBox([this] { return m_widgets.getVisitorsBox(); });
    publishSession(nullptr);

    const std::optional<QList<VisitorPtr>> visitors = co_await refreshVisitors();
    if (!alive)
        co_return;
    if (visitors) {
        for (const VisitorPtr &v : *visitors)
            v->unread = checkLastVisit(m_visitors, *v, op.au);
    }
    publishSession(selectedVisitor);

    for (const Di &membership : std::as_const(di))
        keepQuickReplies(m_widgets, browserId, membership.au);

    // Tested and set without a wait between: two loads may interleave.
    if (!m_sessionStarted) {
        m_sessionStarted = true;
        connect();
        loop();
    }
}

void HomeBloc::publishSession(VisitorPtr visitor, const QString &mode, const QString &moveWidgetAu)
{
    HomeShowApp state;
    state.op = op;
    state.signedIn = m_signedIn;
    state.di = di;
    state.visitor = std::move(visitor);
    state.stream = m_stream;
    state.partners = partners;
    state.mode = mode;
    state.moveWidgetAu = moveWidgetAu;
    state.dark = m_app.dark();
    state.widgets = widgets;
    state.helpQuestions = helpQuestions;
    state.partnerWidgets = partnerWidgets;
    state.isCreator = isCreator;
    m_consoleShown = true;
    publish(std::move(state));
}

void HomeBloc::pushControl(const char *control)
{
    if (m_stream)
        m_stream->add(HomeStreamItem{HomeStreamEntry{{QStringLiteral("au"), QString::fromLatin1(control)}}});
}

const Di *HomeBloc::partner(const QString &operatorAu) const
{
    for (const Di &p : partners) {
        if (p.opAu == operatorAu)
            return &p;
    }
    return nullptr;
}

QCoro::Task<> HomeBloc::selectVisitor(HomeVisitorSelected event)
{
    auto alive = this->alive();
    m_operators.typingTime(QStringLiteral("typing"), QStringLiteral("0"));

    if (moveVisitor && partner(event.au)) {
        const VisitorPtr moving = moveVisitor;
        const QString activeOp = putChatOnOp(moveTeamCode.value_or(QString()), moving->activeOp, event.au);
        bool moved = false;
        try {
            moved = bool(co_await m_visitors.setActiveOp(moving, activeOp));
        } catch (const std::exception &e) {
            // The list must leave move mode whatever happened to the request.
            qWarning().noquote() << "mylog : the transfer was not sent:" << e.what();
        }
        if (!alive)
            co_return;
        pushControl(kMoveModeCanceled);
        moveVisitor = nullptr;
        moveTeamCode.reset();
        if (!moved)
            Q_EMIT transferFailed(pickText(QStringLiteral("گفتگو منتقل نشد. لطفاً دوباره تلاش کنید."),
                                           QStringLiteral("The conversation was not transferred. Please try again.")));
        co_return;
    }

    selectedVisitor = m_widgets.getVisitor(event.au);
    if (partner(event.au)) {
        const std::optional<Operator> other = co_await m_operators.getOp(event.au);
        if (!alive || !other)
            co_return;
        const QString nan = QStringLiteral("NaN");
        auto pseudo = std::make_shared<Visitor>();
        pseudo->id = QStringLiteral("operator");
        pseudo->au = channelIdMaker2(event.au, op.au);
        pseudo->widgetAu = QStringLiteral("operatorsChat");
        pseudo->name = other->name;
        pseudo->mail = other->mail;
        pseudo->descr = QStringLiteral("Nan");
        pseudo->tags = QStringLiteral("[]");
        pseudo->phone = nan;
        pseudo->ip = nan;
        pseudo->os = nan;
        pseudo->browser = nan;
        pseudo->activeOp = nan;
        pseudo->lastMessageTs = nan;
        pseudo->lastMessage = nan;
        pseudo->lastAction = nan;
        pseudo->isTypingVal = nan;
        pseudo->isTyping = false;
        pseudo->pageInfo = std::nullopt;
        pseudo->unread = true;
        selectedVisitor = std::move(pseudo);
    } else if (!selectedVisitor) {
        VisitorPtr fetched = co_await m_widgets.getVisitorFromServer(browserId, event.au, event.widgetAu);
        if (!alive)
            co_return;
        if (fetched)
            m_widgets.getVisitorsBox()->add(fetched);
        selectedVisitor = std::move(fetched);
    }
    publishSession(selectedVisitor);
}

void HomeBloc::chatMoved(const HomeOnChatMoved &event)
{
    // Nothing open, nothing to transfer.
    if (!selectedVisitor)
        return;
    moveVisitor = selectedVisitor;
    moveTeamCode = event.teamCode;
    selectedVisitor = nullptr;
    pushControl(kMoveMode);
    publishSession(nullptr, QStringLiteral("partners"), moveVisitor->widgetAu);
}

void HomeBloc::cancelMove()
{
    moveVisitor = nullptr;
    moveTeamCode.reset();
    selectedVisitor = nullptr;
    pushControl(kMoveModeCanceled);
}

void HomeBloc::chatClosed()
{
    if (moveVisitor)
        return;
    pushControl(kClosedNow);
    selectedVisitor = nullptr;
    publishSession(nullptr);
}

void HomeBloc::darkChanged(const HomeDarkChanged &event)
{
    m_app.dark(event.dark);
    publishSession(selectedVisitor);
}

bool HomeBloc::checkOnlineIdsIsChanged() const
{
    if (m_onlineList.size() != lastPushedList.size())
        return true;
    for (qsizetype i = 0; i < m_onlineList.size(); ++i) {
        if (entryValue(m_onlineList.at(i), QStringLiteral("au")) != entryValue(lastPushedList.at(i), QStringLiteral("au")))
            return true;
    }
    return false;
}

void HomeBloc::pushOnlineList()
{
    if (!m_stream || m_stream->isClosed() || !checkOnlineIdsIsChanged())
        return;
    lastPushedList = m_onlineList;
    m_stream->add(m_onlineList);
}

void HomeBloc::sortOnlineList()
{
    std::stable_sort(m_onlineList.begin(), m_onlineList.end(), [](const HomeStreamEntry &a, const HomeStreamEntry &b) {
        return entryValue(a, QStringLiteral("au")) < entryValue(b, QStringLiteral("au"));
    });
}

}  // namespace lumeno
