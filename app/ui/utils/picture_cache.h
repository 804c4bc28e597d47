#pragma once

#include <QColor>
#include <QHash>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

namespace lumeno {

// Pictures of the web server, fetched once per address and kept for the
// process; every screen asks through this one cache.
class PictureCache : public QObject {
    Q_OBJECT
public:
    static PictureCache &instance();

    // Calls `done` with the picture, or a null pixmap when it could not be
    // loaded; at once when it is already known, else later (never after
    // `receiver` is gone).
    void load(const QUrl &url, QObject *receiver, std::function<void(const QPixmap &)> done);
    void clear();

private:
    PictureCache() = default;
    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(const QPixmap &)> done;
    };

    QNetworkAccessManager m_nam;
    QHash<QUrl, QPixmap> m_known;
    QHash<QUrl, std::vector<Waiter>> m_waiting;
};

// The address of a picture on the web server ("pictures/op/defwi.png").
QUrl webPicture(const QString &path);
// "pictures/op/" + name + ".png".
QUrl opPicture(const QString &name);

// A round picture over a background colour; the fallback address is shown
// when the picture cannot be loaded, the colour alone when neither can.
class RoundPicture : public QWidget {
    Q_OBJECT
public:
    RoundPicture(int size, QWidget *parent = nullptr);
    void setPicture(const QUrl &url, const QUrl &fallback);
    void setBackground(const QColor &colour);
    QUrl shownUrl() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fetch(const QUrl &url, bool isFallback);

    QUrl m_url;
    QUrl m_fallback;
    QUrl m_shown;
    QPixmap m_pixmap;
    QColor m_background = Qt::transparent;
};

}  // namespace lumeno
