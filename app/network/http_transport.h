#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <memory>
#include <string>
#include <vector>

namespace lumeno::net {

// One field of a multipart form: a text, or a file given as bytes or as a
// device read while the request is sent.
struct FormPart {
    QString key;
    bool isFile = false;
    QByteArray body;
    QIODevice *device = nullptr;  // owned by the form when set
};

// A multipart form in the order its fields were added. Every file goes with
// the file name "file" and the type application/octet-stream.
class MultipartForm {
public:
    MultipartForm() = default;
    MultipartForm(MultipartForm &&) = default;
    MultipartForm &operator=(MultipartForm &&) = default;

    MultipartForm &addText(const QString &key, const QString &value);
    MultipartForm &addFile(const QString &key, QByteArray content);
    // The form keeps the device until the request that sends it is done.
    MultipartForm &addFile(const QString &key, std::unique_ptr<QIODevice> device);

    const std::vector<FormPart> &parts() const { return m_parts; }
    // The devices of the file parts, for the request to keep alive.
    std::vector<std::unique_ptr<QIODevice>> takeDevices() { return std::move(m_devices); }

private:
    std::vector<FormPart> m_parts;
    std::vector<std::unique_ptr<QIODevice>> m_devices;
};

// A finished reply as the network gave it: its HTTP status (0 when none
// came), the network error and its name, the Content-Type header and the body.
struct HttpReplyData {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    std::string errorName;
    QString contentType;
    QByteArray body;
};

// Requests without a connect or transfer limit. A failed request is a reply
// with its error, never an exception.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual QCoro::Task<HttpReplyData> get(QUrl url) = 0;
    // May go out again, unseen, when its connection closes before the answer.
    virtual QCoro::Task<HttpReplyData> post(QUrl url, QByteArray body, QByteArray contentType) = 0;
    // Goes out once: a connection that closes before the answer fails it,
    // for a request that the server would carry out twice.
    virtual QCoro::Task<HttpReplyData> postOnce(QUrl url, QByteArray body, QByteArray contentType) = 0;
    virtual QCoro::Task<HttpReplyData> postForm(QUrl url, MultipartForm form) = 0;
};

}  // namespace lumeno::net
