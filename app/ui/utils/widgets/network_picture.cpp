/*
 * Fetches pictures over HTTP into a process-wide cache and shows them in round widgets. A request
 * passes through picture() to fetch(), which records a Loading entry and starts receive(); the
 * reply makes the entry Ready or Failed, emits changed and resumes the loads waiting for that
 * address. load() is the awaitable way in, and pictureOr() keeps a second cache by path on top of
 * it, with a fallback. CirclePicture awaits load() for its own picture. Code that resumes after a
 * wait compares generation numbers where a clear or a later request may have overtaken it.
 */
#include "ui/utils/widgets/network_picture.h"

#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/theme.h"

#include "data/source/server_settings.h"
#include "network/network_module.h"
#include "server/http_client.h"

#include <QImage>
#include <QTimer>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace lumeno {

PictureCache &PictureCache::instance()
{
    // Never deleted, so no pixmap is destroyed at exit after the application object is gone.
    static auto *cache = new PictureCache;
    return *cache;
}

QCoro::Task<std::optional<QPixmap>> PictureCache::load(QString path)
{
    const QUrl url = resolveRequestUrl(serverSettings().web, path);
    // A named awaiter: a braced one in the co_await is what the coroutine rule keeps out.
    while (status(url) == Status::Loading) {
        // status() has already started a fetch for an unknown address, so there is a reply to wait
        // for. After clear() the loop finds no entry, fetches again and waits again.
        Wait wait{this, url};
        co_await wait;
    }
    const Entry entry = m_entries.value(url);
    if (entry.status == Status::Ready)
        co_return entry.pixmap;
    co_return std::nullopt;
}

QPixmap PictureCache::picture(const QUrl &url)
{
    auto it = m_entries.find(url);
    if (it == m_entries.end()) {
        fetch(url);
        // fetch() changes the hash, so the iterator is looked up anew. Each of its paths inserts
        // an entry, which makes the dereference below valid.
        it = m_entries.find(url);
    }
    return it->status == Status::Ready ? it->pixmap : QPixmap();
}

PictureCache::Status PictureCache::status(const QUrl &url)
{
    // Called for its side effect: without a started fetch, an unknown address would read as
    // Loading, the default, with nothing to end it.
    picture(url);
    return m_entries.value(url).status;
}

QString PictureCache::operatorPicture(const QString &picture)
{
    // The name comes from the server: it may only name a file in that folder.
    const QString name = QString(picture).remove(u'/').remove(u'\\');
    // Encoding keeps characters such as ? and # from starting a query or fragment: "../a b"
    // becomes "pictures/op/..a%20b.png".
    return QStringLiteral("pictures/op/") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
           QStringLiteral(".png");
}

QString PictureCache::operatorFallbackPicture()
{
    return QStringLiteral("pictures/op/none.png");
}

QPixmap PictureCache::pictureOr(const QString &path, const QString &fallbackPath)
{
    const auto it = m_arrived.constFind(path);
    if (it != m_arrived.constEnd())
        return *it;
    if (!path.isEmpty() && !m_pending.contains(path)) {
        // Marked before the call, because the coroutine runs at once and, when the picture is
        // already cached, finishes and removes the mark before returning.
        m_pending.insert(path);
        fetchWithFallback(path, fallbackPath);
    }
    return {};
}

QCoro::Task<> PictureCache::fetchWithFallback(QString path, QString fallbackPath)
{
    std::optional<QPixmap> picture = co_await load(path);
    if (!picture && !fallbackPath.isEmpty())
        picture = co_await load(fallbackPath);
    m_pending.remove(path);
    // A failure is kept as a null picture: asking again does not load again.
    m_arrived.insert(path, picture.value_or(QPixmap()));
    Q_EMIT arrived(path);
}

void PictureCache::clear()
{
    // m_pending stays as it is: the coroutines behind it are still waiting and remove their own
    // marks when they finish.
    m_entries.clear();
    m_arrived.clear();
    m_fetches = 0;
    // Must precede wake(): resumed loads fetch again at once, and under the old number receive()
    // would drop their replies.
    m_generation.next();
    // Their fetches are forgotten: the waiting loads ask again.
    wake(QUrl());
}

void PictureCache::wake(const QUrl &url)
{
    // The handles leave m_waiters before any is resumed, since a resumed load may add itself to it
    // again.
    QList<std::coroutine_handle<>> waiting;
    if (url.isEmpty()) {
        for (auto &list : m_waiters)
            waiting += list;
        m_waiters.clear();
    } else {
        waiting = m_waiters.take(url);
    }
    for (auto handle : waiting)
        handle.resume();
}

void PictureCache::failSoon(const QUrl &url)
{
    m_entries.insert(url, Entry{Status::Failed, {}});
    QTimer::singleShot(0, this, [this, url] { Q_EMIT changed(url); });
}

void PictureCache::fetch(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failSoon(url);
        return;
    }
    if (!m_http) {
        try {
            m_http = net::networkModule().http();
        } catch (const net::ModuleUnavailable &e) {
            static bool told = false;
            if (!std::exchange(told, true))
                qWarning("pictures cannot be fetched: %s", e.what());
            failSoon(url);
            return;
        }
    }
    // The entry goes in before receive() starts, so a second request for the address finds it and
    // starts no second fetch, and a result is not overwritten by Loading.
    m_entries.insert(url, Entry{});
    ++m_fetches;
    receive(*m_http, url, m_generation.current());
}

QCoro::Task<> PictureCache::receive(net::HttpTransport &http, QUrl url, quint64 generation)
{
    const net::HttpReplyData reply = co_await http.get(url);
    // clear() has already woken the waiters, and a newer fetch may own this entry by now.
    if (!m_generation.isCurrent(generation))
        co_return;
    QImage image;
    const bool ok = reply.error == QNetworkReply::NoError && image.loadFromData(reply.body);
    // Stored before the signal and the wake, because both lead to code that reads the entry.
    m_entries.insert(url, ok ? Entry{Status::Ready, QPixmap::fromImage(image)} : Entry{Status::Failed, {}});
    Q_EMIT changed(url);
    wake(url);
}

CirclePicture::CirclePicture(int size, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("circlePicture"));
    setFixedSize(size, size);
}

CirclePicture *CirclePicture::widgetLogo(int size, std::optional<QColor> colour, QWidget *parent)
{
    auto *logo = new CirclePicture(size, parent);
    logo->m_fill = colour;
    return logo;
}

void CirclePicture::load(const QString &path, const QString &fallbackPath)
{
    // The newline keeps pairs apart that would otherwise join alike, such as "a" + "bc" and "ab" +
    // "c".
    const QString requested = path + QLatin1Char('\n') + fallbackPath;
    if (requested == m_requested)
        return;
    m_requested = requested;
    fetch(path, fallbackPath);
}

void CirclePicture::setLogoColour(std::optional<QColor> colour)
{
    if (colour == m_fill)
        return;
    m_fill = colour;
    update();
}

QCoro::Task<> CirclePicture::fetch(QString path, QString fallbackPath)
{
    // The widget may be deleted during a wait, so self is tested before m_generation, which is a
    // member, is touched.
    QPointer<CirclePicture> self(this);
    const quint64 generation = m_generation.next();
    std::optional<QPixmap> pixmap = co_await PictureCache::instance().load(path);
    if (!self || !m_generation.isCurrent(generation))
        co_return;
    QString arrived = path;
    if (!pixmap) {
        arrived = fallbackPath;
        pixmap = co_await PictureCache::instance().load(fallbackPath);
        if (!self || !m_generation.isCurrent(generation))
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
    if (m_pixmap.isNull()) {
        // A widget's logo that is not there keeps the widget's colour behind the mark.
        if (m_fill)
            paintMissingPicture(p, circle, *m_fill, QColor::fromRgba(theme::kMissingPictureGlyph));
        else
            paintMissingPicture(p, QRectF(rect()), theme::isDark(this));
        return;
    }
    // Shows through wherever the pixmap is transparent.
    if (m_fill)
        p.fillRect(rect(), *m_fill);
    p.drawPixmap(rect(), m_pixmap);
}

}  // namespace lumeno
