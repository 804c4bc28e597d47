#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QUrl>

namespace lumeno {

// The pictures of the session, each fetched once and kept: views ask for a
// picture on every paint and get it as soon as it is in.
//
//   QPixmap p = PictureCache::instance().picture(url);  // null until loaded
//   connect(&PictureCache::instance(), &PictureCache::changed, this, [..](const QUrl &u) { if (u == url) update(); });
//
// Only http and https addresses are fetched; anything else fails at once.
class PictureCache : public QObject {
    Q_OBJECT
public:
    enum class Status { Loading, Ready, Failed };

    static PictureCache &instance();

    // The picture when it is in; otherwise null, and its fetch is started (once).
    QPixmap picture(const QUrl &url);
    Status status(const QUrl &url);
    // How many fetches have been started since the start (or the last clear).
    int fetches() const { return m_fetches; }
    // Forgets every picture; for tests.
    void clear();

Q_SIGNALS:
    // A picture came in or failed.
    void changed(const QUrl &url);

private:
    PictureCache();
    void fetch(const QUrl &url);

    struct Entry {
        Status status = Status::Loading;
        QPixmap pixmap;
    };
    QHash<QUrl, Entry> m_entries;
    QNetworkAccessManager m_nam;
    int m_fetches = 0;
    int m_generation = 0;
};

}  // namespace lumeno
