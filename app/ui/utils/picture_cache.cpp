#include "ui/utils/picture_cache.h"

#include <QImage>
#include <QNetworkReply>
#include <QTimer>

namespace lumeno {

PictureCache &PictureCache::instance()
{
    static PictureCache cache;
    return cache;
}

PictureCache::PictureCache() = default;

QPixmap PictureCache::picture(const QUrl &url)
{
    auto it = m_entries.find(url);
    if (it == m_entries.end()) {
        fetch(url);
        it = m_entries.find(url);
    }
    return it->status == Status::Ready ? it->pixmap : QPixmap();
}

PictureCache::Status PictureCache::status(const QUrl &url)
{
    picture(url);
    return m_entries.value(url).status;
}

void PictureCache::clear()
{
    m_entries.clear();
    m_fetches = 0;
    ++m_generation;
}

void PictureCache::fetch(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_entries.insert(url, Entry{Status::Failed, {}});
        // Told later, like a fetch, so a view asking in its paint is not repainted from inside it.
        QTimer::singleShot(0, this, [this, url] { Q_EMIT changed(url); });
        return;
    }
    m_entries.insert(url, Entry{});
    ++m_fetches;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_nam.get(request);
    const int generation = m_generation;
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, generation] {
        reply->deleteLater();
        if (generation != m_generation)
            return;
        QImage image;
        const bool ok = reply->error() == QNetworkReply::NoError && image.loadFromData(reply->readAll());
        m_entries.insert(url, ok ? Entry{Status::Ready, QPixmap::fromImage(image)} : Entry{Status::Failed, {}});
        Q_EMIT changed(url);
    });
}

}  // namespace lumeno
