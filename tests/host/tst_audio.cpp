#include "plugins/audio_players.h"
#include "support/tone_wav.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace lumeno;

namespace {

// Half a second of a 440 Hz tone.
QByteArray toneWav()
{
    return test::toneWav(0.5);
}

}  // namespace

class TestAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Players are made with the session's controller, before its first
    // window: the media libraries wait until a player is asked to sound.
    // First, as no test before it may have loaded them.
    void theModuleIsLoadedAtTheFirstSoundNotBefore()
    {
        const auto mediaLoaded = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("lumeno_media");
        };
        QVERIFY(!mediaLoaded());
        host::LazyMediaPlayerFactory factory(QStringLiteral(LUMENO_MODULE_DIR));
        auto player = factory.create(nullptr);
        player->stop();
        QCOMPARE(player->isPlaying(), false);
        QCOMPARE(player->duration(), 0);
        QVERIFY(!mediaLoaded());

        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("tone.wav")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toneWav());
        f.close();
        QSignalSpy finished(player.get(), &platform::AudioPlayer::finished);
        player->play(QUrl::fromLocalFile(f.fileName()));
        QVERIFY(mediaLoaded());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    }

    void playsAFileThroughTheMediaModule()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tone.wav"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toneWav());
        f.close();

        host::LazyMediaPlayerFactory factory(QStringLiteral(LUMENO_MODULE_DIR));
        auto player = factory.create(nullptr);
        QSignalSpy finished(player.get(), &platform::AudioPlayer::finished);
        QSignalSpy failed(player.get(), &platform::AudioPlayer::failed);
        player->play(QUrl::fromLocalFile(file));
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 400, 60000);
        QVERIFY(player->duration() < 700);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QCOMPARE(failed.count(), 0);
    }

    // Each message of a burst plays the same sound: the window must not wait
    // on the sound pipeline for it (setting a source again stops and waits).
    void theSameSoundAgainRewindsWithoutWaiting()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tone.wav"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toneWav());
        f.close();

        host::LazyMediaPlayerFactory factory(QStringLiteral(LUMENO_MODULE_DIR));
        auto player = factory.create(nullptr);
        QSignalSpy finished(player.get(), &platform::AudioPlayer::finished);
        player->play(QUrl::fromLocalFile(file));
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 60000);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 5; ++i)
            player->play(QUrl::fromLocalFile(file));
        QVERIFY2(t.elapsed() < 250, qPrintable(QStringLiteral("five plays took %1 ms").arg(t.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        player->play(QUrl::fromLocalFile(file));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 60000);
    }

    // A sound whose address does not answer leaves the pipeline stuck: the
    // next plays of it must not wait a second each.
    void aFailedSoundAgainDoesNotWait()
    {
        host::LazyMediaPlayerFactory factory(QStringLiteral(LUMENO_MODULE_DIR));
        auto player = factory.create(nullptr);
        QSignalSpy failed(player.get(), &platform::AudioPlayer::failed);
        const QUrl refused(QStringLiteral("http://127.0.0.1:9/php/fx/n.mp3"));
        player->play(refused);
        QTRY_VERIFY_WITH_TIMEOUT(failed.count() >= 1, 60000);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 3; ++i) {
            player->play(refused);
            QTest::qWait(20);
        }
        QVERIFY2(t.elapsed() < 500, qPrintable(QStringLiteral("three plays took %1 ms").arg(t.elapsed())));
    }

    void missingModuleIsReportedNotFatal()
    {
        host::LazyMediaPlayerFactory factory(QStringLiteral("/nonexistent"));
        auto player = factory.create(nullptr);
        QSignalSpy failed(player.get(), &platform::AudioPlayer::failed);
        player->play(QUrl(QStringLiteral("http://127.0.0.1:9/fx/1.mp3")));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("sound is not available")));
        QVERIFY(!player->isPlaying());
    }
};

QTEST_MAIN(TestAudio)
#include "tst_audio.moc"
