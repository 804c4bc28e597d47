/*
 * Wraps each operation in an enciphered JSON envelope and posts it to the one path given in the
 * settings. The calls stamp the envelope with the present time, and envelopeBody serialises,
 * enciphers and Base64-encodes it. A get is an HTTP POST as well: it differs by its mode, its
 * empty payload and a query carried inside the operation text. For postServer and getServer, send
 * then chooses by the operation's name whether the request may be repeated.
 */
#include "server/server_envelope.h"

#include "server/server_settings.h"
#include "server/cipher.h"
#include "base/clock.h"

#include <QStringList>

#include <stdexcept>

namespace lumeno {

namespace {

const QString kPostMode = QStringLiteral("1");
const QString kGetMode = QStringLiteral("0");

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// Operations that only read: sent again when a connection closes under them,
// harmless. Every other one changes something and goes out once.
bool onlyReads(const QString &operation)
{
    // Names must match exactly, including case and the lack of a leading slash. An operation that
    // is not listed still works but goes out through postOnce, so when in doubt leave it out.
    static const QStringList reads{
        QStringLiteral("conv/get.php"),          QStringLiteral("chat/receive.php"),
        QStringLiteral("vi/get-vi.php"),         QStringLiteral("vi/get-vi-rate.php"),
        QStringLiteral("vi/get-vi-statics.php"), QStringLiteral("vi/visits.php"),
        QStringLiteral("op/get-op.php"),         QStringLiteral("op/get-di.php"),
        QStringLiteral("op/check-di.php"),       QStringLiteral("wi/get.php"),
        QStringLiteral("wi/get-di.php"),         QStringLiteral("quick-reply/get.php"),
        QStringLiteral("invoice/get-remaining.php"), QStringLiteral("invoice/get-ai-remaining.php"),
        QStringLiteral("invoice/get-invoices.php"),  QStringLiteral("analytics/wi.php"),
        QStringLiteral("analytics/op.php"),      QStringLiteral("util/ip-information.php"),
    };
    // The query is cut off before the lookup, since getOperation has put it in:
    // "conv/get.php?id=5" is looked up as "conv/get.php".
    const qsizetype query = operation.indexOf(u'?');
    return reads.contains(query < 0 ? operation : operation.left(query));
}

QCoro::Task<ServerReply> send(HttpClient &client, const QString &operation, QByteArray body)
{
    // The body is Base64 text and nothing else.
    const QString path = serverSettings().path;
    const QByteArray type = "text/plain; charset=utf-8";
    if (onlyReads(operation))
        co_return co_await client.post(path, std::move(body), type);
    co_return co_await client.postOnce(path, std::move(body), type);
}

}  // namespace

QString getOperation(const QString &path, const QueryItems &query)
{
    QString out = path;
    // The first pair is joined with "?" and later ones with "&": a=1 and b="x y" give
    // "path?a=1&b=x%20y". An empty query leaves the path bare.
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
    // Three payloads are let through: an object, null, which goes out as {}, and the empty string
    // that getServer passes, which goes out as "". Anything else throws before it is enciphered.
    const bool emptyText = payload.is_string() && payload.get_ref<const std::string &>().empty();
    if (!payload.is_null() && !payload.is_object() && !emptyText)
        throw std::invalid_argument("the envelope's payload must be an object");
    const ServerSettings &s = serverSettings();
    // ordered_json keeps the order of insertion, so the fields are written as time, operation,
    // mode and payload.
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

// The client is held by reference and must outlive the task; the operation and payload belong to
// the task itself.
QCoro::Task<ServerReply> postServer(HttpClient &client, QString operation, nlohmann::ordered_json payload)
{
    QByteArray body = envelopeBody(nowMillis(), operation, kPostMode, payload);
    co_return co_await send(client, operation, std::move(body));
}

QCoro::Task<net::HttpReplyData> postServerUnread(HttpClient &client, QString operation,
                                                 nlohmann::ordered_json payload)
{
    QByteArray body = envelopeBody(nowMillis(), operation, kPostMode, payload);
    // send and its list of reading operations are not consulted here: postUnread uses the
    // transport's plain post whatever the operation is.
    co_return co_await client.postUnread(serverSettings().path, std::move(body), "text/plain; charset=utf-8");
}

QCoro::Task<ServerReply> getServer(HttpClient &client, QString path, QueryItems query)
{
    const QString operation = getOperation(path, query);
    QByteArray body = envelopeBody(nowMillis(), operation, kGetMode, nlohmann::ordered_json(""));
    co_return co_await send(client, operation, std::move(body));
}

}  // namespace lumeno
