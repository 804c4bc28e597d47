#include "network/module/qt_http_transport.h"

#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <cstring>
#include <memory>

namespace lumeno::net {

namespace {

// The length a reply announces is only believed this far.
constexpr qint64 kMostRoomAtOnce = 64 * 1024 * 1024;

std::string errorName(QNetworkReply::NetworkError code)
{
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    return key ? key : std::to_string(int(code));
}

QString dispositionFor(const QString &formKey)
{
    return QStringLiteral("form-data; name=\"%1\"").arg(formKey);
}

QHttpPart partOf(const FormPart &field)
{
    QHttpPart part;
    if (!field.isFile) {
        part.setHeader(QNetworkRequest::ContentDispositionHeader, dispositionFor(field.key));
        part.setBody(field.body);
        return part;
    }
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   dispositionFor(field.key) + QStringLiteral("; filename=\"file\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    if (field.device)
        part.setBodyDevice(field.device);
    else
        part.setBody(field.body);
    return part;
}

// Straight into the body: readAll would copy it once more.
void takeArrived(QNetworkReply &reply, QByteArray &body)
{
    const qint64 arrived = reply.bytesAvailable();
    if (arrived <= 0)
        return;
    const qsizetype had = body.size();
    body.resize(had + qsizetype(arrived));
    const qint64 read = reply.read(body.data() + had, arrived);
    body.resize(had + qsizetype(std::max<qint64>(read, 0)));
}

QCoro::Task<HttpReplyData> finish(QNetworkReply *raw)
{
    // The caller resumes inside the reply's own finished signal: delete it later.
    struct DeleteLater {
        void operator()(QNetworkReply *r) const { r->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
    // The body is taken as it comes, into room for all of it: a long list
    // is copied while the rest is still on its way, not after.
    auto body = std::make_shared<QByteArray>();
    const QMetaObject::Connection reading = QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body] {
        if (body->isEmpty()) {
            const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0 && announced <= kMostRoomAtOnce)
                body->reserve(qsizetype(announced));
        }
        takeArrived(*raw, *body);
    });
    co_await reply.get();
    QObject::disconnect(reading);
    takeArrived(*reply, *body);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return HttpReplyData{status.isValid() ? status.toInt() : 0, reply->error(), errorName(reply->error()),
                            reply->header(QNetworkRequest::ContentTypeHeader).toString(), std::move(*body)};
}

// A body that can be read from its start only once. The network layer sends
// a request again when its connection closes before any byte of the answer
// came, reading the body anew; this one refuses, and the request fails
// (ContentReSendError) instead of reaching the server a second time.
class OnceBody final : public QIODevice {
public:
    explicit OnceBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override
    {
        if (m_read && pos == 0)
            return false;
        return QIODevice::seek(pos);
    }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - at);
        if (n <= 0)
            return m_bytes.size() == at ? -1 : 0;
        m_read = true;
        std::memcpy(data, m_bytes.constData() + at, size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_read = false;
};

}  // namespace

QtHttpTransport::QtHttpTransport()
{
    // No limit on connecting or on the transfer.
    m_nam.setTransferTimeout(0);
    // Redirects are followed unless they go from https to http.
    m_nam.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QCoro::Task<HttpReplyData> QtHttpTransport::get(QUrl url)
{
    co_return co_await finish(m_nam.get(QNetworkRequest(url)));
}

QCoro::Task<HttpReplyData> QtHttpTransport::post(QUrl url, QByteArray body, QByteArray contentType)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    co_return co_await finish(m_nam.post(request, body));
}

QCoro::Task<HttpReplyData> QtHttpTransport::postOnce(QUrl url, QByteArray body, QByteArray contentType)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Read where it is, not copied into a buffer the network layer could read again.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OnceBody(std::move(body), nullptr);
    QNetworkReply *reply = m_nam.post(request, device);
    device->setParent(reply);
    co_return co_await finish(reply);
}

QCoro::Task<HttpReplyData> QtHttpTransport::postForm(QUrl url, MultipartForm form)
{
    auto parts = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormPart &field : form.parts())
        parts->append(partOf(field));
    // The devices are read while the request goes out: they live as long as it.
    for (auto &device : form.takeDevices())
        device.release()->setParent(parts.get());
    QNetworkReply *reply = m_nam.post(QNetworkRequest(url), parts.get());
    parts.release()->setParent(reply);
    co_return co_await finish(reply);
}

}  // namespace lumeno::net
