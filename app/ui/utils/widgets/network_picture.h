#pragma once

#include "network/http_transport.h"
#include "ui/utils/core/editor_generation.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>

namespace lumeno {

// The pictures of the session, each fetched once per address and kept (a
// failure too): views ask for a picture on every paint, or await it.
//
//   QPixmap p = PictureCache::instance().picture(url);  // null until it is in
//   connect(&PictureCache::instance(), &PictureCache::changed, this, [..](const QUrl &u) { if (u == url) update(); });
//   std::optional<QPixmap> logo = co_await PictureCache::instance().load("pictures/op/none.png");
//
// Only http and https addresses are fetched; anything else fails at once.
class PictureCache : public QObject {
    Q_OBJECT
public:
    enum class Status { Loading, Ready, Failed };

    static PictureCache &instance();
    // The picture at a path relative to the web server (or a full address);
    // nullopt when it cannot be fetched or read.
    QCoro::Task<std::optional<QPixmap>> load(QString path);
    // The picture when it is in; otherwise null, and its fetch is started (once).
    QPixmap picture(const QUrl &url);
    Status status(const QUrl &url);
    // For views that paint in one pass (list rows, menus): the picture at a
    // path if it arrived, else its fallback's when the picture cannot be
    // loaded; null until then, and the load starts (once). `arrived` tells
    // them to repaint. A picture and fallback that both fail stay null.
    QPixmap pictureOr(const QString &path, const QString &fallbackPath = {});
    // An operator's picture on the web server and its fallback.
    static QString operatorPicture(const QString &picture);
    static QString operatorFallbackPicture();
    // How many fetches have been started since the start (or the last clear).
    int fetches() const { return m_fetches; }
    // Forgets every picture; for tests.
    void clear();

Q_SIGNALS:
    // A picture came in or failed.
    void changed(const QUrl &url);
    // What pictureOr(path) shows came in (or failed for good).
    void arrived(const QString &path);

private:
    void fetch(const QUrl &url);
    QCoro::Task<> fetchWithFallback(QString path, QString fallbackPath);
    QCoro::Task<> receive(net::HttpTransport &http, QUrl url, quint64 generation);
    // Remembers a failure and tells of it from the event loop, so a view
    // asking in its paint is not repainted from inside it.
    void failSoon(const QUrl &url);
    // Resumes the loads waiting for that address (all of them when empty).
    void wake(const QUrl &url);

    // Suspends a load until its address is no longer loading. The loads wait
    // in a list of our own: a signal awaited in a loop left queued calls into
    // freed awaiters when the signal came twice before the first call ran.
    struct Wait {
        PictureCache *cache;
        QUrl url;
        bool await_ready() const { return cache->m_entries.value(url).status != Status::Loading; }
        void await_suspend(std::coroutine_handle<> h) const { cache->m_waiters[url].append(h); }
        void await_resume() const {}
    };

    struct Entry {
        Status status = Status::Loading;
        QPixmap pixmap;
    };
    // Made at the first fetch, with the network module.
    std::unique_ptr<net::HttpTransport> m_http;
    QHash<QUrl, Entry> m_entries;
    QHash<QUrl, QList<std::coroutine_handle<>>> m_waiters;
    int m_fetches = 0;
    EditorGeneration m_generation;  // a clear drops the fetches still under way
    // What pictureOr answers, by path; a failure is kept as a null picture.
    QHash<QString, QPixmap> m_arrived;
    QSet<QString> m_pending;
};

// A round picture; shows the fallback when the picture cannot be loaded.
// Until one is in, a person's picture shows the one missing-picture mark
// of every person's place; a widget's logo keeps the widget's colour.
class CirclePicture : public QWidget {
    Q_OBJECT
public:
    // A person's picture.
    explicit CirclePicture(int size, QWidget *parent = nullptr);
    // A widget's logo, over the widget's colour when it has one.
    static CirclePicture *widgetLogo(int size, std::optional<QColor> colour, QWidget *parent);
    // A later load replaces an earlier one still on its way; the same paths
    // again change nothing.
    void load(const QString &path, const QString &fallbackPath);
    void setLogoColour(std::optional<QColor> colour);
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
    EditorGeneration m_generation;  // a later load drops an earlier one's answer
};

}  // namespace lumeno
