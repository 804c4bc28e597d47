// Presence: the 2-second tick (this console's presence, a pending push token,
// the expiry of others') and the presence list it shares with the records.
#include "ui/home/home_bloc.h"

#include "data/clock.h"
#include "data/json.h"
#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "socketio/socket_io_client.h"
#include "data/channels.h"
#include "ui/utils/core/ownership.h"

#include <QDebug>

namespace lumeno {

namespace {

// Announces this console and keeps the list of others current, both from one timer. A tick sends
// presence if it is due, hands over a waiting push token, then drops entries whose lat is too old.
// listOnline and renewOnline work on the same m_onlineList between ticks. pushOnlineList compares
// it with the last pushed list position by position, so the list has to be sorted before a push.
constexpr qint64 kTickMs = 2000;
constexpr qint64 kTypingHurryMs = 3000;
constexpr qint64 kTypingShownMs = 5000;
// Tested on 2-second ticks, so steady presence goes out about every 8 seconds: 6000 is too early,
// 8000 is due. For a console sending at that pace, the 22-second expiry forgives one lost send:
// after 0 and a lost 8, the one at 16 still renews it.
constexpr qint64 kPresenceEveryMs = 7000;
constexpr qint64 kPresenceExpiryMs = 22000;

}  // namespace

void HomeBloc::loop()
{
    m_timer = new QTimer(this);
    m_timer->setInterval(int(kTickMs));
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer->start();
}

json::Json HomeBloc::presencePayload() const
{
    const QStringList widgetAus = getWidgetAuList(di);
    const QStringList presenceRooms = addEndToKeys(widgetAus);

    const std::optional<qint64> typed = json::intFromText(m_operators.typingTime(QStringLiteral("typing")));
    // A stored 0 and a text that is no number both count as not typing. A key pressed 4000 ms ago
    // still counts, one from 5000 ms ago does not.
    const bool typing = typed && *typed != 0 && nowMillis() - *typed < kTypingShownMs;
    json::Json presence = json::Json::object();
    presence["name"] = "operator";
    presence["is-typing"] = typing;
    presence["is-typing-val"] = selectedVisitor ? selectedVisitor->au.toStdString() : std::string();

    json::Json data = json::Json::object();
    data["channels"] = json::textList(widgetAus);
    data["from"] = op.au.toStdString();
    data["type"] = "online";
    // receivers and data are dumped to text first, so they travel as strings inside the JSON,
    // while channels stays an array.
    data["receivers"] = json::dump(json::textList(presenceRooms));
    data["data"] = json::dump(presence);

    json::Json payload = json::Json::object();
    payload["rooms"] = json::textList(widgetAus + getChannelsFromPartnerDis(partners, op.au) + presenceRooms);
    payload["data"] = std::move(data);
    return payload;
}

QCoro::Task<> HomeBloc::tick()
{
    auto alive = this->alive();
    if (!alive)
        co_return;
    try {
        const qint64 startedAt = nowMillis();
        const std::optional<qint64> typed = json::intFromText(m_operators.typingTime(QStringLiteral("typing")));
        // Zeroing the last send makes the interval test below pass at once, so during typing
        // presence goes out tick by tick instead of about every fourth.
        if (typed && startedAt - *typed < kTypingHurryMs)
            imOnlineLastSendTime = 0;

        if (startedAt - imOnlineLastSendTime > kPresenceEveryMs && m_operators.status()) {
            try {
                const json::Json payload = presencePayload();
                // Takes the same way out as a failed send: the inner catch logs it, the send time
                // stays as it was so the next tick tries again, and the rest of this tick still
                // runs.
                if (!m_socket)
                    throw std::runtime_error("no socket yet");
                m_socket->emitEvent(QStringLiteral("share"), payload);
                imOnlineLastSendTime = nowMillis();
            } catch (const std::exception &e) {
                qDebug().noquote() << "Presence not sent:" << e.what();
            }
        }

        if (const std::optional<QString> token = m_operators.needToAddFCMToken(false)) {
            // A copy carries the new token. op changes only when an answer comes; without one the
            // token is asked for again on the next tick.
            Operator updated = op;
            updated.addNewFCMToken(*token);
            const std::optional<Operator> answer = co_await m_app.setAppSettings(browserId, updated);
            if (!alive)
                co_return;
            if (answer) {
                op = *answer;
                m_operators.needToAddFCMToken(true);
            }
        }

        // Read afresh because the settings request above may have taken a while.
        const qint64 expiryNow = nowMillis();
        const qsizetype before = m_onlineList.size();
        // An empty entry or one without a numeric lat is dropped too. At an age of 22000 ms an
        // entry stays, at 22001 it goes.
        m_onlineList.removeIf([&](const HomeStreamEntry &entry) {
            const std::optional<qint64> lat = json::intFromText(entry.isEmpty() ? QString() :
                                                                entryValue(entry, QStringLiteral("lat")));
            return !lat || expiryNow - *lat > kPresenceExpiryMs;
        });
        sortOnlineList();
        if (m_onlineList.size() != before)
            pushOnlineList();
        Q_EMIT presenceTicked();
    } catch (const std::exception &e) {
        // The next tick runs as usual.
        qDebug().noquote() << "A presence tick ended early:" << e.what();
    }
}

bool HomeBloc::isListedOnline(const QString &au) const
{
    return std::any_of(m_onlineList.cbegin(), m_onlineList.cend(),
                       [&](const HomeStreamEntry &e) { return entryValue(e, QStringLiteral("au")) == au; });
}

void HomeBloc::listOnline(const char *kind, const QString &au)
{
    m_onlineList.append(HomeStreamEntry{{QStringLiteral("t"), QString::fromLatin1(kind)},
                                        {QStringLiteral("au"), au},
                                        {QStringLiteral("lat"), nowMillisText()}});
}

// Renews whatever entries carry the au; an unlisted au is not added.
void HomeBloc::renewOnline(const QString &au)
{
    const QString lat = nowMillisText();
    for (HomeStreamEntry &entry : m_onlineList) {
        if (entryValue(entry, QStringLiteral("au")) == au)
            setEntryValue(entry, QStringLiteral("lat"), lat);
    }
}

// Compares aus only, so a renewed lat alone causes no push.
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
    // Stable, so entries with the same au keep the order they were added in.
    std::stable_sort(m_onlineList.begin(), m_onlineList.end(), [](const HomeStreamEntry &a, const HomeStreamEntry &b) {
        return entryValue(a, QStringLiteral("au")) < entryValue(b, QStringLiteral("au"));
    });
}

}  // namespace lumeno
