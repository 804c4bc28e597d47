#pragma once

#include <QColor>
#include <QHash>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

// Pictures of the web server, fetched once per address and kept for the
// process; every view that shows one asks here.
class PictureCache : public QObject {
    Q_OBJECT
public:
    static PictureCache &instance();
    // The picture at a path relative to the web server; nullopt when it
    // cannot be fetched or read.
    QCoro::Task<std::optional<QPixmap>> load(QString path);

private:
    QNetworkAccessManager m_nam;
    QHash<QUrl, QPixmap> m_pictures;
};

// A round picture over a fill colour; shows the fallback when the picture
// cannot be loaded.
class CirclePicture : public QWidget {
    Q_OBJECT
public:
    CirclePicture(int size, std::optional<QColor> fill, QWidget *parent = nullptr);
    // A later load replaces an earlier one still on its way; the same paths
    // again change nothing.
    void load(const QString &path, const QString &fallbackPath);
    void setFill(std::optional<QColor> fill);
    // The path of what is shown, or "" while nothing has arrived.
    QString shownPath() const { return m_shownPath; }

Q_SIGNALS:
    void shown(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> fetch(QString path, QString fallbackPath);

    std::optional<QColor> m_fill;
    QPixmap m_pixmap;
    QString m_shownPath;
    QString m_requested;
    int m_generation = 0;
};

}  // namespace lumeno
