#pragma once

#include "data/help_center.h"
#include "data/message_stream.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "socketio/socket_io_client.h"
#include "ui/home/home_events.h"
#include "ui/home/home_states.h"
#include "ui/utils/core/home_stream.h"
#include "ui/utils/core/bloc.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace lumeno {

class AppRepository;
class OperatorRepository;
class VisitorRepository;
class WidgetRepository;

namespace platform {
class AudioPlayer;
}

// Why a load failed, from what it threw.
HomeLoadFailure classifyLoadFailure(const std::exception_ptr &error);

// The controller of the home screen and the hub of a signed-in session: the
// one object the screen talks to. Its parts, each in a file of its own beside
// this one: the session load, sign-out, the open conversation, transfers, the
// socket, the socket's records, catch-up and presence. The socket and the
// 2-second presence tick are started once, by the first load that completes,
// and ended by close().
class HomeBloc : public Bloc<HomeEvent, HomeState> {
    Q_OBJECT
public:
    HomeBloc(OperatorRepository &operators, WidgetRepository &widgets, VisitorRepository &visitors,
             AppRepository &app, QObject *parent = nullptr);
    ~HomeBloc() override;

    // Applies one real-time record (home_socket_records.cpp). The time test
    // runs before the first wait, so records are accepted in the order they arrive.
    QCoro::Task<> onStram(MStream record);

    // The presence list: entries "t", "au", "lat", sorted by au.
    const QList<HomeStreamEntry> &onlineList() const { return m_onlineList; }
    // The rooms the socket joins on every connection; empty before connect.
    const QStringList &rooms() const { return m_rooms; }
    sio::SocketIoClient *socket() const { return m_socket; }
    bool presenceRunning() const { return m_timer && m_timer->isActive(); }
    qint64 lastStreamTime() const { return m_lastStreamTime; }
    HomeStream *homeStream() const { return m_stream; }

    // What restarts the application after a refused login; tests record it.
    static std::function<void()> &restarter();

Q_SIGNALS:
    // The server refused a transfer, or it could not be sent: the list has
    // left move mode, the conversation stays where it was. The text is the
    // operator's, in his language.
    void transferFailed(const QString &message);
    // A load failed after the console was shown: what is on screen stays.
    void reloadFailed(lumeno::HomeLoadFailure failure, const QString &filter);
    // A load completed.
    void reloaded();
    // The socket has been down for longer than its ping time-out (true), or
    // is back after such a gap (false; the session is then reloaded once).
    void reconnectingChanged(bool reconnecting);
    // A presence tick has decided what to share and whom to expire.
    void presenceTicked();

protected:
    QCoro::Task<> handle(HomeEvent event) override;
    void onClose() override;

private:
    // home_bloc.cpp: events in, the session out.
    void publishSession(VisitorPtr visitor, const QString &mode = QStringLiteral("normal"),
                        const QString &moveWidgetAu = {});
    void pushControl(const char *control);
    const Di *partner(const QString &operatorAu) const;
    void darkChanged(const HomeDarkChanged &event);

    // home_session_load.cpp
    QCoro::Task<> load(HomeLoad event);
    QCoro::Task<> loadSession(HomeLoad event);

    // home_sign_out.cpp
    QCoro::Task<> signOut(std::chrono::milliseconds delay);

    // home_open_conversation.cpp
    QCoro::Task<> selectVisitor(HomeVisitorSelected event);
    void chatClosed();

    // home_transfers.cpp
    QCoro::Task<> transferTo(QString partnerAu);
    void chatMoved(const HomeOnChatMoved &event);
    void cancelMove();

    // home_socket.cpp: the socket, its rooms and handlers (once per controller).
    void connect();
    void onSocketMessage(const sio::EventArgs &args);
    void drainIncoming();
    // The front event, too long to read on the event loop, read on a reader
    // thread; the events behind it wait for it.
    QCoro::Task<> readFrontAside();

    // home_socket_records.cpp: what each kind of record does.
    QCoro::Task<> onMessageRecord(MStream record);
    QCoro::Task<> onOnlineRecord(MStream record);
    QCoro::Task<> onVisitorChanged(MStream record);
    QCoro::Task<> onToAllMessage();
    void playSound(platform::AudioPlayer *player, int sound);

    // home_catch_up.cpp
    // The session's heads again: the whole session when no conversation is
    // open, its conversations otherwise. One at a time; one asked meanwhile
    // runs once more after it.
    QCoro::Task<> reloadHeads();
    QCoro::Task<> reloadHeadsOnce();
    // Every reconnection: the heads, and the open conversation's messages.
    QCoro::Task<> catchUp();
    // The conversations from the server into the visitors box; a record
    // applied while they were on their way is not undone by them.
    QCoro::Task<std::optional<QList<VisitorPtr>>> refreshVisitors();
    // A head a record changed while the conversations are on their way.
    void noteHeadFromRecord(const Visitor &head);

    // home_presence.cpp: the presence tick (once per controller) and the list.
    void loop();
    QCoro::Task<> tick();
    json::Json presencePayload() const;
    // The presence list: at most one entry per au, "lat" renewed by each
    // presence record and expired by the tick.
    bool isListedOnline(const QString &au) const;
    void listOnline(const char *kind, const QString &au);
    void renewOnline(const QString &au);
    bool checkOnlineIdsIsChanged() const;
    void pushOnlineList();
    void sortOnlineList();

    // The session as the load found it; every part reads it.
    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    VisitorRepository &m_visitors;
    AppRepository &m_app;
    // The signed-in operator: one object for every holder, so that a change
    // of his settings is what the session plays and what the next save sends.
    const std::shared_ptr<Operator> m_signedIn = std::make_shared<Operator>();
    Operator &op = *m_signedIn;
    QList<Di> di;
    QString browserId;
    QString filter = QStringLiteral("All");
    VisitorPtr selectedVisitor;
    QList<Di> partners;
    QList<HelpQustion> helpQuestions;
    QList<MWidget> widgets;
    QList<PartnerWidget> partnerWidgets;
    bool isCreator = false;
    QPointer<HomeStream> m_stream;
    bool m_sessionStarted = false;  // the socket and the timer, once
    bool m_consoleShown = false;    // a session was published: later failures keep it

    // Transfers.
    VisitorPtr moveVisitor;
    std::optional<QString> moveTeamCode;

    // The socket.
    QPointer<sio::SocketIoClient> m_socket;
    QStringList m_rooms;
    std::deque<sio::EventArgs> m_incoming;  // socket events not yet applied, in arrival order
    bool m_drainQueued = false;
    bool m_readingAside = false;  // the front event is being read on a reader thread
    QPointer<QTimer> m_downWatch;   // the socket down for longer than its ping time-out
    bool m_reconnecting = false;
    bool m_everConnected = false;
    bool m_linkWentDown = false;    // since the last connection: records may be missing

    // The socket's records.
    qint64 m_lastStreamTime = 0;
    QString fetchingVisitorAu;
    std::unique_ptr<platform::AudioPlayer> newMessagePlayer;
    std::unique_ptr<platform::AudioPlayer> visitorOnlinePlayer;
    std::unique_ptr<platform::AudioPlayer> conversationPlayer;

    // Catch-up.
    bool m_reloadingHeads = false;
    bool m_reloadHeadsAgain = false;
    // Last messages that records brought while the conversations were on their way.
    struct HeadNote {
        OptText lastMessageTs;
        OptText lastMessage;
        QString lastAction;
    };
    int m_visitorsInFlight = 0;
    QHash<QString, HeadNote> m_headNotes;

    // Presence.
    qint64 imOnlineLastSendTime = 0;
    QList<HomeStreamEntry> m_onlineList;
    QList<HomeStreamEntry> lastPushedList;
    QPointer<QTimer> m_timer;
};

}  // namespace lumeno
