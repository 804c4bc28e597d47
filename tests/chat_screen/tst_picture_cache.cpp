// The shared picture cache: one fetch per address for the whole session,
// failures remembered, and nothing but web addresses fetched.

#include "http_listener.h"
#include "ui/utils/widgets/network_picture.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace lumeno;

// Checks the one picture cache of the process against a small HTTP server that counts its
// requests. A first ask returns a null picture and starts the fetch; the changed signal tells when
// the outcome is in, and later asks are answered from memory. The tests therefore ask, let the
// event loop run until the signal or status arrives, and ask again.
class TestPictureCache : public QObject {
    Q_OBJECT

    static QByteArray png()
    {
        // Width and height differ, so a swapped size would show in the check for 8 by 4.
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private Q_SLOTS:
    // The cache outlives each test, so pictures, failures and the fetch count would otherwise
    // carry over into the next.
    void init() { PictureCache::instance().clear(); }

    void fetchedOnceWhateverTheAsks()
    {
        HttpListener server;
        server.reply.contentType = "image/png";
        server.reply.body = png();
        PictureCache &cache = PictureCache::instance();
        const QUrl url(server.root() + QStringLiteral("/pictures/op/sara.png"));
        QSignalSpy changed(&cache, &PictureCache::changed);
        // The event loop does not run between these asks, so all fifty meet a picture still on its
        // way and must share one fetch.
        for (int i = 0; i < 50; ++i)
            QVERIFY(cache.picture(url).isNull());
        QTRY_COMPARE(changed.count(), 1);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(cache.picture(url).size(), QSize(8, 4));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(cache.fetches(), 1);
    }

    void failuresAreRemembered()
    {
        HttpListener server;
        server.reply.status = 404;
        server.reply.body = "no";
        PictureCache &cache = PictureCache::instance();
        const QUrl url(server.root() + QStringLiteral("/missing.png"));
        cache.picture(url);
        QTRY_COMPARE(cache.status(url), PictureCache::Status::Failed);
        cache.picture(url);
        QCOMPARE(server.requests.size(), 1);
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("local file") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("resource") << QStringLiteral("qrc:/assets/lumenogls.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA");
        QTest::newRow("empty") << QString();
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        PictureCache &cache = PictureCache::instance();
        QSignalSpy changed(&cache, &PictureCache::changed);
        QVERIFY(cache.picture(QUrl(url)).isNull());
        QCOMPARE(cache.status(QUrl(url)), PictureCache::Status::Failed);
        // A refused address is marked as failed at once without counting as a fetch, yet the
        // changed signal still comes, once.
        QCOMPARE(cache.fetches(), 0);
        QTRY_COMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_picture_cache.moc"
