#include "ui/utils/widgets/image_cache.h"

#include "ui/utils/widgets/network_picture.h"

#include <QCoreApplication>
#include <QUrl>

namespace lumeno {

ImageCache &ImageCache::instance()
{
    static ImageCache *cache = new ImageCache(QCoreApplication::instance());
    return *cache;
}

ImageCache::ImageCache(QObject *parent) : QObject(parent) {}

QString ImageCache::operatorPicture(const QString &picture)
{
    // The name comes from the server: it may only name a file in that folder.
    const QString name = QString(picture).remove(u'/').remove(u'\\');
    return QStringLiteral("pictures/op/") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
           QStringLiteral(".png");
}

QString ImageCache::operatorFallbackPicture()
{
    return QStringLiteral("pictures/op/none.png");
}

QPixmap ImageCache::get(const QString &path, const QString &fallbackPath)
{
    const auto it = m_arrived.constFind(path);
    if (it != m_arrived.constEnd())
        return *it;
    if (!path.isEmpty() && !m_pending.contains(path)) {
        m_pending.insert(path);
        fetch(path, fallbackPath);
    }
    return {};
}

QCoro::Task<> ImageCache::fetch(QString path, QString fallbackPath)
{
    std::optional<QPixmap> picture = co_await PictureCache::instance().load(path);
    if (!picture && !fallbackPath.isEmpty())
        picture = co_await PictureCache::instance().load(fallbackPath);
    m_pending.remove(path);
    // A failure is kept as a null picture: asking again does not load again.
    m_arrived.insert(path, picture.value_or(QPixmap()));
    Q_EMIT loaded(path);
}

}  // namespace lumeno
