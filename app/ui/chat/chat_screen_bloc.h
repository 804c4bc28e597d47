#pragma once

#include "data/automation.h"
#include "data/json.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/chat/chat_screen_events.h"
#include "ui/chat/chat_screen_states.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/core/editor_generation.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace lumeno {

class Box;
class OperatorRepository;
class VisitorRepository;
class WidgetRepository;

// The controller of one open conversation, with a visitor or with a fellow
// operator: its message box, its departments and which of them hold visitor
// messages not looked at, and every action of the chat. At most one is live
// in the process; a new conversation's load closes the previous one.
class ChatScreenBloc : public Bloc<ChatScreenEvent, ChatScreenState> {
    Q_OBJECT
public:
    // `widgets` is the screen's list, shared: the pseudo-departments of
    // assignment rules are added to its widget so the department chips show them.
    ChatScreenBloc(OperatorRepository &operatorRepository, WidgetRepository &widgetRepository,
                   VisitorRepository &visitorRepository, std::shared_ptr<QList<MWidget>> widgets,
                   QObject *parent = nullptr);
    ~ChatScreenBloc() override;

    // The live chat controller, or null.
    static ChatScreenBloc *live();

    const std::shared_ptr<QList<MWidget>> &widgets() const { return m_widgets; }
    const QList<Team> &teams() const { return m_teams; }
    bool opChat() const { return m_opChat; }
    // A pending copy whose send was refused or failed: drawn as not sent.
    bool isNotSent(const Message &message) const;

    // The strip's bot-response suggestions. Nothing in the console offers
    // any yet; the list stays empty unless set here.
    void setBotResponses(QList<BotResponse> responses) { m_botResponses = std::move(responses); }
    const QList<BotResponse> &botResponses() const { return m_botResponses; }

    // A message as this conversation sends it.
    struct Outgoing {
        MessagePtr message;
        QString chone;
        QString chtwo;
        QString client;
        QString wiau;
        json::Json mail;
    };

protected:
    QCoro::Task<> handle(ChatScreenEvent event) override;
    void onClose() override;

private:
    enum class MarkFor { Load, NewMessage, TeamChange };
    struct Publish {
        bool focusInput = false;
        bool omitBotResponse = false;
        bool omitNamed = false;  // setResponse and botResponse left out
    };

    QCoro::Task<> dispatch(ChatScreenEvent event);
    QCoro::Task<> load(ChatScreenLoad event);
    void reload();
    QCoro::Task<> newMessage();
    QCoro::Task<> catchUp();
    void changeTeam(const Team &team);
    void closeScreen();
    // `after`, when given, goes 2 s after the server took `message`.
    QCoro::Task<> sendMessage(MessagePtr message, MessagePtr after = {});
    Outgoing addressed(MessagePtr message) const;
    // The edit or reply strip goes with a message about to be sent: true
    // when the message becomes the edit.
    bool takeStrip(Message &message);
    // How the refused-save alert names a message once its conversation is gone.
    QString sentWhat(const QString &type) const;
    // What this conversation does with a message's answer.
    QCoro::Task<> answered(bool edit, quint64 strip, UploadEnd end, MessagePtr answer);
    QCoro::Task<> sendUpload(QByteArray file, QString name, qint64 size, bool voice);
    QCoro::Task<> closeConversation(bool allTeams);
    QCoro::Task<> blockConversation();
    // Closes the screen when the server did it; otherwise says it did not.
    QCoro::Task<> endConversation(QCoro::Task<bool> request, ChatScreenActionRefused::Action action);
    void closeSide(bool noCharge);
    QCoro::Task<> botResponseClicked(MDialog dialog);

    void publishMessages() { publishMessages(Publish{}); }
    void publishMessages(Publish how);
    void markTeams(MarkFor why);
    qint64 readMillis(const QString &key) const;
    QString teamStampKey(const QString &teamCode) const;
    // The conversation's widget in the shared list, looked up each time so
    // the screen may change the list.
    MWidget *widget() const;
    QString teamCode() const { return m_team ? m_team->code : QString(); }
    void openChannelBox();
    void closeChannelBox();
    void followQuickReplies();
    // One re-read for a burst of changes.
    void scheduleNewMessage();
    void updateVisitorFrom(const Message &answer);
    // An operator chat's head is stored by its first save.
    void saveVisitor();
    void followStoredVisitor();
    QCoro::Task<> closeSideLater(int ms);
    // What may be logged of a conversation: never the operator's au.
    QString loggable(const QString &au) const;
    QString jobTag() const;

    OperatorRepository &m_operatorRepository;
    WidgetRepository &m_widgetRepository;
    VisitorRepository &m_visitorRepository;
    std::shared_ptr<QList<MWidget>> m_widgets;

    VisitorPtr m_visitor;
    Operator m_operator;
    qint64 m_appStartedTime = 0;
    QString m_channel;
    std::shared_ptr<Box> m_channelBox;
    std::optional<int> m_boxListenable;
    // The widget's quick-reply box: the composer follows its changes.
    std::shared_ptr<Box> m_quickReplyBox;
    std::optional<int> m_quickReplyListenable;
    bool m_quickRepliesQueued = false;
    QList<Di> m_wiOperators;
    std::optional<QList<MDialog>> m_dialogFlow;
    bool m_hasWidget = false;  // none in an operator chat
    QList<Team> m_teams;
    std::optional<Team> m_team;
    QMap<QString, bool> m_teamSeen;
    MessagePtr m_replyOn;
    bool m_replyMode = false;
    bool m_editMode = false;
    bool m_uploading = false;
    bool m_opChat = false;
    bool m_sideClosed = false;
    // The edit or reply strip: a late answer closes only the one it was sent from.
    EditorGeneration m_strip;
    QList<BotResponse> m_botResponses;

    bool m_newMessageQueued = false;
    // One catch-up at a time; one asked meanwhile reads once more after it.
    bool m_catchingUp = false;
    bool m_catchUpAgain = false;
    // A reconnection came while the load was reading: its read may have begun
    // before the link was back, so the load's end catches up.
    bool m_catchUpAfterLoad = false;
    // What the conversation looked like at the last "all seen" stamp; the
    // stamp's own save wakes the visitors box, and must not stamp again.
    QString m_seenSignature;
};

}  // namespace lumeno
