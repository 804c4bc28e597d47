/*
 * Fetches web pictures with callbacks and paints them in a circle. load answers at once from
 * m_known, or queues the caller in m_waiting, where the first waiter for an address starts the
 * request and later ones share it. RoundPicture asks for its main address, turns to the fallback
 * when the answer is null, and ignores answers for addresses it no longer wants.
 */
#include "ui/utils/picture_cache.h"

#include "ui/utils/http_client.h"
#include "data/source/server_settings.h"

#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

namespace lumeno {

PictureCache &PictureCache::instance()
{
    static PictureCache *cache = new PictureCache;
    return *cache;
}

void PictureCache::load(const QUrl &url, QObject *receiver, std::function<void(const QPixmap &)> done)
{
    if (!url.isValid() || url.isEmpty()) {
        done(QPixmap());
        return;
    }
    // A remembered failure is a null pixmap and is answered here as well. done then runs before
    // load returns, so a caller must have its state ready beforehand.
    if (const auto it = m_known.constFind(url); it != m_known.constEnd()) {
        done(*it);
        return;
    }
    auto &waiters = m_waiting[url];
    waiters.push_back(Waiter{receiver, std::move(done)});
    if (waiters.size() > 1)
        return;  // already on its way
    QNetworkReply *reply = m_nam.get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap pixmap;
        // A reply without an HTTP status, such as one for a local file, gives 0 here.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && (status == 0 || status == 200))
            pixmap.loadFromData(reply->readAll());
        // A failure is remembered too, so a missing picture is asked for once.
        m_known.insert(url, pixmap);
        // Taken out before the callbacks run: one that calls load again cannot alter the list
        // being walked, and finds this address in m_known already.
        const std::vector<Waiter> waiters = m_waiting.take(url);
        for (const Waiter &w : waiters)
            if (w.receiver)
                w.done(pixmap);
    });
}

void PictureCache::clear()
{
    // Remembered failures go too and can be tried again. Requests on their way are not stopped and
    // still store their result.
    m_known.clear();
}

QUrl webPicture(const QString &path)
{
    return resolveRequestUrl(serverSettings().web, path);
}

QUrl opPicture(const QString &name)
{
    return webPicture(QStringLiteral("pictures/op/") + name + QStringLiteral(".png"));
}

RoundPicture::RoundPicture(int size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size, size);
}

void RoundPicture::setPicture(const QUrl &url, const QUrl &fallback)
{
    if (url == m_url && fallback == m_fallback)
        return;
    m_url = url;
    m_fallback = fallback;
    m_pixmap = QPixmap();
    m_shown.clear();
    fetch(url, false);
}

void RoundPicture::setBackground(const QColor &colour)
{
    m_background = colour;
    update();
}

void RoundPicture::fetch(const QUrl &url, bool isFallback)
{
    PictureCache::instance().load(url, this, [this, url, isFallback](const QPixmap &pixmap) {
        if (url != (isFallback ? m_fallback : m_url))
            return;  // another picture was asked for meanwhile
        if (pixmap.isNull()) {
            // isFallback ends the chain after one extra try, and an identical fallback is skipped
            // because that address has just failed.
            if (!isFallback && m_fallback.isValid() && m_fallback != m_url)
                fetch(m_fallback, true);
            return;
        }
        m_pixmap = pixmap;
        m_shown = url;
        update();
    });
}

void RoundPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    p.setClipPath(circle);
    p.fillPath(circle, m_background);
    if (!m_pixmap.isNull())
        p.drawPixmap(rect(), m_pixmap);
}

}  // namespace lumeno
