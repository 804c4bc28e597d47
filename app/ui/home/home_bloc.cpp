// The controller itself: what it owns and closes, which part each event goes
// to, and the session state it publishes.
#include "ui/home/home_bloc.h"

#include "data/repository/app_repository.h"
#include "platform/services.h"

#include <QDebug>

namespace lumeno {

namespace {

// Returns null when the platform registers no audio factory, so users of the players test them
// first.
std::unique_ptr<platform::AudioPlayer> makePlayer(QObject *parent)
{
    const auto &factory = platform::services().audioPlayer1;
    return factory ? factory->create(parent) : nullptr;
}

}  // namespace

// Starts neither the socket nor the presence timer; those wait for a completed load. The players
// get no QObject parent because the unique_ptr members own them.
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

// Closes here while the members and the onClose override still exist; from the base destructor a
// virtual call would no longer reach this class.
HomeBloc::~HomeBloc()
{
    close();
}

void HomeBloc::onClose()
{
    qDebug().noquote() << "mylog : HomeBloc closed";
    // The timer, the watch and the socket are null if the controller closes before a session has
    // started.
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

// The event is taken by value, so the coroutine frame keeps it alive across waits. Only loading
// and selecting a visitor can suspend; the other branches finish at once.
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

// The visitor goes into the published state only; selectedVisitor is left for the caller to set.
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

// The pointer leads into partners, so it must not be kept across a wait or a change of that list.
// The first match wins, and null means no such partner.
const Di *HomeBloc::partner(const QString &operatorAu) const
{
    for (const Di &p : partners) {
        if (p.opAu == operatorAu)
            return &p;
    }
    return nullptr;
}

void HomeBloc::darkChanged(const HomeDarkChanged &event)
{
    // Stored first, because publishSession reads the dark setting back from m_app.
    m_app.dark(event.dark);
    publishSession(selectedVisitor);
}

}  // namespace lumeno
