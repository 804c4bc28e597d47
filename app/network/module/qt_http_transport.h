#pragma once

#include "network/http_transport.h"

#include <QNetworkAccessManager>

namespace lumeno::net {

class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport();
    QCoro::Task<HttpReplyData> get(QUrl url) override;
    QCoro::Task<HttpReplyData> post(QUrl url, QByteArray body, QByteArray contentType) override;
    QCoro::Task<HttpReplyData> postOnce(QUrl url, QByteArray body, QByteArray contentType) override;
    QCoro::Task<HttpReplyData> postForm(QUrl url, MultipartForm form) override;

private:
    QNetworkAccessManager m_nam;
};

}  // namespace lumeno::net
