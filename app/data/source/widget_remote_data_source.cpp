/*
 * Turns widget operations into server requests and their replies into typed values. Most methods
 * follow one path: build the keys as texts, await a call from remote, then pass the reply to a
 * remote helper with a small reader that demands an object before parsing it. The quick-reply
 * methods share one such path in quickReplies. The IP lookup and the visitor list depart from it,
 * the first because its reply has another form, the second because of its size.
 */
#include "data/source/widget_remote_data_source.h"

#include "data/release_later.h"
#include "data/source/remote_call.h"

namespace lumeno {

using json::Json;
using json::str;

namespace {

// Request keys in the order given: key, value, key, value...
// (Variadic rather than a braced list: braced lists inside coroutines trip the compiler.)
void addKeys(Json &) {}

// Takes one pair off the front and recurses until the overload without pairs ends it. For ("au",
// a, "wi", w) it sets "au", then "wi", then stops. A key without its value matches neither
// overload and fails to compile.
template <class... Rest>
void addKeys(Json &out, const char *key, const QString &value, const Rest &...rest)
{
    out[key] = str(value);
    addKeys(out, rest...);
}

template <class... Entries>
Json keys(const Entries &...entries)
{
    Json out = Json::object();
    addKeys(out, entries...);
    return out;
}

QueryItems query(const QString &browser, const char *key, const QString &value)
{
    QueryItems items;
    items.append({QStringLiteral("browser"), browser});
    items.append({QString::fromLatin1(key), value});
    return items;
}

// The keys of the widget's create and edit, "browser" first.
Json widgetKeys(const QString &browser, MWidget &widget, const QString &au)
{
    // All values travel as texts, the config included, which is turned into its text form first.
    // "au" carries the argument, while the widget's own au goes under "wi".
    return keys("browser", browser, "au", au, "wi", widget.au, "name", widget.name, "title", widget.title,
                "content", widget.content, "config", widget.config.toString());
}

// The shape is checked first, so fromJson is given nothing but objects. quickReplies uses this for
// each list it reads.
QuickReplyPtr readQuickReply(const Json &element)
{
    json::requireObject(element, {});
    return QuickReply::fromJson(element);
}

}  // namespace

QCoro::Task<std::optional<MWidget>> WidgetRemoteDataSource::getWidget(QString browser, QString au)
{
    const Json reply = co_await remote::get(m_client, QStringLiteral("wi/get.php"),
                                            query(browser, "au", au));
    co_return remote::record<MWidget>(reply, [](const Json &data) {
        json::requireObject(data, {});
        return MWidget::fromJson(data);
    });
}

QCoro::Task<QList<Di>> WidgetRemoteDataSource::getDi(QString browser, QString au)
{
    const Json reply = co_await remote::get(m_client, QStringLiteral("wi/get-di.php"),
                                            query(browser, "au", au));
    // A missing result is folded into an empty list, so callers cannot tell a refusal from a
    // widget without members.
    co_return remote::records<Di>(reply, [](const Json &element) {
        json::requireObject(element, {});
        return Di::fromJson(element);
    }).value_or(QList<Di>{});
}

QCoro::Task<std::optional<MWidget>> WidgetRemoteDataSource::newWidget(QString browser, MWidget widget, QString au)
{
    const Json reply = co_await remote::post(m_client, QStringLiteral("wi/new.php"), widgetKeys(browser, widget, au));
    co_return remote::record<MWidget>(reply, [](const Json &data) {
        json::requireObject(data, {});
        return MWidget::fromJson(data);
    });
}

QCoro::Task<bool> WidgetRemoteDataSource::updateWidget(QString browser, MWidget widget, QString au)
{
    // Sends the same keys as newWidget but reads only whether the server agreed, so the caller's
    // widget is not refreshed from the reply.
    const Json reply = co_await remote::post(m_client, QStringLiteral("wi/edit.php"), widgetKeys(browser, widget, au));
    co_return remote::isOk(reply);
}

QCoro::Task<bool> WidgetRemoteDataSource::deleteWi(QString browser, QString wi)
{
    const Json reply =
        co_await remote::post(m_client, QStringLiteral("wi/delete.php"), keys("browser", browser, "wi", wi));
    co_return remote::isOk(reply);
}

// The common end of the four quick-reply operations, which differ only in path and keys. Because
// each reply is read as a list, a change needs no second request to show the new state.
QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRemoteDataSource::quickReplies(QString path, Json payload)
{
    const Json reply = co_await remote::post(m_client, std::move(path), std::move(payload));
    co_return remote::records<QuickReplyPtr>(reply, readQuickReply);
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRemoteDataSource::getQuickReplies(QString browser, QString au)
{
    // Not a coroutine itself: it hands on the task of quickReplies. The keys are built before it
    // returns, so the task does not depend on these parameters staying alive.
    return quickReplies(QStringLiteral("quick-reply/get.php"), keys("browser", browser, "au", au));
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRemoteDataSource::addQuickReply(QString browser, QString au,
                                                                                       QuickReply reply)
{
    return quickReplies(QStringLiteral("quick-reply/add.php"),
                        keys("browser", browser, "au", au, "title", reply.title, "content", reply.content));
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRemoteDataSource::updateQuickReply(QString browser, QString au,
                                                                                          QuickReply reply)
{
    // The same keys as for adding plus "id", which tells the server which reply to change.
    return quickReplies(QStringLiteral("quick-reply/update.php"),
                        keys("browser", browser, "au", au, "id", reply.id, "title", reply.title, "content",
                             reply.content));
}

QCoro::Task<std::optional<QList<QuickReplyPtr>>> WidgetRemoteDataSource::deleteQuickReply(QString browser, QString au,
                                                                                          QString id)
{
    return quickReplies(QStringLiteral("quick-reply/delete.php"),
                        keys("browser", browser, "au", au, "id", id));
}

QCoro::Task<std::optional<Json>> WidgetRemoteDataSource::setBotEmbedding(QString browser, QString wi, QString prompt)
{
    const Json reply = co_await remote::post(m_client, QStringLiteral("bot/embedding.php"),
                                             keys("browser", browser, "wi", wi, "prompt", prompt));
    co_return remote::record<Json>(reply, [](const Json &data) {
        json::requireObject(data, {});
        // A key the server left out becomes JSON null, so the result has both "id" and "public_id"
        // in any case. Values keep their JSON type and are not turned into texts.
        const auto value = [&](const char *key) {
            const auto it = data.find(key);
            return it == data.end() ? Json() : *it;
        };
        Json out = Json::object();
        out["id"] = value("id");
        out["public_id"] = value("public_id");
        return out;
    });
}

QCoro::Task<std::optional<WidgetAnalyticsModel>> WidgetRemoteDataSource::getAnalytics(QString browser, QString wi,
                                                                                      qint64 st, qint64 et)
{
    const Json reply = co_await remote::post(
        m_client, QStringLiteral("analytics/wi.php"),
        keys("browser", browser, "wi", wi, "st", QString::number(st), "et", QString::number(et)));
    co_return remote::record<WidgetAnalyticsModel>(reply, [](const Json &data) {
        json::requireObject(data, {});
        return WidgetAnalyticsModel::fromJson(data);
    });
}

QCoro::Task<std::optional<QMap<QString, QString>>> WidgetRemoteDataSource::getInformationOfIp(QString ip)
{
    // The lookup answers in its own form, without "status_message".
    QueryItems lookup;
    lookup.append({QStringLiteral("ip"), ip});
    const ServerReply reply = co_await getServer(m_client, QStringLiteral("util/ip-information.php"), lookup);
    // An empty body means no answer. The JSON forms of nothing, null and "", are treated alike
    // just below, while any other JSON that is not an object is an error.
    if (!reply.isJson() && reply.text().isEmpty())
        co_return std::nullopt;
    const Json &body = reply.json();
    if (body.is_null() || (body.is_string() && body.get_ref<const std::string &>().empty()))
        co_return std::nullopt;
    if (!body.is_object())
        throw ReplyFormatError("the IP lookup's reply is not a JSON object");
    // The lookup's own "status" decides. It must be the text "success"; a missing member, another
    // type or another text gives none instead of an exception.
    const Json *status = json::member(body, "status");
    if (!status || !status->is_string() || status->get_ref<const std::string &>() != "success")
        co_return std::nullopt;
    QMap<QString, QString> out;
    // Each of the six keys is inserted even if the body lacks it, so readers of the map find them
    // all.
    for (const char *key : {"country", "regionName", "city", "lat", "lon", "isp"})
        out.insert(QString::fromLatin1(key), json::textForm(json::member(body, key)));
    co_return out;
}

QCoro::Task<std::optional<QList<VisitorPtr>>> WidgetRemoteDataSource::updateVisitors(QString browser,
                                                                                     QStringList widgets)
{
    Json payload = Json::object();
    payload["browser"] = str(browser);
    // The list goes as a JSON text inside the JSON payload: widgets a and b are sent as the string
    // ["a","b"], not as an array.
    payload["widget"] = json::dump(json::textList(widgets));
    // Ten thousand heads are read straight from the text: their tree would
    // take longer to make and to free than the heads themselves.
    net::HttpReplyData reply =
        co_await remote::postUnread(m_client, QStringLiteral("conv/get.php"), std::move(payload));
    // Carries two readers for a head: one takes it from the flat members named by
    // Visitor::flatKeys(), the other from a parsed element. Both must give the same visitor, so a
    // field added to one belongs in the other too. The lambda captures nothing, so it does not
    // depend on this object or the parameters.
    auto read = [](const net::HttpReplyData &body) {
        return remote::recordsFromText<VisitorPtr>(
            body, Visitor::flatKeys(), [](json::FlatMembers &flat) { return Visitor::fromFlat(flat); },
            [](const Json &element) {
                json::requireObject(element, {});
                return Visitor::fromJson(element);
            });
    };
    // The reply is moved in, so the large text is not copied and must not be used here afterwards.
    auto reading = remote::readAside(std::move(reply), std::move(read));
    co_return co_await std::move(reading);
}

QCoro::Task<VisitorPtr> WidgetRemoteDataSource::getVisitorFromServer(QString browser, QString au, QString wiau)
{
    const Json reply = co_await remote::post(m_client, QStringLiteral("vi/get-vi.php"),
                                             keys("browser", browser, "au", au, "wiau", wiau));
    // A missing record becomes a null pointer, which callers must test before use.
    co_return remote::record<VisitorPtr>(reply, [](const Json &data) {
        json::requireObject(data, {});
        return Visitor::fromJson(data);
    }).value_or(nullptr);
}

QCoro::Task<std::optional<QList<Visit>>> WidgetRemoteDataSource::getVisitorStatics(QString browser, QString viAu)
{
    const Json reply = co_await remote::get(m_client, QStringLiteral("vi/get-vi-statics.php"),
                                            query(browser, "viAu", viAu));
    // A refusal is settled before the data is looked at, since its "data" need not be a list. Once
    // the server has agreed, anything but a list is a parse error.
    if (!remote::isOk(reply))
        co_return std::nullopt;
    const Json &list = remote::data(reply);
    if (!list.is_array())
        throw json::ParseError("data", "is not a list");
    QList<Visit> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_null())
            continue;
        // The index is the place in the server's list, not in the result. In [null, {...}] the
        // object is read under index 1, although it becomes entry 0 of out.
        out.append(json::within(json::indexKey("data", i), [&] {
            json::requireObject(list[i], {});
            return Visit::fromJson(list[i]);
        }));
    }
    co_return out;
}

}  // namespace lumeno
