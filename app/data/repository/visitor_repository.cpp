#include "data/repository/visitor_repository.h"

#include "data/box/box_error.h"
#include "data/box/box_store.h"

#include <QDebug>

#include <stdexcept>

namespace lumeno {

namespace {

// Every kind but these shows a pending copy while it is sent.
bool isTextMessage(const QString &type)
{
    static const QStringList others{QStringLiteral("DELETE"), QStringLiteral("EDIT"),    QStringLiteral("VOICE"),
                                    QStringLiteral("FILE"),   QStringLiteral("article"), QStringLiteral("fields")};
    return !others.contains(type);
}

bool hasText(const std::optional<OptText> &channel)
{
    return channel && *channel && !(*channel)->isEmpty();
}

// Saves whose outcome the caller does not wait for: a failure is only logged.
void saveQuietly(BoxRecord &record, const char *what)
{
    try {
        record.save();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Visitors box:" << what << "was not saved:" << e.what();
    }
}

}  // namespace

VisitorRepository &VisitorRepository::instance()
{
    // Lives as long as the process: never released.
    static VisitorRepository *repository = new VisitorRepository;
    return *repository;
}

VisitorRepository::VisitorRepository() : m_client(std::make_unique<HttpClient>()), m_remote(*m_client) {}

BoxStore &VisitorRepository::store() const
{
    return boxStore();
}

MessagePtr VisitorRepository::internalSendMessage(const MessagePtr &message)
{
    return m_hive.sendMessage(message, std::nullopt);
}

std::shared_ptr<Box> VisitorRepository::getMessageBox(const QString &channel)
{
    broswerId();
    return m_hive.getMessageBox(channel);
}

void VisitorRepository::dropPending(const QString &channel, const QString &pendingId)
{
    const std::shared_ptr<Box> box = store().open(channel);
    QList<BoxKey> keys;
    for (const MessagePtr &m : box->records<Message>()) {
        if (m->id == pendingId)
            keys << m->key();
    }
    if (!keys.isEmpty())
        box->deleteAll(keys);
}

void VisitorRepository::confirm(const MessagePtr &copy, const MessagePtr &server, const QString &channel,
                                const QString &pendingId)
{
    copy->data = server->data;
    copy->type = server->type;
    copy->time = server->time;
    copy->channel = server->channel;
    copy->reply = server->reply;
    copy->id = server->id;
    try {
        copy->save();
        return;
    } catch (const BoxError &) {
        // The chat closed its box meanwhile, or the copy never got in.
    }
    m_hive.sendMessage(server, std::nullopt);
    dropPending(channel, pendingId);
}

QCoro::Task<MessagePtr> VisitorRepository::sendMessage(MessagePtr message, QString chone, QString chtwo,
                                                       QString client, QString wiau, json::Json mail)
{
    const QString browser = broswerId();
    if (!message->from)
        throw std::invalid_argument("A message to send needs its sender.");
    const OptText sender = message->from;
    const bool text = isTextMessage(message->type);
    QString channel;
    QString pendingId;
    if (text) {
        if (!hasText(message->channel))
            throw std::invalid_argument("A text message to send needs its channel.");
        channel = **message->channel;
        // A copy left unsent by an earlier try is sent again as it stands,
        // so that the conversation keeps one entry of it.
        if (!isPendingCopy(*message))
            message->id = QLatin1String(kPendingIdPrefix) + message->id;
        message->time = QString::fromLatin1(kPendingTime);
        message->setReplyWhenEmpty();
        pendingId = message->id;
        m_hive.sendMessage(message, std::nullopt);
        m_sending.insert(pendingId);
    }
    message->draftFrom = sender;

    MessagePtr answer;
    try {
        answer = co_await m_remote.sendMessage(browser, message, chone, chtwo, client, wiau, std::move(mail));
        if (answer && !isNoCharge(answer) && !answer->time)
            throw json::ParseError("data.time", "is missing");
    } catch (...) {
        // The copy stays pending: the operator sees it was not sent.
        if (text)
            m_sending.remove(pendingId);
        throw;
    }
    if (text)
        m_sending.remove(pendingId);

    if (answer && isNoCharge(answer)) {
        if (text)
            dropPending(channel, pendingId);
        co_return answer;
    }
    if (!answer)
        co_return text ? message : MessagePtr();  // refused: a text stays pending

    if (text) {
        if (!hasText(answer->channel))
            answer->channel = channel;  // the server's copy belongs where it was sent
        confirm(message, answer, channel, pendingId);
    } else {
        m_hive.sendMessage(answer, std::nullopt);
    }
    m_sp.after(**answer->channel, *answer->time);
    co_return text ? message : MessagePtr();
}

bool VisitorRepository::isNotSent(const Message &message) const
{
    return isPendingCopy(message) && !m_sending.contains(message.id);
}

QCoro::Task<std::shared_ptr<Box>> VisitorRepository::updateMessagesBox(QString chone, QString chtwo, QString channel,
                                                                       QString /*wiau*/)
{
    const QString browser = broswerId();
    const QString after = m_sp.after(channel);
    const auto messages = co_await m_remote.getMessages(browser, chone, chtwo, after);
    for (const MessagePtr &m : messages.value_or(QList<MessagePtr>())) {
        m_hive.sendMessage(m, channel);
        if (!m->time)
            throw json::ParseError("time", "is missing");
        m_sp.after(channel, *m->time);
    }
    co_return m_hive.getMessageBox(channel);
}

QCoro::Task<QString> VisitorRepository::getVisitorRate(QString browser, QString wiau, QString opau, QString viau)
{
    co_return co_await m_remote.getVisitorRate(std::move(browser), std::move(wiau), std::move(opau), std::move(viau));
}

QCoro::Task<VisitorPtr> VisitorRepository::setActiveOp(VisitorPtr visitor, QString op)
{
    VisitorPtr answer = co_await m_remote.setActiveOp(broswerId(), visitor->au, std::move(op), visitor->widgetAu);
    if (answer) {
        try {
            m_hive.setActiveOp(*answer);
        } catch (const std::exception &e) {
            qDebug().noquote() << "Visitors box: the new owner was not stored:" << e.what();
        }
    }
    co_return answer;
}

QCoro::Task<VisitorPtr> VisitorRepository::setVisitorData(QString name, QString au, QString wiau, QString phone,
                                                          QString mail, QString desc)
{
    VisitorPtr answer = co_await m_remote.setVisitorData(broswerId(), std::move(name), au, std::move(wiau),
                                                         std::move(phone), std::move(mail), std::move(desc));
    if (answer)
        m_hive.setVisitorData(au, *answer);
    co_return answer;
}

QCoro::Task<std::optional<QStringList>> VisitorRepository::setTags(VisitorPtr visitor)
{
    auto tags = co_await m_remote.setTags(broswerId(), visitor->au, visitor->tags, visitor->widgetAu);
    if (tags)
        visitor->save();
    co_return tags;
}

QCoro::Task<std::optional<QList<VisitorPtr>>> VisitorRepository::getVisits(QStringList widgets)
{
    co_return co_await m_remote.getVisits(broswerId(), std::move(widgets));
}

QCoro::Task<bool> VisitorRepository::blockVisitor(VisitorPtr visitor)
{
    const bool blocked = co_await m_remote.blockVisitor(broswerId(), visitor->au, visitor->widgetAu);
    if (blocked)
        m_hive.blockVisitor(visitor->au);
    co_return blocked;
}

QCoro::Task<bool> VisitorRepository::closeConversation(VisitorPtr visitor, QString department)
{
    const auto closed =
        co_await m_remote.closeConversation(broswerId(), visitor->au, visitor->widgetAu, std::move(department));
    if (!closed)
        co_return false;
    visitor->activeOp = closed->activeOp;
    visitor->lastAction = closed->lastAction;
    visitor->lastMessageTs = closed->lastMessageTs;
    saveQuietly(*visitor, "the closed conversation");
    co_return true;
}

QCoro::Task<bool> VisitorRepository::closeGroupOfConversation(QList<std::pair<QString, QString>> conversations,
                                                              QStringList widgets)
{
    co_return co_await m_remote.closeGroupOfConversation(broswerId(), std::move(conversations), std::move(widgets));
}

QCoro::Task<bool> VisitorRepository::sendToAll(QString im, QString wi, QString vc, QString hd, QString hc)
{
    co_return co_await m_remote.sendToAll(broswerId(), std::move(im), std::move(wi), std::move(vc), std::move(hd),
                                          std::move(hc));
}

}  // namespace lumeno
