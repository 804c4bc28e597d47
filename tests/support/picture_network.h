#pragma once

// For the picture programs: the console's network as it is, except that the
// sample data's file host answers every address with one drawn picture, so a
// sent picture shows loaded, as an operator sees it. The console asks for
// pictures over https, which no local listener speaks.

#include "data/source/credential_store.h"
#include "network/http_transport.h"
#include "network/network_module.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

#include <memory>

namespace lumeno::test {

inline const QString kSampleFileHost = QStringLiteral("files.example.test");

// A warm gradient with a parcel on it.
inline QByteArray samplePicturePng()
{
    QImage image(640, 420, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 640, 420);
    g.setColorAt(0, QColor(0xFF, 0xD5, 0x9E));
    g.setColorAt(1, QColor(0xE0, 0x7A, 0x5F));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x3D, 0x40, 0x5B));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(200, 130, 240, 170), 18, 18);
    p.setBrush(QColor(0xF4, 0xF1, 0xDE));
    p.drawEllipse(QPoint(320, 215), 50, 50);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PictureHostTransport final : public net::HttpTransport {
public:
    explicit PictureHostTransport(std::unique_ptr<net::HttpTransport> real) : m_real(std::move(real)) {}
    QCoro::Task<net::HttpReplyData> get(QUrl url) override
    {
        if (url.host() != kSampleFileHost)
            co_return co_await m_real->get(std::move(url));
        net::HttpReplyData reply;
        reply.status = 200;
        reply.contentType = QStringLiteral("image/png");
        reply.body = samplePicturePng();
        co_return reply;
    }
    QCoro::Task<net::HttpReplyData> post(QUrl url, QByteArray body, QByteArray contentType) override
    {
        return m_real->post(std::move(url), std::move(body), std::move(contentType));
    }
    QCoro::Task<net::HttpReplyData> postOnce(QUrl url, QByteArray body, QByteArray contentType) override
    {
        return m_real->postOnce(std::move(url), std::move(body), std::move(contentType));
    }
    QCoro::Task<net::HttpReplyData> postForm(QUrl url, net::MultipartForm form) override
    {
        return m_real->postForm(std::move(url), std::move(form));
    }

private:
    std::unique_ptr<net::HttpTransport> m_real;
};

class PictureHostModule final : public net::NetworkModule {
public:
    explicit PictureHostModule(net::NetworkModule &real) : m_real(real) {}
    std::unique_ptr<net::HttpTransport> http() override
    {
        return std::make_unique<PictureHostTransport>(m_real.http());
    }
    net::WebSocketLink *webSocket(QObject *parent) override { return m_real.webSocket(parent); }
    std::unique_ptr<CredentialStore> credentialStore(const QString &service) override
    {
        return m_real.credentialStore(service);
    }

private:
    net::NetworkModule &m_real;
};

// Puts the picture host in front of the loaded network module, for the
// program's life.
inline void servePicturesFromSampleHost()
{
    static PictureHostModule module(net::networkModule());
    net::registerNetworkModule(&module);
}

}  // namespace lumeno::test
