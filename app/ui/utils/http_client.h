#pragma once

#include <QByteArray>
#include <QHttpPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <variant>

class QHttpMultiPart;
class QIODevice;

namespace lumeno {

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
ServerReply readServerReply(int status, QNetworkReply::NetworkError error, const QString &contentType,
                            const QByteArray &body);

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
    // The parts go with the request and are freed with it.
    QCoro::Task<ServerReply> post(QString path, std::unique_ptr<QHttpMultiPart> parts);

private:
    QCoro::Task<ServerReply> finish(QNetworkReply *reply);
    // Made at the first request: every repository owns a client, and
    // making the manager early put the network stack on the way to the first screen.
    QNetworkAccessManager &manager();

    std::unique_ptr<QNetworkAccessManager> m_nam;
};

// Parts of a multipart form. Every file goes with the file name "file" and
// the type application/octet-stream.
QHttpPart textPart(const QString &formKey, const QString &value);
QHttpPart filePart(const QString &formKey, const QByteArray &content);
// The device is read while the request is sent; the caller keeps it alive
// until then (parenting it to the multipart object does).
QHttpPart filePart(const QString &formKey, QIODevice *device);

}  // namespace lumeno
