// The socket's records: what a message, a presence, a changed head or a
// broadcast reload does to the boxes, the presence list and the sounds.
#include "ui/home/home_bloc.h"

#include "data/box/box.h"
#include "data/clock.h"
#include "data/json.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "platform/services.h"
#include "ui/home/stream_records.h"
#include "ui/utils/core/ownership.h"
#include "ui/utils/net/sound_url.h"

#include <QDebug>

namespace lumeno {

namespace {

// Each record passes one time gate and then goes to a handler picked by its type. The handlers
// find the visitor's stored head through the widget repository, change it in place and save it, or
// add it to the visitors box when it is new there. Some wait for the server on the way, and since
// the socket's drain does not await them, a later record can run during that wait. After such a
// wait the bloc may be gone, so the alive guard is tested before any member is touched.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString localNowText()
{
    return now().toString(kTimeFormat);
}

// A text member, or none when it is absent or not a text.
std::optional<QString> textMember(const json::Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return json::toQString(*it);
}

}  // namespace

// Takes the record by value because the drain does not await this call: the coroutine must own the
// data it still reads after a wait.
QCoro::Task<> HomeBloc::onStram(MStream record)
{
    if (isClosed())
        co_return;
    const std::optional<qint64> time = readStreamTime(record);
    // Strictly newer records only: after one stamped 1000, another at 1000 or 999 is dropped and
    // 1001 passes. A record without a readable time is dropped as well.
    if (!time || *time <= m_lastStreamTime)
        co_return;
    // Set before the handler runs, so the gate already holds while a handler waits. A record whose
    // handler throws therefore counts as seen, and the same record arriving again is not applied.
    m_lastStreamTime = *time;

    const QString type = record.type.value_or(QString());
    try {
        if (type == QLatin1String("message"))
            co_await onMessageRecord(std::move(record));
        else if (type == QLatin1String("online"))
            co_await onOnlineRecord(std::move(record));
        else if (type == QLatin1String("visitor_changed"))
            co_await onVisitorChanged(std::move(record));
        else if (type == QLatin1String("toAllMessage"))
            co_await onToAllMessage();
    } catch (const std::exception &e) {
        // Nothing of the live path reaches the operator; the record just ends here.
        qDebug().noquote() << "A socket record was dropped:" << e.what();
    }
}

QCoro::Task<> HomeBloc::onMessageRecord(MStream record)
{
    auto alive = this->alive();
    const MessagePtr *held = record.message();
    if (!held || !*held)
        co_return;
    const MessagePtr m = *held;
    // The operator's own message coming back only resets the typing time; head, preview and sounds
    // stay untouched.
    if (m->from && *m->from == op.au) {
        m_operators.typingTime(QStringLiteral("typing"), QStringLiteral("0"));
        co_return;
    }
    if (m->type == QLatin1String("seen"))
        m->time = localNowText();

    // The visitor field may join the operator's and the visitor's au with a dash. For operator
    // "op7", "op7-v3" becomes "-v3" and then "v3"; a value without a dash is used as it is.
    QString key = m->visitor.value_or(QString());
    if (key.contains(QLatin1Char('-'))) {
        if (!op.au.isEmpty())
            key.remove(op.au);
        key.remove(QLatin1Char('-'));
    }
    if (key.isEmpty())
        co_return;

    VisitorPtr head = m_widgets.getVisitor(key);
    if (!head) {
        // For a head not held yet, the widget comes from the channel by the same kind of cutting:
        // with key "v3", "w1-v3" leaves "w1".
        QString widgetAu = m->channel.value_or(std::nullopt).value_or(QString());
        widgetAu.remove(key);
        widgetAu.remove(QLatin1Char('-'));
        head = co_await m_widgets.getVisitorFromServer(browserId, key, widgetAu);
        if (!alive)
            co_return;
        if (head)
            m_widgets.getVisitorsBox()->add(head);
    } else if (m->type == QLatin1String("fields")) {
        // The changed details are read from the server and copied into the held head, so whoever
        // shares that object sees them; a failed lookup leaves the old values.
        const VisitorPtr fresh = co_await m_widgets.getVisitorFromServer(browserId, head->au, head->widgetAu);
        if (!alive)
            co_return;
        if (fresh) {
            head->phone = fresh->phone;
            head->name = fresh->name;
            head->tags = fresh->tags;
            head->mail = fresh->mail;
        }
    }

    if (selectedVisitor) {
        // Caught here so that a failure to mark the open conversation checked does not stop the
        // incoming message from being applied.
        try {
            m_visitors.setLastVisitorChecked(selectedVisitor->au, op.au);
        } catch (const std::exception &) {
        }
    }
    if (!head)
        co_return;

    if (m->type != QLatin1String("seen")) {
        head->lastMessageTs = m->time;
        // An empty object as data carries nothing to preview, so the previous text stays while the
        // time still moves on.
        if (m->data != QLatin1String("{}"))
            head->lastMessage = m->from.value_or(QString()) + QLatin1String(kLastMessageSeparator) + m->data;
        head->lastAction = m->time.value_or(QString());
        head->isTyping = false;
    }
    head->save();
    if (m->type != QLatin1String("seen"))
        noteHeadFromRecord(*head);

    m_visitors.internalSendMessage(m);
    add(HomeOnNeedUpdate{});

    // These types have updated the state by now but make no sound.
    static const QStringList silentTypes{QStringLiteral("seen"), QStringLiteral("EDIT"), QStringLiteral("DELETE")};
    if (silentTypes.contains(m->type))
        co_return;
    try {
        // The open conversation has its own sound, whoever wrote. Elsewhere a partner's message is
        // silent, and a visitor's sounds only if his widget is loaded and he is this operator's or
        // waiting.
        if (selectedVisitor && selectedVisitor->au == head->au) {
            playSound(conversationPlayer.get(), op.settings.newMessageInConversation);
        } else if (!partner(m->from.value_or(QString()))) {
            const auto widget = std::find_if(widgets.cbegin(), widgets.cend(),
                                             [&](const MWidget &w) { return w.au == head->widgetAu; });
            if (widget != widgets.cend()
                && (thisVisitorOnMe(op, *head, *widget) || thisVisitorOnWait(op, *head, *widget)))
                playSound(newMessagePlayer.get(), op.settings.newMessageSound);
        }
    } catch (const std::exception &) {
    }
}

QCoro::Task<> HomeBloc::onOnlineRecord(MStream record)
{
    auto alive = this->alive();
    if (record.from == op.au)
        co_return;
    // Read with the record, once.
    const json::Json d = std::move(record.presence);
    if (!d.is_object())
        co_return;
    const std::optional<QString> name = textMember(d, "name");

    if (name == QLatin1String("widget")) {
        VisitorPtr head = m_widgets.getVisitor(record.from);
        // Presence can repeat while the first fetch is under way. The marker keeps a repeat for
        // the same visitor from fetching again; it finds no head and ends further down.
        if (!head && fetchingVisitorAu != record.from) {
            if (!record.receivers.is_array() || record.receivers.empty() || !record.receivers.front().is_string())
                co_return;
            fetchingVisitorAu = record.from;
            try {
                head = co_await m_widgets.getVisitorFromServer(browserId, record.from,
                                                               json::toQString(record.receivers.front()));
            } catch (...) {
                // A failed fetch must not mute this visitor's presence for the session.
                if (alive)
                    fetchingVisitorAu.clear();
                // Passed on to the dispatcher, which logs it and drops the record.
                throw;
            }
            if (!alive)
                co_return;
            fetchingVisitorAu.clear();
            if (head)
                m_widgets.getVisitorsBox()->add(head);
        }
        if (head) {
            const auto typing = d.find("is-typing");
            // Without a boolean typing flag the whole record ends here, so the visitor is neither
            // listed nor renewed.
            if (typing == d.end() || !typing->is_boolean())
                co_return;
            const bool isTyping = typing->get<bool>();
            const std::optional<QString> url = textMember(d, "pg-url");
            const std::optional<QString> title = textMember(d, "pg-tit");
            std::optional<QString> page;
            // Address and title count only as a pair; if either is missing, the last known page
            // stays.
            if (url && title)
                page = *url + QLatin1String(kPageInfoSeparator) + *title;
            // Saves only when the typing flag or the page differs, so repeated identical presence
            // does not rewrite the box.
            if (head->isTyping != isTyping || (page && head->pageInfo != page)) {
                head->lastAction = localNowText();
                head->isTyping = isTyping;
                const auto typingVal = d.find("is-typing-val");
                head->isTypingVal = typingVal == d.end() ? QString() : json::textForm(*typingVal);
                if (page)
                    head->pageInfo = page;
                head->save();
            }
        }
        if (!head)
            co_return;
        if (!isListedOnline(head->au)) {
            playSound(visitorOnlinePlayer.get(), op.settings.newMessageFromVisitorSound);
            // The filter holds "All" or one widget's au: with "w1" chosen, a visitor of "w2" is
            // not added to the list.
            if (filter == QLatin1String("All") || filter == head->widgetAu)
                listOnline("vi", head->au);
        } else {
            renewOnline(head->au);
        }
        sortOnlineList();
        pushOnlineList();
    } else if (name == QLatin1String("operator")) {
        if (!isListedOnline(record.from)) {
            listOnline("op", record.from);
        } else {
            // Renewed like a visitor's, so an operator who stays online stays listed.
            renewOnline(record.from);
        }
        sortOnlineList();
        pushOnlineList();
    }
}

QCoro::Task<> HomeBloc::onVisitorChanged(MStream record)
{
    const VisitorPtr *held = record.visitor();
    if (!held || !*held)
        co_return;
    const VisitorPtr v = *held;
    if (VisitorPtr head = m_widgets.getVisitor(v->au)) {
        head->name = v->name;
        head->lastAction = v->lastAction;
        head->activeOp = v->activeOp;
        head->tags = v->tags;
        // The stored preview is sender, separator and data, so the empty object is searched for
        // inside it rather than compared whole. Text and time are skipped together, which keeps
        // them a pair.
        if (!v->lastMessage || !v->lastMessage->contains(QLatin1String("{}"))) {
            head->lastMessageTs = v->lastMessageTs;
            head->lastMessage = v->lastMessage;
        }
        head->save();
    } else {
        m_widgets.getVisitorsBox()->add(v);
    }
}

QCoro::Task<> HomeBloc::onToAllMessage()
{
    m_operators.serverTime(QStringLiteral("appStarted"), QStringLiteral("0"));
    co_await reloadHeads();
}

void HomeBloc::playSound(platform::AudioPlayer *player, int sound)
{
    if (!player || sound == kSilentSound)
        return;
    // A failing player must not end the caller: the presence handler plays before it lists the
    // visitor.
    try {
        player->play(fxSoundUrl(sound));
    } catch (const std::exception &) {
    }
}

}  // namespace lumeno
