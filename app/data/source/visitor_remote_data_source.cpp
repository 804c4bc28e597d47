/*
 * Turns each operation on visitors and conversations into one enveloped post and reads the reply
 * into the program's own types. Keys collects the request members, remote::post sends them, and
 * isOk, record or records judges the answer. A refusal becomes null, nullopt, false or "0",
 * depending on the operation, whereas an accepted reply of the wrong shape throws. The only state
 * is the client reference, so the client must outlive the object and its running tasks.
 */
#include "data/source/visitor_remote_data_source.h"

#include "data/source/remote_call.h"


namespace lumeno {

using json::Json;
using json::str;

namespace {

// Marks a message made here, not by the server; isNoCharge looks for it in the id.
constexpr char kNoCharge[] = "noCharge";
// The status text of the one refusal that sendMessage tells apart; it must match the server's
// reply exactly.
constexpr char kNoChargeStatus[] = "No Charge";

// The request keys in the order they are added ("browser" first).
class Keys {
public:
    explicit Keys(const QString &browser) { m_object["browser"] = str(browser); }
    Keys &operator()(const char *key, Json value)
    {
        // Giving the same key twice replaces the earlier value.
        m_object[key] = std::move(value);
        return *this;
    }
    Keys &operator()(const char *key, const QString &value) { return (*this)(key, str(value)); }
    // Copies the object, so the builder can be handed straight to remote::post, which takes its
    // payload by value and does not depend on the temporary builder.
    operator Json() const { return m_object; }

private:
    // Starts as an empty object before the constructor's body runs, which then puts "browser" in
    // first.
    Json m_object = Json::object();
};

// Only these kinds may mail the visitor; every other kind sends "".
bool carriesMail(const QString &type)
{
    return type == QLatin1String("TEXT") || type == QLatin1String("VOICE") || type == QLatin1String("FILE");
}

QString statusOf(const Json &reply)
{
    // A missing status or one that is no text gives an empty string, which matches no named
    // refusal.
    const Json *status = json::member(reply, "status_message");
    return status && status->is_string() ? json::toQString(*status) : QString();
}

Json widgetList(const QStringList &widgets)
{
    // The widgets travel as one text that holds a JSON list, not as a list;
    // closeGroupOfConversation sends its widgets as a real list instead.
    return str(json::dumpText(json::textList(widgets)));
}

VisitorPtr visitorOrNull(const Json &reply)
{
    // Null means the server refused. An accepted reply without "data" throws and does not end up
    // as null.
    return remote::record<VisitorPtr>(reply, Visitor::fromJson).value_or(nullptr);
}

}  // namespace

MessagePtr noChargeMessage()
{
    const QString n = QLatin1String(kNoCharge);
    return std::make_shared<Message>(n, n, n, n, n, n, n, n);
}

bool isNoCharge(const MessagePtr &message)
{
    // The id alone decides, and a null message, which is how sendMessage reports other refusals,
    // is not a no-charge one.
    return message && message->id == QLatin1String(kNoCharge);
}

QCoro::Task<MessagePtr> VisitoreRemoteDataSource::sendMessage(QString browser, MessagePtr message, QString chone,
                                                             QString chtwo, QString client, QString wiau, Json mail)
{
    // The message is dereferenced without a test from here on, so the caller must not pass null.
    Keys request(browser);
    request("chone", chone)("chtwo", chtwo)("type", message->type)("data", message->data)("wiau", wiau);
    request("reply", message->reply.value_or(QStringLiteral("0")));
    request("department", json::optStr(message->department))("from", json::optStr(message->draftFrom));
    // "freceivers" is the four-letter text "null", not a JSON null.
    request("client", client)("freceivers", QStringLiteral("null"));
    request("mail", carriesMail(message->type) ? std::move(mail) : Json(""));
    const Json reply = co_await remote::post(m_client, QStringLiteral("chat/send.php"), request);
    // The dereference relies on this test: record gives nullopt only when isOk is false.
    if (remote::isOk(reply))
        co_return *remote::record<MessagePtr>(reply, Message::fromJson);
    // Checked only after "Ok" has failed. Callers see three outcomes: the stored message, the
    // no-charge message, or null for any other refusal.
    if (statusOf(reply) == QLatin1String(kNoChargeStatus))
        co_return noChargeMessage();
    co_return MessagePtr();
}

QCoro::Task<std::optional<QList<MessagePtr>>> VisitoreRemoteDataSource::getMessages(QString browser, QString chone,
                                                                                   QString chtwo, QString after)
{
    const Json reply = co_await remote::post(
        m_client, QStringLiteral("chat/receive.php"),
        Keys(browser)("chone", chone)("chtwo", chtwo)("after", after));
    co_return remote::records<MessagePtr>(reply, [](const Json &m) {
        // Makes an element that is no object fail before Message::fromJson sees it; records runs
        // this reader under the element's index. One bad element fails the whole call, so no
        // partial list comes back.
        json::requireObject(m, {});
        return Message::fromJson(m);
    });
}

QCoro::Task<QString> VisitoreRemoteDataSource::getVisitorRate(QString browser, QString wiau, QString opau,
                                                              QString viau)
{
    // The parameters come as wiau, opau, viau but are sent in the reverse order. All are QString,
    // so a swapped pair would still compile.
    const Json reply = co_await remote::post(
        m_client, QStringLiteral("vi/get-vi-rate.php"),
        Keys(browser)("viau", viau)("opau", opau)("wiau", wiau));
    if (!remote::isOk(reply))
        co_return QStringLiteral("0");
    // textForm is used because the rating is wanted as text; a reply that is "Ok" but has no
    // "data" throws instead of giving "0".
    co_return json::textForm(remote::data(reply));
}

QCoro::Task<VisitorPtr> VisitoreRemoteDataSource::setActiveOp(QString browser, QString viAu, QString op,
                                                             QString wiAu)
{
    const Json reply = co_await remote::post(
        m_client, QStringLiteral("vi/set-op.php"),
        Keys(browser)("vi", viAu)("op", op)("wi", wiAu));
    co_return visitorOrNull(reply);
}

QCoro::Task<VisitorPtr> VisitoreRemoteDataSource::setVisitorData(QString browser, QString name, QString au,
                                                                QString wiau, QString phone, QString mail,
                                                                QString desc)
{
    // Phone comes before mail in the parameters but after it in the request; match values to keys
    // by name, not by position.
    const Json reply = co_await remote::post(
        m_client, QStringLiteral("vi/set-data.php"),
        Keys(browser)("au", au)("wiau", wiau)("name", name)("mail", mail)("phone", phone)("desc", desc));
    co_return visitorOrNull(reply);
}

QCoro::Task<std::optional<QStringList>> VisitoreRemoteDataSource::setTags(QString browser, QString au, QString tags,
                                                                         QString wiau)
{
    const Json reply = co_await remote::post(
        m_client, QStringLiteral("vi/set-tags.php"),
        Keys(browser)("au", au)("tags", tags)("wiau", wiau));
    // "data" is a text that itself holds a JSON list, so it is parsed a second time: the text
    // ["a","b"] gives two tags, and [] gives an empty list, which differs from the nullopt of a
    // refusal.
    co_return remote::record<QStringList>(reply, [](const Json &text) {
        if (!text.is_string())
            throw json::ParseError({}, "is not a JSON text of a list");
        const Json list = json::parse(json::toQString(text));
        if (!list.is_array())
            throw json::ParseError({}, "is not a JSON text of a list");
        QStringList out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // One element that is no text fails the whole list: in ["a",1] the error is raised for
            // index 1.
            if (!list[i].is_string())
                throw json::ParseError(json::indexKey({}, i), "is not a text");
            out << json::toQString(list[i]);
        }
        return out;
    });
}

QCoro::Task<std::optional<QList<VisitorPtr>>> VisitoreRemoteDataSource::getVisits(QString browser,
                                                                                 QStringList widgets)
{
    const Json reply = co_await remote::post(m_client, QStringLiteral("vi/visits.php"),
                                             Keys(browser)("au", widgetList(widgets)));
    if (!remote::isOk(reply))
        co_return std::nullopt;
    // Refers into reply, which stays alive in this coroutine until it returns.
    const Json &list = remote::data(reply);
    if (!list.is_array())
        throw json::ParseError("data", "is not a list");
    QList<VisitorPtr> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Null elements are skipped, which remote::records would not do. The index still counts
        // them: of [x, null, y] two visitors remain, and a fault in y is reported under index 2.
        if (!list[i].is_null())
            out << json::within(json::indexKey("data", i), [&] { return Visitor::fromJsonWithVisits(list[i]); });
    }
    co_return out;
}

QCoro::Task<bool> VisitoreRemoteDataSource::blockVisitor(QString browser, QString viAu, QString wiAu)
{
    const Json reply = co_await remote::post(m_client, QStringLiteral("conv/block.php"),
                                             Keys(browser)("vi", viAu)("wi", wiAu));
    // Only the status is read, so false means a refusal of whatever kind.
    co_return remote::isOk(reply);
}

QCoro::Task<std::optional<ClosedConversation>> VisitoreRemoteDataSource::closeConversation(QString browser,
                                                                                         QString viAu,
                                                                                         QString widget,
                                                                                         QString department)
{
    const Json reply = co_await remote::post(m_client, QStringLiteral("chat/close.php"),
                                             Keys(browser)("viau", viAu)("widget", widget)("department", department));
    // The last message's time may be absent and then stays nullopt in the result.
    co_return remote::record<ClosedConversation>(reply, [](const Json &d) {
        return ClosedConversation{json::reqString(d, "active-op"), json::reqString(d, "last-action"),
                                  json::optString(d, "last-message-ts")};
    });
}

QCoro::Task<bool> VisitoreRemoteDataSource::closeGroupOfConversation(QString browser,
                                                                     QList<std::pair<QString, QString>> conversations,
                                                                     QStringList widgets)
{
    Json pairs = Json::array();
    // Each pair becomes a two-element list with the widget first, so (w1, v1) and (w2, v2) go out
    // as [["w1","v1"],["w2","v2"]]. With no conversations an empty list is still sent.
    for (const auto &[widgetAu, visitorAu] : conversations)
        pairs.push_back(Json::array({str(widgetAu), str(visitorAu)}));
    const Json reply = co_await remote::post(
        m_client, QStringLiteral("chat/close-g.php"),
        Keys(browser)("visau", std::move(pairs))("wisau", json::textList(widgets)));
    co_return remote::isOk(reply);
}

QCoro::Task<bool> VisitoreRemoteDataSource::sendToAll(QString browser, QString im, QString wi, QString vc, QString hd,
                                                      QString hc)
{
    // The five texts are sent unchanged, empty ones included, under keys named like the
    // parameters.
    const Json reply = co_await remote::post(m_client, QStringLiteral("chat/send-to-all.php"),
                                             Keys(browser)("im", im)("wi", wi)("vc", vc)("hd", hd)("hc", hc));
    co_return remote::isOk(reply);
}

}  // namespace lumeno
