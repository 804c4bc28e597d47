#pragma once

#include "data/json.h"
#include "data/message.h"
#include "data/visitor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace lumeno {

class HttpClient;

// The answer of sending when the account's conversation credit is used up:
// every field is "noCharge".
MessagePtr noChargeMessage();
bool isNoCharge(const MessagePtr &message);

// The ownership fields the server gives back after closing a conversation.
struct ClosedConversation {
    QString activeOp;
    QString lastAction;
    std::optional<QString> lastMessageTs;
};

// The server operations on visitors, conversations and their messages. Each
// takes the installation id first and sends the keys in the server's order;
// a refusal gives the operation's failure answer, every other fault throws.
class VisitoreRemoteDataSource {
public:
    explicit VisitoreRemoteDataSource(HttpClient &client) : m_client(client) {}

    // The server's stored message, the no-charge message, or null.
    QCoro::Task<MessagePtr> sendMessage(QString browser, MessagePtr message, QString chone, QString chtwo,
                                        QString client, QString wiau, json::Json mail);
    // The messages after the watermark, in the server's order, or none.
    QCoro::Task<std::optional<QList<MessagePtr>>> getMessages(QString browser, QString chone, QString chtwo,
                                                             QString after);

    // The rating as a text; "0" when refused.
    QCoro::Task<QString> getVisitorRate(QString browser, QString wiau, QString opau, QString viau);
    QCoro::Task<VisitorPtr> setActiveOp(QString browser, QString viAu, QString op, QString wiAu);
    QCoro::Task<VisitorPtr> setVisitorData(QString browser, QString name, QString au, QString wiau, QString phone,
                                           QString mail, QString desc);
    // The server's tags of the visitor.
    QCoro::Task<std::optional<QStringList>> setTags(QString browser, QString au, QString tags, QString wiau);
    QCoro::Task<std::optional<QList<VisitorPtr>>> getVisits(QString browser, QStringList widgets);
    QCoro::Task<bool> blockVisitor(QString browser, QString viAu, QString wiAu);
    QCoro::Task<std::optional<ClosedConversation>> closeConversation(QString browser, QString viAu, QString widget,
                                                                     QString department);
    // `conversations` holds one (widget au, visitor au) pair per conversation.
    QCoro::Task<bool> closeGroupOfConversation(QString browser, QList<std::pair<QString, QString>> conversations,
                                               QStringList widgets);
    QCoro::Task<bool> sendToAll(QString browser, QString im, QString wi, QString vc, QString hd, QString hc);

private:
    HttpClient &m_client;
};

}  // namespace lumeno
