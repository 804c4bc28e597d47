/*
 * Sends requests through a transport made at the first of them and turns each finished reply into
 * a ServerReply or an exception. A path is resolved against the web root, the transport answers
 * with the raw reply, and checkServerReply turns failures away before the body is looked at. A
 * body marked as JSON is then parsed and any other taken as text, on a pool thread when it is
 * long. postUnread stops after the check and leaves the body to its caller.
 */
#include "server/http_client.h"

#include "base/json.h"
#include "base/json_shared.h"
#include "base/on_thread.h"
#include "network/network_module.h"
#include "server/server_settings.h"

#include <QRegularExpression>

namespace lumeno {

namespace {

bool startsWithScheme(const QString &path)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(path).hasMatch();
}

bool markedAsJson(const QString &type)
{
    // Parameters are cut off and case is ignored: "Application/JSON; charset=utf-8" counts as
    // JSON, and so does "application/problem+json", but "text/json" does not.
    const QString media = type.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return media == QLatin1String("application/json")
        || (media.startsWith(QLatin1String("application/")) && media.endsWith(QLatin1String("+json")));
}

// The module names the error; a reply read without it shows the number.
std::string errorName(const net::HttpReplyData &reply)
{
    return reply.errorName.empty() ? std::to_string(int(reply.error)) : reply.errorName;
}

}  // namespace

bool readsAside(const net::HttpReplyData &reply)
{
    return readsAside(std::size_t(reply.body.size()));
}

QCoro::Task<ServerReply> readServerReplyAside(net::HttpReplyData reply)
{
    if (!readsAside(reply))
        co_return readServerReply(reply);
    // The closure takes the reply over, so the body stays alive while the pool thread reads it.
    // The size has to be checked before this move.
    std::function<ServerReply()> read = [reply = std::move(reply)] { return readServerReply(reply); };
    co_return co_await onPool(std::move(read));
}

const nlohmann::ordered_json &ServerReply::json() const
{
    if (const auto *j = std::get_if<nlohmann::ordered_json>(&body))
        return *j;
    throw ReplyFormatError("the server's reply is not JSON");
}

QString ServerReply::text() const
{
    if (const auto *t = std::get_if<QString>(&body))
        return *t;
    // The variant has just two alternatives, so a body that is not text is JSON here.
    return QString::fromStdString(std::get<nlohmann::ordered_json>(body).dump());
}

QUrl resolveRequestUrl(const QUrl &webRoot, const QString &path)
{
    if (startsWithScheme(path))
        return QUrl(path);
    // The extra slashes make the join work whether or not either side has its own: a root ending
    // in "app/" and the path "/a//b.php" give "app////a//b.php", folded to "app/a/b.php". A query
    // within the path is folded too.
    QString url = webRoot.toString() + QStringLiteral("//") + path;
    const int schemeEnd = url.indexOf(QLatin1String("://"));
    // Folding starts behind the "://", which would otherwise shrink to ":/"; a root without a
    // scheme is folded from its first character.
    const int from = schemeEnd < 0 ? 0 : schemeEnd + 3;
    QString rest = url.mid(from);
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    rest.replace(slashes, QStringLiteral("/"));
    return QUrl(url.left(from) + rest);
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

net::HttpTransport &HttpClient::transport()
{
    if (!m_transport) {
        try {
            m_transport = net::networkModule().http();
        } catch (const net::ModuleUnavailable &e) {
            // Turned into an HttpError with status 0, so callers meet it as a failed connection.
            // m_transport stays null, and the next request asks the module again.
            throw HttpError(0, QNetworkReply::UnknownNetworkError, e.what());
        }
    }
    return *m_transport;
}

QUrl HttpClient::resolve(const QString &path) const
{
    return resolveRequestUrl(serverSettings().web, path);
}

// The request coroutines take their arguments by value: a reference could dangle once the
// coroutine is suspended.
QCoro::Task<ServerReply> HttpClient::get(QString path)
{
    co_return co_await readServerReplyAside(co_await transport().get(resolve(path)));
}

QCoro::Task<ServerReply> HttpClient::post(QString path, QByteArray body, QByteArray contentType)
{
    co_return co_await readServerReplyAside(co_await transport().post(resolve(path), std::move(body), std::move(contentType)));
}

QCoro::Task<ServerReply> HttpClient::postOnce(QString path, QByteArray body, QByteArray contentType)
{
    co_return co_await readServerReplyAside(co_await transport().postOnce(resolve(path), std::move(body), std::move(contentType)));
}

QCoro::Task<net::HttpReplyData> HttpClient::postUnread(QString path, QByteArray body, QByteArray contentType)
{
    net::HttpReplyData reply = co_await transport().post(resolve(path), std::move(body), std::move(contentType));
    // The caller gets only a reply that passed this check, but its content type and body are still
    // unexamined.
    checkServerReply(reply);
    co_return reply;
}

QCoro::Task<ServerReply> HttpClient::post(QString path, MultipartForm form)
{
    co_return co_await readServerReplyAside(co_await transport().postForm(resolve(path), std::move(form)));
}

ServerReply readServerReply(int status, QNetworkReply::NetworkError error, const QString &contentType,
                            const QByteArray &body)
{
    return readServerReply(net::HttpReplyData{status, error, {}, contentType, body});
}

void checkServerReply(const net::HttpReplyData &reply)
{
    const int status = reply.status;
    const QNetworkReply::NetworkError error = reply.error;
    // The order matters: Qt also sets a network error for statuses such as 404, so the status is
    // judged first. An error left over on a 2xx status then means that the body did not arrive
    // whole.
    if (status == 0)
        throw HttpError(0, error, "no reply from the server: " + errorName(reply));
    if (status < 200 || status > 299)
        throw HttpError(status, error, "the server replied with status " + std::to_string(status));
    if (error != QNetworkReply::NoError)
        throw HttpError(status, error, "the reply was cut off: " + errorName(reply));
}

bool holdsJsonText(const net::HttpReplyData &reply)
{
    return markedAsJson(reply.contentType) && !reply.body.trimmed().isEmpty();
}

ReplyFormatError unreadableJsonReply()
{
    return ReplyFormatError("the server's JSON reply cannot be read");
}

ServerReply readServerReply(const net::HttpReplyData &reply)
{
    checkServerReply(reply);
    const QByteArray &body = reply.body;
    // fromUtf8 does not fail on bad bytes but puts replacement characters in their place, so a
    // text reply is not rejected for its encoding.
    if (!markedAsJson(reply.contentType))
        return ServerReply{QString::fromUtf8(body)};
    if (body.trimmed().isEmpty())
        return ServerReply{nlohmann::ordered_json()};
    // Depth is measured on the raw text, so a body nested too deep never reaches the parser.
    if (json::nestsDeeperThan(std::string_view(body.constData(), std::size_t(body.size())), json::kMaxParseDepth))
        throw ReplyFormatError("the server's JSON reply nests too deep");
    auto decoded = json::parseShared(std::string_view(body.constData(), std::size_t(body.size())));
    // A parse failure shows as a discarded value, which must not get into a ServerReply, where it
    // would pass for JSON.
    if (decoded.is_discarded())
        throw unreadableJsonReply();
    return ServerReply{std::move(decoded)};
}

}  // namespace lumeno
