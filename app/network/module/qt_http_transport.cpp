#include "network/module/qt_http_transport.h"

#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QCoro/QCoroNetworkReply>

namespace lumeno::net {

namespace {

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

QCoro::Task<HttpReplyData> finish(QNetworkReply *raw)
{
    // The caller resumes inside the reply's own finished signal: delete it later.
    struct DeleteLater {
        void operator()(QNetworkReply *r) const { r->deleteLater(); }
    };
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    co_return HttpReplyData{status.isValid() ? status.toInt() : 0, reply->error(), errorName(reply->error()),
                            reply->header(QNetworkRequest::ContentTypeHeader).toString(), reply->readAll()};
}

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
