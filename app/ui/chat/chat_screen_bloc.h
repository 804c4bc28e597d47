#pragma once

#include "data/automation.h"
#include "data/json.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/chat/chat_conversation_end.h"
#include "ui/chat/chat_departments.h"
#include "ui/chat/chat_message_box.h"
#include "ui/chat/chat_screen_events.h"
#include "ui/chat/chat_screen_states.h"
#include "ui/chat/chat_sending.h"
#include "ui/utils/core/bloc.h"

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
// operator: the one object its screen talks to. It opens the conversation and
// publishes it; its parts hold the rest: the messages (ChatMessageBox), the
// departments (ChatDepartments), sending (ChatSending) and closing or blocking
// (ChatConversationEnd). At most one is live in the process; a new
// conversation's load closes the previous one.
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
    const QList<Team> &teams() const { return m_departments.teams(); }
    bool opChat() const { return m_opChat; }
    // A pending copy whose send was refused or failed: drawn as not sent.
    bool isNotSent(const Message &message) const;

    // The strip's bot-response suggestions. Nothing in the console offers
    // any yet; the list stays empty unless set here.
    void setBotResponses(QList<BotResponse> responses) { m_sending.setBotResponses(std::move(responses)); }
    const QList<BotResponse> &botResponses() const { return m_sending.botResponses(); }

protected:
    QCoro::Task<> handle(ChatScreenEvent event) override;
    void onClose() override;

private:
    friend class ChatConversationEnd;
    friend class ChatDepartments;
    friend class ChatMessageBox;
    friend class ChatSending;

    struct Publish {
        bool focusInput = false;
        bool omitBotResponse = false;
        bool omitNamed = false;  // setResponse and botResponse left out
    };

    QCoro::Task<> dispatch(ChatScreenEvent event);
    QCoro::Task<> load(ChatScreenLoad event);
    void reload();
    void closeScreen();

    void publishMessages() { publishMessages(Publish{}); }
    void publishMessages(Publish how);
    // The box read again, its departments marked, and published.
    void showMessages();
    qint64 readMillis(const QString &key) const;
    // The conversation's widget in the shared list, looked up each time so
    // the screen may change the list.
    MWidget *widget() const;
    QString teamCode() const { return m_departments.code(); }
    void followQuickReplies();
    // An operator chat's head is stored by its first save.
    void saveVisitor();
    void followStoredVisitor();
    // What may be logged of a conversation: never the operator's au.
    QString loggable(const QString &au) const;
    QString jobTag() const;

    OperatorRepository &m_operatorRepository;
    WidgetRepository &m_widgetRepository;
    VisitorRepository &m_visitorRepository;
    std::shared_ptr<QList<MWidget>> m_widgets;

    // The open conversation, shared by the parts.
    VisitorPtr m_visitor;
    Operator m_operator;
    QString m_channel;
    bool m_opChat = false;
    bool m_hasWidget = false;  // none in an operator chat
    QList<Di> m_wiOperators;
    std::optional<QList<MDialog>> m_dialogFlow;
    // The widget's quick-reply box: the composer follows its changes.
    std::shared_ptr<Box> m_quickReplyBox;
    std::optional<int> m_quickReplyListenable;
    bool m_quickRepliesQueued = false;

    ChatMessageBox m_messages{*this};
    ChatDepartments m_departments{*this};
    ChatSending m_sending{*this};
    ChatConversationEnd m_end{*this};
};

}  // namespace lumeno
