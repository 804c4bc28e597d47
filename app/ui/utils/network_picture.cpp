/*
 * Loads pictures from the web server through coroutines and paints them clipped to a circle.
 * CirclePicture::load starts a fetch, which awaits the shared cache for the main path and, on
 * failure, for the fallback, then stores the result, repaints and emits shown. A generation
 * counter ties a fetch to the latest request, so an answer that comes late is dropped.
 */
#include "ui/utils/network_picture.h"

#include "data/source/server_settings.h"
#include "ui/utils/http_client.h"

#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QCoro/QCoroNetworkReply>

namespace lumeno {

PictureCache &PictureCache::instance()
{
    static auto *cache = new PictureCache;
    return *cache;
}

// The path is taken by value because the coroutine can outlive the caller's string. Only decoded
// pictures are stored, so a failed address is requested again next time.
QCoro::Task<std::optional<QPixmap>> PictureCache::load(QString path)
{
    const QUrl url = resolveRequestUrl(serverSettings().web, path);
    if (auto it = m_pictures.constFind(url); it != m_pictures.constEnd())
        co_return *it;
    QNetworkReply *reply = m_nam.get(QNetworkRequest(url));
    co_await reply;
    reply->deleteLater();
    QPixmap pixmap;
    if (reply->error() != QNetworkReply::NoError || !pixmap.loadFromData(reply->readAll()))
        co_return std::nullopt;
    m_pictures.insert(url, pixmap);
    co_return pixmap;
}

CirclePicture::CirclePicture(int size, std::optional<QColor> fill, QWidget *parent) : QWidget(parent), m_fill(fill)
{
    setObjectName(QStringLiteral("circlePicture"));
    setFixedSize(size, size);
}

void CirclePicture::load(const QString &path, const QString &fallbackPath)
{
    // The newline keeps the pair apart: "a" with "bc" and "ab" with "c" give different keys.
    const QString requested = path + QLatin1Char('\n') + fallbackPath;
    if (requested == m_requested)
        return;
    m_requested = requested;
    fetch(path, fallbackPath);
}

void CirclePicture::setFill(std::optional<QColor> fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

QCoro::Task<> CirclePicture::fetch(QString path, QString fallbackPath)
{
    // The widget may be destroyed during a wait, so self must be tested before m_generation is
    // read.
    QPointer<CirclePicture> self(this);
    const int generation = ++m_generation;
    std::optional<QPixmap> pixmap = co_await PictureCache::instance().load(path);
    if (!self || generation != m_generation)
        co_return;
    QString arrived = path;
    if (!pixmap) {
        arrived = fallbackPath;
        pixmap = co_await PictureCache::instance().load(fallbackPath);
        if (!self || generation != m_generation)
            co_return;
    }
    m_pixmap = pixmap.value_or(QPixmap());
    m_shownPath = arrived;
    update();
    Q_EMIT shown(arrived);
}

void CirclePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    p.setClipPath(circle);
    // A given fill stays under the picture and shows through its transparent parts; without one,
    // the Mid colour stands in only while there is no picture.
    if (m_fill)
        p.fillRect(rect(), *m_fill);
    else if (m_pixmap.isNull())
        p.fillRect(rect(), palette().color(QPalette::Mid));
    if (!m_pixmap.isNull())
        p.drawPixmap(rect(), m_pixmap);
}

}  // namespace lumeno
