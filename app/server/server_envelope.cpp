#include "server/server_envelope.h"

#include "data/source/server_settings.h"
#include "server/cipher.h"
#include "data/clock.h"

#include <stdexcept>

namespace lumeno {

namespace {

const QString kPostMode = QStringLiteral("1");
const QString kGetMode = QStringLiteral("0");

std::string utf8(const QString &s)
{
    return s.toStdString();
}

QCoro::Task<ServerReply> send(HttpClient &client, QByteArray body)
{
    // The body is Base64 text and nothing else.
    co_return co_await client.post(serverSettings().path, std::move(body), "text/plain; charset=utf-8");
}

}  // namespace

QString getOperation(const QString &path, const QueryItems &query)
{
    QString out = path;
    QChar separator = QLatin1Char('?');
    for (const auto &[key, value] : query) {
        out += separator;
        out += QString::fromLatin1(key.toUtf8().toPercentEncoding());
        out += QLatin1Char('=');
        out += QString::fromLatin1(value.toUtf8().toPercentEncoding());
        separator = QLatin1Char('&');
    }
    return out;
}

QByteArray envelopeJson(qint64 timeMillis, const QString &operation, const QString &mode,
                        const nlohmann::ordered_json &payload)
{
    const bool emptyText = payload.is_string() && payload.get_ref<const std::string &>().empty();
    if (!payload.is_null() && !payload.is_object() && !emptyText)
        throw std::invalid_argument("the envelope's payload must be an object");
    const ServerSettings &s = serverSettings();
    nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
    envelope[utf8(s.timeField)] = timeMillis;
    envelope[utf8(s.operationField)] = utf8(operation);
    envelope[utf8(s.modeField)] = utf8(mode);
    envelope[utf8(s.payloadField)] = payload.is_null() ? nlohmann::ordered_json::object() : payload;
    const std::string text = envelope.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray envelopeBody(qint64 timeMillis, const QString &operation, const QString &mode,
                        const nlohmann::ordered_json &payload)
{
    const ServerSettings &s = serverSettings();
    return aesEncrypt(envelopeJson(timeMillis, operation, mode, payload), s.key, s.iv).toBase64();
}

QCoro::Task<ServerReply> postServer(HttpClient &client, QString operation, nlohmann::ordered_json payload)
{
    QByteArray body = envelopeBody(nowMillis(), operation, kPostMode, payload);
    co_return co_await send(client, std::move(body));
}

QCoro::Task<net::HttpReplyData> postServerUnread(HttpClient &client, QString operation,
                                                 nlohmann::ordered_json payload)
{
    QByteArray body = envelopeBody(nowMillis(), operation, kPostMode, payload);
    co_return co_await client.postUnread(serverSettings().path, std::move(body), "text/plain; charset=utf-8");
}

QCoro::Task<ServerReply> getServer(HttpClient &client, QString path, QueryItems query)
{
    QByteArray body = envelopeBody(nowMillis(), getOperation(path, query), kGetMode, nlohmann::ordered_json(""));
    co_return co_await send(client, std::move(body));
}

}  // namespace lumeno
