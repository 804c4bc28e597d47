#pragma once

#include "network/http_transport.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <variant>

namespace lumeno {

using net::MultipartForm;

// A failed connection (status 0) or a reply status outside 200..299. The
// message never holds a body: replies carry passwords.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, QNetworkReply::NetworkError code, const std::string &what)
        : std::runtime_error(what), m_status(status), m_code(code) {}
    int status() const { return m_status; }
    QNetworkReply::NetworkError code() const { return m_code; }

private:
    int m_status;
    QNetworkReply::NetworkError m_code;
};

// A reply marked as JSON whose body is not JSON, or a text reply read as JSON.
class ReplyFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reply body: decoded JSON when the server marked it as JSON (an empty such
// body is JSON null), its text otherwise.
struct ServerReply {
    std::variant<nlohmann::ordered_json, QString> body;

    bool isJson() const { return std::holds_alternative<nlohmann::ordered_json>(body); }
    // Throws ReplyFormatError for a text reply.
    const nlohmann::ordered_json &json() const;
    // The text of a text reply, or the compact text of a JSON one.
    QString text() const;
};

// What a finished reply gives: its HTTP status (0 when none came), the
// network error, the Content-Type header as received and the body. Throws
// HttpError or ReplyFormatError as the client's requests do.
ServerReply readServerReply(const net::HttpReplyData &reply);
// A reply's body this long takes longer to read than a person waits
// unawares: it is read on a reader thread, the event loop running meanwhile.
bool readsAside(const net::HttpReplyData &reply);
// readServerReply, a long body read so.
QCoro::Task<ServerReply> readServerReplyAside(net::HttpReplyData reply);
ServerReply readServerReply(int status, QNetworkReply::NetworkError error, const QString &contentType,
                            const QByteArray &body);
// The same checks without reading the body: throws HttpError as readServerReply does.
void checkServerReply(const net::HttpReplyData &reply);
// Whether readServerReply would read the body as JSON text (marked so and not blank).
bool holdsJsonText(const net::HttpReplyData &reply);
// What readServerReply throws for a body marked as JSON that is not.
ReplyFormatError unreadableJsonReply();

// The web server root followed by "//", then `path` appended and every "//"
// after the scheme's "://" folded into one "/". A path that starts with a
// scheme is used as it is.
QUrl resolveRequestUrl(const QUrl &webRoot, const QString &path);

// The client every repository owns: base address from the server settings,
// no connect limit, no default headers or query, JSON replies decoded.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    QUrl resolve(const QString &path) const;

    QCoro::Task<ServerReply> get(QString path);
    QCoro::Task<ServerReply> post(QString path, QByteArray body, QByteArray contentType);
    // Never sent again behind the caller's back: for a request the server would carry out twice.
    QCoro::Task<ServerReply> postOnce(QString path, QByteArray body, QByteArray contentType);
    // The reply as it came, checked as post checks it, for a caller that reads a long body its own way.
    QCoro::Task<net::HttpReplyData> postUnread(QString path, QByteArray body, QByteArray contentType);
    // The form and its devices go with the request and are freed with it.
    QCoro::Task<ServerReply> post(QString path, MultipartForm form);

private:
    // Made at the first request: every repository owns a client, and the
    // network stack is not on the way to the first screen. A module that
    // cannot be loaded fails the request as a network failure.
    net::HttpTransport &transport();

    std::unique_ptr<net::HttpTransport> m_transport;
};

}  // namespace lumeno
