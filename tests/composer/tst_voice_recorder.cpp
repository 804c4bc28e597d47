// The voice recorder for real: a tone played into a private sound server is
// recorded through the registered recorder and checked with ffprobe.

#include "platform/services.h"
#include "plugins/voice_recorder.h"
#include "pulse_session.h"

#include "nlohmann/json.hpp"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

class TestVoiceRecorder : public QObject {
    Q_OBJECT

    composertest::PulseSession m_pulse;

    static nlohmann::json probe(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                            QStringLiteral("json"), QStringLiteral("-show_streams"),
                                            QStringLiteral("-show_format"), path});
        if (!p.waitForFinished(60000))
            return {};
        return nlohmann::json::parse(p.readAllStandardOutput().toStdString(), nullptr, false);
    }

    // The loudest sample of the decoded recording between two times, 0 to 1.
    static double peak(const QString &path, double from, double length)
    {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-ss"), QString::number(from), QStringLiteral("-t"),
                                           QString::number(length), QStringLiteral("-f"), QStringLiteral("s16le"),
                                           QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-")});
        if (!p.waitForFinished(60000))
            return 0;
        const QByteArray pcm = p.readAllStandardOutput();
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        int top = 0;
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            top = std::max(top, std::abs(int(s[i])));
        return top / 32768.0;
    }

    // In a folder of this run's own: two runs at once on one machine must not
    // remove or overwrite each other's takes.
    QTemporaryDir m_takes;

    QString takePath(const char *name) const
    {
        return QDir(m_takes.path()).filePath(QStringLiteral("lumeno-recorder-%1.m4a").arg(QLatin1String(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"ffmpeg", "ffprobe", "sox", "pactl", "paplay", "pulseaudio"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: run scripts/setup.sh").arg(QLatin1String(tool))));
        }
        QVERIFY(m_takes.isValid());
        QVERIFY(m_pulse.start());
        platform::services().recorder = std::make_shared<host::LazyRecorderFactory>(QStringLiteral(LUMENO_MODULE_DIR));
        // Long enough for any start, however slow the machine.
        QVERIFY(m_pulse.playTone(120));
    }

    void everythingSaidBetweenStartAndStopIsKept()
    {
        auto recorder = platform::services().recorder->create(nullptr);
        QVERIFY(recorder->isAvailable());
        const QString path = takePath("tone");
        // All the recorder could hear: from the start's call to the stop's end.
        QElapsedTimer heard;
        heard.start();
        QSignalSpy failed(recorder.get(), &platform::Recorder::failed);
        QVERIFY2(QCoro::waitFor(recorder->start(path)),
                 qPrintable(QStringLiteral("the start failed after %1 ms: %2")
                                .arg(heard.elapsed())
                                .arg(failed.isEmpty() ? QStringLiteral("(no reason)") : failed.first().first().toString())));
        QVERIFY(recorder->isRecording());
        // The operator speaks for two seconds from the moment the recorder
        // says it records: the length of the take, not a wait for an event.
        QElapsedTimer spoken;
        spoken.start();
        QTest::qWait(2000);
        const double said = spoken.elapsed() / 1000.0;
        const std::optional<QString> written = QCoro::waitFor(recorder->stop());
        const double couldHear = heard.elapsed() / 1000.0;
        QVERIFY(!recorder->isRecording());
        QCOMPARE(written, std::optional<QString>(path));

        const nlohmann::json info = probe(path);
        QVERIFY(info.contains("streams") && info["streams"].size() == 1);
        const auto &audio = info["streams"][0];
        QCOMPARE(QString::fromStdString(audio.value("codec_name", "")), QStringLiteral("aac"));
        QCOMPARE(QString::fromStdString(audio.value("profile", "")), QStringLiteral("LC"));
        QCOMPARE(QString::fromStdString(audio.value("sample_rate", "")), QStringLiteral("44100"));
        QCOMPARE(audio.value("channels", 0), 2);
        // 128,000 bit/s, give or take what the encoder's frames add.
        const double bitRate = std::stod(audio.value("bit_rate", "0"));
        QVERIFY2(bitRate > 115000 && bitRate < 140000, qPrintable(QString::number(bitRate)));
        QVERIFY(QString::fromStdString(info["format"].value("format_name", "")).contains(QLatin1String("mp4")));
        const double seconds = std::stod(info["format"].value("duration", "0"));
        // Nothing said is lost, and nothing is there that the recorder could
        // not have heard (an encoder frame aside). How much sound came before
        // the start said it records, or after the stop was asked, depends on
        // how busy the machine is: no bound of its own.
        QVERIFY2(seconds > said - 0.15 && seconds < couldHear + 0.15,
                 qPrintable(QStringLiteral("%1 s recorded of %2 s said, %3 s heard").arg(seconds).arg(said).arg(couldHear)));
        // The first and the last words are there.
        QVERIFY2(peak(path, 0.05, 0.3) > 0.1, "the beginning of the tone is missing");
        QVERIFY2(peak(path, seconds - 0.35, 0.3) > 0.1, "the end of the tone is missing");
        QFile::remove(path);
    }

    void noMicrophoneNoRecording()
    {
        // Only the sink's monitor is left: that is no microphone to record from.
        QVERIFY(m_pulse.unplugMicrophone());
        auto recorder = platform::services().recorder->create(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->isAvailable(), 60000);
        QSignalSpy failed(recorder.get(), &platform::Recorder::failed);
        const QString path = takePath("none");
        QVERIFY(!QCoro::waitFor(recorder->start(path)));
        QCOMPARE(failed.size(), 1);
        QVERIFY(!recorder->isRecording());
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_pulse.plugMicrophone());
        QTRY_VERIFY_WITH_TIMEOUT(recorder->isAvailable(), 60000);
    }

    void stopWithoutStartGivesNothing()
    {
        auto recorder = platform::services().recorder->create(nullptr);
        QCOMPARE(QCoro::waitFor(recorder->stop()), std::nullopt);
        QVERIFY(!recorder->isRecording());
    }

    void aMissingModuleOffersNoMicrophone()
    {
        host::LazyRecorderFactory factory(QStringLiteral("/nonexistent"));
        auto recorder = factory.create(nullptr);
        QVERIFY(!recorder->isAvailable());
        QSignalSpy failed(recorder.get(), &platform::Recorder::failed);
        QVERIFY(!QCoro::waitFor(recorder->start(takePath("module"))));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(QLatin1String("not available")));
    }
};

QTEST_GUILESS_MAIN(TestVoiceRecorder)
#include "tst_voice_recorder.moc"
