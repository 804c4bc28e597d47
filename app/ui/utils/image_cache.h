#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>

class QNetworkAccessManager;

namespace lumeno {

// The one cache of pictures loaded from the web server. A view asks for a
// picture and paints what is there; when it arrives, `loaded` tells the views
// to repaint. A picture that cannot be loaded is replaced by its fallback.
class ImageCache : public QObject {
    Q_OBJECT
public:
    static ImageCache &instance();

    // The picture if it is here already; otherwise a null pixmap, and the
    // load starts (once).
    QPixmap get(const QUrl &url, const QUrl &fallback = {});

    // An operator's picture on the web server and its fallback.
    static QUrl operatorPicture(const QString &picture);
    static QUrl operatorFallbackPicture();

Q_SIGNALS:
    void loaded(const QUrl &url);

private:
    explicit ImageCache(QObject *parent = nullptr);
    void load(const QUrl &url, const QUrl &requestedAs, const QUrl &fallback);

    QNetworkAccessManager *m_network = nullptr;
    QHash<QUrl, QPixmap> m_pictures;
    QSet<QUrl> m_pending;
};

}  // namespace lumeno
