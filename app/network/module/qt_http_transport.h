/*
 * Declares the Qt transport, which keeps requests that may be sent again apart from those that
 * must go out once.
 */
#pragma once

#include "network/http_transport.h"

#include <QNetworkAccessManager>

#include <memory>

namespace lumeno::net {

class OnceConnections;

class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport();
    ~QtHttpTransport() override;
    QCoro::Task<HttpReplyData> get(QUrl url) override;
    QCoro::Task<HttpReplyData> post(QUrl url, QByteArray body, QByteArray contentType) override;
    QCoro::Task<HttpReplyData> postOnce(QUrl url, QByteArray body, QByteArray contentType) override;
    QCoro::Task<HttpReplyData> postForm(QUrl url, MultipartForm form) override;

private:
    // Serves get and post only; postOnce and postForm take their manager from m_once, whose
    // managers refuse to read a body twice.
    QNetworkAccessManager m_nam;
    // Requests made once, and uploads, go on connections of their own.
    std::shared_ptr<OnceConnections> m_once;
};

}  // namespace lumeno::net
