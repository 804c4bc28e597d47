#include "network/module/qt_http_transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QCoro/QCoroNetworkReply>

#include <algorithm>
#include <memory>
#include <optional>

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

void configure(QNetworkAccessManager &nam)
{
    // No limit on connecting or on the transfer.
    nam.setTransferTimeout(0);
    // Redirects are followed unless they go from https to http.
    nam.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// A body that can be read from its start only once. The network layer sends
// a request again when its connection closes before any byte of the answer
// came, reading the body anew; this one refuses, and the request fails
// (ContentReSendError) instead of reaching the server a second time.
class OnceBody final : public QIODevice {
public:
    // `inner` is read where it stands and outlives this one.
    OnceBody(QIODevice *inner, QObject *parent) : QIODevice(parent), m_inner(inner)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_inner->size(); }
    bool seek(qint64 pos) override
    {
        if (m_read && pos < QIODevice::pos())
            return false;
        return m_inner->seek(pos) && QIODevice::seek(pos);
    }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = m_inner->read(data, maxSize);
        if (n > 0)
            m_read = true;
        return n == 0 && m_inner->atEnd() ? -1 : n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_inner;
    bool m_read = false;
};

// Every request with a body goes out once, whatever the body: bytes or a
// multipart form.
class OnceManager final : public QNetworkAccessManager {
protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *outgoing) override
    {
        if (!outgoing)
            return QNetworkAccessManager::createRequest(op, original, outgoing);
        auto *body = new OnceBody(outgoing, nullptr);
        QNetworkRequest request(original);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        // Read where it is, not copied into a buffer the network layer could read again.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, body);
        body->setParent(reply);
        return reply;
    }
};

}  // namespace

// The connections that requests made once go out on. None goes on a
// connection that may have been idle longer than kMostIdleMs: many servers
// close an idle connection after five seconds, and a close that crosses a
// request on its way fails it unsent, as a reset would. The network layer
// does not say which of its connections a request takes, so the bound is
// kept for all of them: past it, the next request gets a manager of its own
// with fresh connections, and the old one goes once its requests are done.
class OnceConnections : public std::enable_shared_from_this<OnceConnections> {
public:
    static constexpr qint64 kMostIdleMs = 2000;

    // Holds the manager while one request is on its way.
    class Use {
    public:
        Use(std::weak_ptr<OnceConnections> owner, std::shared_ptr<QNetworkAccessManager> manager)
            : m_owner(std::move(owner)), m_manager(std::move(manager))
        {
        }
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;
        ~Use()
        {
            if (auto owner = m_owner.lock())
                owner->done(m_manager);
        }
        QNetworkAccessManager &manager() const { return *m_manager; }

    private:
        std::weak_ptr<OnceConnections> m_owner;
        std::shared_ptr<QNetworkAccessManager> m_manager;
    };

    OnceConnections() { m_clock.start(); }

    std::unique_ptr<Use> take()
    {
        if (!m_manager || (m_idleSince && m_clock.elapsed() - *m_idleSince > kMostIdleMs)) {
            // Deleted later: a request's end may be told from inside its reply's signal.
            m_manager = std::shared_ptr<QNetworkAccessManager>(new OnceManager, [](QNetworkAccessManager *nam) {
                if (QCoreApplication::closingDown())
                    delete nam;
                else
                    nam->deleteLater();
            });
            configure(*m_manager);
            m_onWay = 0;
            m_overlapped = false;
            m_idleSince.reset();
        }
        if (m_onWay > 0)
            m_overlapped = true;
        else if (!m_overlapped)
            m_idleSince.reset();  // its one connection is busy again
        ++m_onWay;
        return std::make_unique<Use>(weak_from_this(), m_manager);
    }

private:
    void done(const std::shared_ptr<QNetworkAccessManager> &manager)
    {
        if (manager != m_manager)
            return;
        --m_onWay;
        // Requests one after the other share one connection, idle from now;
        // once two were on their way at once, one may be idle since the first end.
        if (!m_overlapped || !m_idleSince)
            m_idleSince = m_clock.elapsed();
    }

    QElapsedTimer m_clock;
    std::shared_ptr<QNetworkAccessManager> m_manager;
    int m_onWay = 0;
    bool m_overlapped = false;  // two requests were on their way at once
    std::optional<qint64> m_idleSince;  // the earliest a connection may have gone idle
};

QtHttpTransport::QtHttpTransport() : m_once(std::make_shared<OnceConnections>())
{
    configure(m_nam);
}

QtHttpTransport::~QtHttpTransport() = default;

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
    const auto use = m_once->take();
    co_return co_await finish(use->manager().post(request, body));
}

QCoro::Task<HttpReplyData> QtHttpTransport::postForm(QUrl url, MultipartForm form)
{
    auto parts = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const FormPart &field : form.parts())
        parts->append(partOf(field));
    // The devices are read while the request goes out: they live as long as it.
    for (auto &device : form.takeDevices())
        device.release()->setParent(parts.get());
    const auto use = m_once->take();
    QNetworkReply *reply = use->manager().post(QNetworkRequest(url), parts.get());
    parts.release()->setParent(reply);
    co_return co_await finish(reply);
}

}  // namespace lumeno::net
