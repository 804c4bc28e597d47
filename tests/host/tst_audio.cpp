#include "plugins/audio_players.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace lumeno;

namespace {

// Half a second of a 440 Hz tone as a 16-bit mono WAV file.
QByteArray toneWav()
{
    const int rate = 8000;
    const int samples = rate / 2;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)), pcm.data() + 2 * i);
    QByteArray wav;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    u32(36 + pcm.size());
    wav.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav.append("data");
    u32(pcm.size());
    return wav + pcm;
}

}  // namespace

class TestAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 400, 10000);
        QVERIFY(player->duration() < 700);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(failed.count(), 0);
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
