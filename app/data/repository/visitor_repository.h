#pragma once

#include "data/source/sp_data_sources.h"
#include "data/source/visitor_remote_data_source.h"
#include "data/source/visitore_hive_data_source.h"
#include "server/http_client.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>

namespace lumeno {

class Box;
class BoxStore;

// The time of a message that the server has not confirmed yet: later than
// any real one, so it sorts last.
inline constexpr char kPendingTime[] = "3023-06-04 10:03:00";
inline constexpr char kPendingIdPrefix[] = "sending";

inline bool isPendingCopy(const Message &message)
{
    return message.id.startsWith(QLatin1String(kPendingIdPrefix));
}

// Visitors, conversations and their messages: the server operations, with
// the local change each one makes to the boxes and the preferences.
// Process-wide, created on first use; reads the installation id itself.
class VisitorRepository {
public:
    static VisitorRepository &instance();

    VisitoreRemoteDataSource &remote() { return m_remote; }
    VisitoreHiveDataSource &hive() { return m_hive; }
    VisitoreSpDataSource &sp() { return m_sp; }

    QString broswerId() { return m_operatorSp.broswerId(); }
    QString data(const QString &key, std::optional<QString> value = std::nullopt)
    {
        return m_sp.data(key, std::move(value));
    }
    void setLastVisitorChecked(const QString &visitorAu, const QString &operatorAu)
    {
        m_sp.setLastVisitorChecked(visitorAu, operatorAu);
    }
    QString getLastVisitorChecked(const QString &visitorAu, const QString &operatorAu)
    {
        return m_sp.getLastVisitorChecked(visitorAu, operatorAu);
    }
    std::optional<qint64> lastVisitorCheckedMillis(const QString &visitorAu, const QString &operatorAu)
    {
        return m_sp.lastVisitorCheckedMillis(visitorAu, operatorAu);
    }

    // Sends a message. A text message shows at once as a pending copy in its
    // channel's box (this very object, id "sending" + id, the pending time)
    // and becomes the server's message when the server takes it. Answers:
    // the confirmed message for a text; the server's for the other kinds
    // (null when refused); the
    // no-charge message when the credit is used up, its copy then removed.
    // A refused text answers its copy, which stays pending in the box; a
    // failed one throws after the copy was stored, and it stays too. A
    // pending copy given again keeps its id and its one entry.
    // Throws before posting when the sender, or a text's channel, is missing.
    QCoro::Task<MessagePtr> sendMessage(MessagePtr message, QString chone, QString chtwo, QString client,
                                        QString wiau, json::Json mail);
    // A pending copy that no send is carrying: its send was refused or
    // failed, here or before the program last stopped. A send whose answer
    // was lost is not counted until the conversation was read back.
    bool isNotSent(const Message &message) const;
    // Stores what the server has after the channel's watermark, advancing it
    // message by message; then answers the channel's box with its edit log
    // applied, whatever the server said. After a socket gap, or with a send
    // whose answer was lost, it asks from a second before the watermark (times
    // are whole seconds) and settles those sends: the server's messages from
    // the same sender with the same text, from the send's time on, confirm
    // the oldest such copies; the rest are not sent, unless their answer was
    // lost only after the read began.
    QCoro::Task<std::shared_ptr<Box>> updateMessagesBox(QString chone, QString chtwo, QString channel, QString wiau);

    // The socket went down: records may be missed from now on, and what a
    // channel holds is not known to be whole until it is read again.
    void linkDown();
    void linkUp();
    // Read since the socket last came back, and no send of it in doubt.
    bool isCaughtUp(const QString &channel) const;
    // A message that came over the socket, into its channel's box.
    MessagePtr internalSendMessage(const MessagePtr &message);
    std::shared_ptr<Box> getMessageBox(const QString &channel);

    QCoro::Task<QString> getVisitorRate(QString browser, QString wiau, QString opau, QString viau);
    // The server's record; the first stored entry of its au takes its
    // active-op and name (a failure there is only logged).
    QCoro::Task<VisitorPtr> setActiveOp(VisitorPtr visitor, QString op);
    // The server's record; the last stored entry of the au takes its details.
    QCoro::Task<VisitorPtr> setVisitorData(QString name, QString au, QString wiau, QString phone, QString mail,
                                           QString desc);
    // Sends the visitor's tags as they stand and saves the visitor.
    QCoro::Task<std::optional<QStringList>> setTags(VisitorPtr visitor);
    QCoro::Task<std::optional<QList<VisitorPtr>>> getVisits(QStringList widgets);
    QCoro::Task<bool> blockVisitor(VisitorPtr visitor);
    // True when the server closed it: the visitor then holds the server's
    // ownership fields and is saved. False when it refused.
    QCoro::Task<bool> closeConversation(VisitorPtr visitor, QString department);
    QCoro::Task<bool> closeGroupOfConversation(QList<std::pair<QString, QString>> conversations,
                                               QStringList widgets);
    QCoro::Task<bool> sendToAll(QString im, QString wi, QString vc, QString hd, QString hc);

private:
    VisitorRepository();
    BoxStore &store() const;
    // Takes every pending entry of that id out of the channel's box, also
    // when the box was closed and opened again meanwhile.
    void dropPending(const QString &channel, const QString &pendingId);
    // Turns the pending copy into the server's message.
    void confirm(const MessagePtr &copy, const MessagePtr &server, const QString &channel,
                 const QString &pendingId);

    // A text send whose answer was lost: it may or may not be on the server.
    struct Unsettled {
        QString channel;
        QString floor;           // the newest server time the channel held when it was sent
        bool readBack = false;   // a read since found it missing: drawn as not sent
        quint64 order = 0;       // when it came into doubt: a read begun before then cannot tell
    };
    // Confirms the copies in doubt that `fetched` holds, oldest first.
    bool settle(const QString &channel, const MessagePtr &fetched);
    QString newestHeld(const QString &channel) const;

    std::unique_ptr<HttpClient> m_client;
    VisitoreRemoteDataSource m_remote;
    VisitoreHiveDataSource m_hive;
    VisitoreSpDataSource m_sp;
    OperatorSpDataSource m_operatorSp;
    QSet<QString> m_sending;  // pending ids whose send is under way
    QHash<QString, Unsettled> m_unsettled;  // by pending id, in the order sent
    QList<QString> m_unsettledOrder;
    quint64 m_unsettledSoFar = 0;  // sends that came into doubt so far
    bool m_linkUp = true;
    int m_linkGaps = 0;                 // socket gaps so far
    QHash<QString, int> m_readAfterGap;  // channel -> the gap count its last read started after
};

}  // namespace lumeno
