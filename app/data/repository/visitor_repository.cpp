/*
 * Keeps the local copy of the visitors' conversations in step with the server. A text message is
 * stored as a pending copy before it is posted, and confirm later turns that copy into the
 * server's message. When the answer to a send is lost, the conversation is read back, and settle
 * matches what the server holds against the copies in doubt. The watermark of each channel says
 * from where to read; the count of link gaps and the sends in doubt say whether it can be relied
 * on.
 */
#include "data/repository/visitor_repository.h"

#include "data/box/box_error.h"
#include "data/box/box_store.h"
#include "data/channels.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <stdexcept>
#include <utility>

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
    // No outer value, an outer value that holds none, and an empty string all count as no text.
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

// Server times are whole seconds: a message stored in the watermark's own
// second after the last read is not "after" it.
QString secondBefore(const QString &time)
{
    // Example: 2024-01-01 00:00:00 becomes 2023-12-31 23:59:59. A time that does not parse, the
    // empty one included, comes back unchanged.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QDateTime at = QDateTime::fromString(time, format);
    if (!at.isValid())
        return time;
    at.setTimeSpec(Qt::UTC);  // no daylight-saving gap in the way
    return at.addSecs(-1).toString(format);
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
    // The object is rewritten in place, so whoever holds the copy sees the confirmed message, and
    // isPendingCopy follows the new id. The sender is left as it was.
    copy->data = server->data;
    copy->type = server->type;
    copy->time = server->time;
    copy->channel = server->channel;
    copy->reply = server->reply;
    copy->id = server->id;
    copy->readData();
    // After a BoxError the server's message is stored first and the pending entries are removed
    // second, so a failure between the two leaves the text twice rather than not at all.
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
    // Both argument checks come before anything is stored or posted. As this is a coroutine, the
    // caller meets the exception when it awaits the task.
    if (!message->from)
        throw std::invalid_argument("A message to send needs its sender.");
    const OptText sender = message->from;
    const bool text = isTextMessage(message->type);
    QString channel;
    QString pendingId;
    QString floor;
    if (text) {
        if (!hasText(message->channel))
            throw std::invalid_argument("A text message to send needs its channel.");
        // Example: the id 42 becomes sending42 on the first try; given again it is still
        // sending42.
        channel = **message->channel;
        // A copy left unsent by an earlier try is sent again as it stands,
        // so that the conversation keeps one entry of it.
        if (!isPendingCopy(*message))
            message->id = QLatin1String(kPendingIdPrefix) + message->id;
        message->time = QString::fromLatin1(kPendingTime);
        message->setReplyWhenEmpty();
        pendingId = message->id;
        if (m_unsettled.remove(pendingId))
            m_unsettledOrder.removeOne(pendingId);
        // Taken before the wait: messages that come in while the send is under way could push the
        // newest time past the send's own, and settle would then pass over its match.
        floor = newestHeld(channel);
        m_hive.sendMessage(message, std::nullopt);
        m_sending.insert(pendingId);
    }
    message->draftFrom = sender;

    MessagePtr answer;
    // C++ allows no co_await inside a catch block, so the exception is kept here and handled after
    // it, where the conversation can be read back.
    std::exception_ptr failure;
    bool answerLost = false;
    try {
        answer = co_await m_remote.sendMessage(browser, message, chone, chtwo, client, wiau, std::move(mail));
        // The time is dereferenced further down for the watermark. Checking it inside the try
        // sends an answer without one down the failure path, with a text's copy still pending.
        if (answer && !isNoCharge(answer) && !answer->time)
            throw json::ParseError("data.time", "is missing");
    } catch (const HttpError &e) {
        failure = std::current_exception();
        answerLost = e.status() == 0;  // no answer came: it may have arrived
    } catch (...) {
        failure = std::current_exception();
    }
    if (text)
        m_sending.remove(pendingId);
    if (failure) {
        if (answerLost) {
            if (text) {
                // The order number is raised before the read below starts, so that this read may
                // judge the send: a count of 3 becomes 4, and the read then takes 4 as its limit.
                m_unsettled.insert(pendingId, Unsettled{channel, floor, false, ++m_unsettledSoFar});
                m_unsettledOrder << pendingId;
            }
            // Read back at once: a link that is back tells whether it came.
            const QString readChannel = text ? channel : channelIdMaker(chone, chtwo);
            try {
                co_await updateMessagesBox(chone, chtwo, readChannel, wiau);
            } catch (const std::exception &e) {
                qDebug().noquote() << "A send's answer was lost; it is read back later:" << e.what();
            }
            if (text && !isPendingCopy(*message))
                co_return message;  // the server holds it
        }
        // The copy stays pending: the operator sees it was not sent.
        std::rethrow_exception(failure);
    }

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
    // Past a gap the watermark stays where the channel was last whole.
    if (isCaughtUp(**answer->channel))
        m_sp.after(**answer->channel, *answer->time);
    co_return text ? message : answer;
}

bool VisitorRepository::isNotSent(const Message &message) const
{
    if (!isPendingCopy(message) || m_sending.contains(message.id))
        return false;
    const auto doubt = m_unsettled.constFind(message.id);
    // A copy with no entry here was refused, failed outright or is left from an earlier run, so it
    // is not sent. One in doubt counts only once a read has missed it.
    return doubt == m_unsettled.cend() || doubt->readBack;
}

void VisitorRepository::linkDown()
{
    if (!m_linkUp)
        return;
    m_linkUp = false;
    ++m_linkGaps;
}

void VisitorRepository::linkUp()
{
    // The gap count stays as it is: a channel is still behind until a read of its own has recorded
    // that count.
    m_linkUp = true;
}

bool VisitorRepository::isCaughtUp(const QString &channel) const
{
    // Both counts start at 0, so a channel never read passes until the first gap; then 0 is
    // compared with 1 and fails until a read records 1. sendMessage holds the watermark back
    // meanwhile: with it at 10:00:00 and a message missed at 10:00:30, moving it to a send
    // confirmed at 10:01:00 would make the next read skip the missed one.
    if (!m_linkUp || m_readAfterGap.value(channel, 0) != m_linkGaps)
        return false;
    return std::none_of(m_unsettled.cbegin(), m_unsettled.cend(),
                        [&](const Unsettled &u) { return u.channel == channel && !u.readBack; });
}

QString VisitorRepository::newestHeld(const QString &channel) const
{
    // Times are fixed-width text from year to second, so string order is time order. Pending
    // copies are left out because their far-future time would win. With no dated message the
    // answer is empty, which sorts before any time.
    QString newest;
    for (const MessagePtr &m : store().open(channel)->records<Message>()) {
        if (!isPendingCopy(*m) && m->time && *m->time > newest)
            newest = *m->time;
    }
    return newest;
}

bool VisitorRepository::settle(const QString &channel, const MessagePtr &fetched)
{
    if (m_unsettled.isEmpty() || !fetched->time)
        return false;
    const auto records = store().open(channel)->records<Message>();
    // Held already: an earlier send of the same text, confirmed then.
    if (std::any_of(records.cbegin(), records.cend(), [&](const MessagePtr &m) { return m->id == fetched->id; }))
        return false;
    for (const QString &id : std::as_const(m_unsettledOrder)) {
        const auto doubt = m_unsettled.constFind(id);
        // The floor itself still matches: with a floor of 10:00:05 a message of 10:00:05 is
        // considered and one of 10:00:04 is not.
        if (doubt == m_unsettled.cend() || doubt->channel != channel || *fetched->time < doubt->floor)
            continue;
        const auto copy = std::find_if(records.cbegin(), records.cend(), [&](const MessagePtr &m) { return m->id == id; });
        // Sender, kind and data stand in for the id, because a copy whose answer was lost never
        // learned the server's.
        if (copy == records.cend() || (*copy)->from != fetched->from || (*copy)->type != fetched->type
            || (*copy)->data != fetched->data)
            continue;
        const MessagePtr held = *copy;
        m_unsettled.remove(id);
        m_unsettledOrder.removeOne(id);
        if (!hasText(fetched->channel))
            fetched->channel = channel;
        confirm(held, fetched, channel, id);
        return true;
    }
    return false;
}

QCoro::Task<std::shared_ptr<Box>> VisitorRepository::updateMessagesBox(QString chone, QString chtwo, QString channel,
                                                                       QString /*wiau*/)
{
    const QString browser = broswerId();
    // Noted before the wait: if the link was down then, or a gap opens during the read, records
    // may have been missed and the channel is not marked as read.
    const bool linkWasUp = m_linkUp;
    const int gaps = m_linkGaps;
    // Sends that come into doubt while it is on its way may have reached the
    // server after it was read: it tells nothing of them.
    const quint64 doubtsBefore = m_unsettledSoFar;
    QString after = m_sp.after(channel);
    if (!isCaughtUp(channel))
        after = secondBefore(after);
    const auto messages = co_await m_remote.getMessages(browser, chone, chtwo, after);
    for (const MessagePtr &m : messages.value_or(QList<MessagePtr>())) {
        if (!settle(channel, m))
            m_hive.sendMessage(m, channel);
        if (!m->time)
            throw json::ParseError("time", "is missing");
        // The watermark moves only after the message is in the box, so a throw partway leaves it
        // at one already held. It moves only forward, since a read from a second earlier can bring
        // back older messages.
        if (*m->time > m_sp.after(channel))
            m_sp.after(channel, *m->time);
    }
    if (messages) {
        // Read back: the sends in doubt it did not hold were not sent.
        for (Unsettled &u : m_unsettled) {
            // Example: the count was 3 when the read began; a send that came into doubt as number
            // 4 meanwhile is left for a later read.
            if (u.channel == channel && u.order <= doubtsBefore)
                u.readBack = true;
        }
        if (linkWasUp && gaps == m_linkGaps)
            m_readAfterGap.insert(channel, gaps);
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
    // The au is copied, not moved, because the box update needs it after the answer. Unlike in
    // setActiveOp, an exception from that update reaches the caller.
    VisitorPtr answer = co_await m_remote.setVisitorData(broswerId(), std::move(name), au, std::move(wiau),
                                                         std::move(phone), std::move(mail), std::move(desc));
    if (answer)
        m_hive.setVisitorData(au, *answer);
    co_return answer;
}

QCoro::Task<std::optional<QStringList>> VisitorRepository::setTags(VisitorPtr visitor)
{
    // The server's tags are answered but not written into the visitor, which is saved as it
    // stands.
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
    // A failed save does not change the answer: the server has closed the conversation and the
    // object in memory already shows it.
    saveQuietly(*visitor, "the closed conversation");
    co_return true;
}

QCoro::Task<bool> VisitorRepository::closeGroupOfConversation(QList<std::pair<QString, QString>> conversations,
                                                              QStringList widgets)
{
    // Only the server is told; unlike closeConversation, this changes no stored visitor.
    co_return co_await m_remote.closeGroupOfConversation(broswerId(), std::move(conversations), std::move(widgets));
}

QCoro::Task<bool> VisitorRepository::sendToAll(QString im, QString wi, QString vc, QString hd, QString hc)
{
    co_return co_await m_remote.sendToAll(broswerId(), std::move(im), std::move(wi), std::move(vc), std::move(hd),
                                          std::move(hc));
}

}  // namespace lumeno
