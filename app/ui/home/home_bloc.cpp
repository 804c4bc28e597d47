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
        co_await transferTo(event.au);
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
