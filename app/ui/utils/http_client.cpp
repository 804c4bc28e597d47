#include "ui/utils/http_client.h"

#include "data/json.h"
#include "data/source/server_settings.h"

#include <QHttpMultiPart>
#include <QIODevice>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QCoro/QCoroNetworkReply>

namespace lumeno {

namespace {

bool startsWithScheme(const QString &path)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(path).hasMatch();
}

bool markedAsJson(const QString &type)
{
    const QString media = type.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return media == QLatin1String("application/json")
        || (media.startsWith(QLatin1String("application/")) && media.endsWith(QLatin1String("+json")));
}

std::string errorName(QNetworkReply::NetworkError code)
{
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return key ? key : std::to_string(int(code));
}

QString dispositionFor(const QString &formKey)
{
    return QStringLiteral("form-data; name=\"%1\"").arg(formKey);
}

QHttpPart fileHeaders(const QString &formKey)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   dispositionFor(formKey) + QStringLiteral("; filename=\"file\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    return part;
}

}  // namespace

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
    return QString::fromStdString(std::get<nlohmann::ordered_json>(body).dump());
}

QUrl resolveRequestUrl(const QUrl &webRoot, const QString &path)
{
    if (startsWithScheme(path))
        return QUrl(path);
    QString url = webRoot.toString() + QStringLiteral("//") + path;
    const int schemeEnd = url.indexOf(QLatin1String("://"));
    const int from = schemeEnd < 0 ? 0 : schemeEnd + 3;
    QString rest = url.mid(from);
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    rest.replace(slashes, QStringLiteral("/"));
    return QUrl(url.left(from) + rest);
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

QNetworkAccessManager &HttpClient::manager()
{
    if (!m_nam) {
        m_nam = std::make_unique<QNetworkAccessManager>();
        // No limit on connecting or on the transfer.
        m_nam->setTransferTimeout(0);
    }
    return *m_nam;
}

QUrl HttpClient::resolve(const QString &path) const
{
    return resolveRequestUrl(serverSettings().web, path);
}

QCoro::Task<ServerReply> HttpClient::get(QString path)
{
    QNetworkRequest request(resolve(path));
    co_return co_await finish(manager().get(request));
}

QCoro::Task<ServerReply> HttpClient::post(QString path, QByteArray body, QByteArray contentType)
{
    QNetworkRequest request(resolve(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    co_return co_await finish(manager().post(request, body));
}

QCoro::Task<ServerReply> HttpClient::post(QString path, std::unique_ptr<QHttpMultiPart> parts)
{
    QNetworkRequest request(resolve(path));
    QNetworkReply *reply = manager().post(request, parts.get());
    parts.release()->setParent(reply);
    co_return co_await finish(reply);
}

QCoro::Task<ServerReply> HttpClient::finish(QNetworkReply *raw)
{
    // The caller resumes inside the reply's own finished signal: delete it later.
    struct DeleteLater {
        void operator()(QNetworkReply *r) const { r->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
    co_await reply.get();

    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return readServerReply(statusValue.isValid() ? statusValue.toInt() : 0, reply->error(),
                              reply->header(QNetworkRequest::ContentTypeHeader).toString(), reply->readAll());
}

ServerReply readServerReply(int status, QNetworkReply::NetworkError error, const QString &contentType,
                            const QByteArray &body)
{
    if (status == 0)
        throw HttpError(0, error, "no reply from the server: " + errorName(error));
    if (status < 200 || status > 299)
        throw HttpError(status, error, "the server replied with status " + std::to_string(status));
    if (error != QNetworkReply::NoError)
        throw HttpError(status, error, "the reply was cut off: " + errorName(error));

    if (!markedAsJson(contentType))
        return ServerReply{QString::fromUtf8(body)};
    if (body.trimmed().isEmpty())
        return ServerReply{nlohmann::ordered_json()};
    if (json::nestsDeeperThan(std::string_view(body.constData(), std::size_t(body.size())), json::kMaxParseDepth))
        throw ReplyFormatError("the server's JSON reply nests too deep");
    auto decoded = nlohmann::ordered_json::parse(body.cbegin(), body.cend(), nullptr, false);
    if (decoded.is_discarded())
        throw ReplyFormatError("the server's JSON reply cannot be read");
    return ServerReply{std::move(decoded)};
}

QHttpPart textPart(const QString &formKey, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, dispositionFor(formKey));
    part.setBody(value.toUtf8());
    return part;
}

QHttpPart filePart(const QString &formKey, const QByteArray &content)
{
    QHttpPart part = fileHeaders(formKey);
    part.setBody(content);
    return part;
}

QHttpPart filePart(const QString &formKey, QIODevice *device)
{
    QHttpPart part = fileHeaders(formKey);
    part.setBodyDevice(device);
    return part;
}

}  // namespace lumeno
