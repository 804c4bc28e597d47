#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QCoro/QCoroTask>

namespace lumeno {

// Pictures for views that paint in one pass (list rows, menus): they ask and
// paint what is there, and `loaded` tells them to repaint once it arrives.
// The fetching and keeping is the shared PictureCache's; a picture that
// cannot be loaded is replaced by its fallback.
class ImageCache : public QObject {
    Q_OBJECT
public:
    static ImageCache &instance();

    // The picture if it arrived already; otherwise a null pixmap, and the
    // load starts (once).
    QPixmap get(const QString &path, const QString &fallbackPath = {});

    // An operator's picture on the web server and its fallback.
    static QString operatorPicture(const QString &picture);
    static QString operatorFallbackPicture();

Q_SIGNALS:
    void loaded(const QString &path);

private:
    explicit ImageCache(QObject *parent = nullptr);
    QCoro::Task<> fetch(QString path, QString fallbackPath);

    QHash<QString, QPixmap> m_arrived;
    QSet<QString> m_pending;
};

}  // namespace lumeno
