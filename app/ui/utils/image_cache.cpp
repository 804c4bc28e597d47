/*
 * Serves pictures from memory and starts a network load for an address not seen before. get
 * returns at once; load stores the outcome under the address first asked for and emits loaded,
 * after which get finds it. Entries are never removed.
 */
#include "ui/utils/image_cache.h"

#include "data/source/server_settings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace lumeno {

ImageCache &ImageCache::instance()
{
    // Owned by the application object, which must exist before the first call and outlive the
    // last.
    static ImageCache *cache = new ImageCache(QCoreApplication::instance());
    return *cache;
}

ImageCache::ImageCache(QObject *parent) : QObject(parent) {}

QUrl ImageCache::operatorPicture(const QString &picture)
{
    // The name comes from the server: it may only name a file in that folder.
    const QString name = QString(picture).remove(u'/').remove(u'\\');
    // Encoding keeps "#" or "?" in a name from ending the path: "a#1" becomes "a%231".
    return serverSettings().web.resolved(
        QUrl(QStringLiteral("pictures/op/") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
             QStringLiteral(".png")));
}

QUrl ImageCache::operatorFallbackPicture()
{
    return serverSettings().web.resolved(QUrl(QStringLiteral("pictures/op/none.png")));
}

QPixmap ImageCache::get(const QUrl &url, const QUrl &fallback)
{
    const auto it = m_pictures.constFind(url);
    if (it != m_pictures.constEnd())
        return *it;
    if (!m_pending.contains(url) && url.isValid() && !url.isEmpty())
        load(url, url, fallback);
    return {};
}

void ImageCache::load(const QUrl &url, const QUrl &requestedAs, const QUrl &fallback)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    m_pending.insert(requestedAs);
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, requestedAs, fallback] {
        reply->deleteLater();
        QPixmap picture;
        if (reply->error() == QNetworkReply::NoError)
            picture.loadFromData(reply->readAll());
        if (picture.isNull() && fallback.isValid() && !fallback.isEmpty() && url != fallback) {
            // Passing no further fallback limits this to two requests; requestedAs stays pending
            // throughout.
            load(fallback, requestedAs, {});
            return;
        }
        m_pending.remove(requestedAs);
        // A failure is kept as a null picture: asking again does not load again.
        m_pictures.insert(requestedAs, picture);
        // Emitted after the insert, so a slot that calls get receives the stored result.
        Q_EMIT loaded(requestedAs);
    });
}

}  // namespace lumeno
