// The voice recorder for real: a tone played into a private sound server is
// recorded through the registered recorder and checked with ffprobe.

#include "platform/services.h"
#include "plugins/voice_recorder.h"
#include "pulse_session.h"

#include "nlohmann/json.hpp"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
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
        if (!p.waitForFinished(10000))
            return {};
        return nlohmann::json::parse(p.readAllStandardOutput().toStdString(), nullptr, false);
    }

    // The loudest sample of the decoded recording, 0 to 1.
    static double peak(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                           QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                                           QStringLiteral("1"), QStringLiteral("-")});
        if (!p.waitForFinished(10000))
            return 0;
        const QByteArray pcm = p.readAllStandardOutput();
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        int top = 0;
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            top = std::max(top, std::abs(int(s[i])));
        return top / 32768.0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"ffmpeg", "ffprobe", "sox", "pactl", "paplay"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: run scripts/setup.sh").arg(QLatin1String(tool))));
        }
        QVERIFY(m_pulse.start());
        platform::services().recorder = std::make_shared<host::ProgramRecorderFactory>();
    }

    void argumentsAskForAacLcStereo()
    {
        const QStringList args = host::ProgramRecorder::arguments(QStringLiteral("/tmp/a b;rm -rf x.m4a"));
        QCOMPARE(args.last(), QStringLiteral("/tmp/a b;rm -rf x.m4a"));  // one argument, no shell
        for (const auto &[option, value] : QList<std::pair<QString, QString>>{{"-c:a", "aac"}, {"-profile:a", "aac_low"},
                                                                               {"-b:a", "128000"}, {"-ar", "44100"},
                                                                               {"-ac", "2"}}) {
            const qsizetype at = args.indexOf(option);
            QVERIFY2(at >= 0, qPrintable(option));
            QCOMPARE(args.value(at + 1), value);
        }
    }

    void twoSecondsOfToneGiveAnAacLcFile()
    {
        auto recorder = platform::services().recorder->create(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->isAvailable(), 5000);
        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("lumeno-recorder-test.m4a"));
        QFile::remove(path);
        QVERIFY(m_pulse.playTone(4));
        QTest::qWait(300);
        QVERIFY(recorder->start(path));
        QVERIFY(recorder->isRecording());
        QTest::qWait(2000);
        const std::optional<QString> written = QCoro::waitFor(recorder->stop());
        QVERIFY(!recorder->isRecording());
        QCOMPARE(written, std::optional<QString>(path));

        const nlohmann::json info = probe(path);
        QVERIFY(info.contains("streams") && info["streams"].size() == 1);
        const auto &audio = info["streams"][0];
        QCOMPARE(QString::fromStdString(audio.value("codec_name", "")), QStringLiteral("aac"));
        QCOMPARE(QString::fromStdString(audio.value("profile", "")), QStringLiteral("LC"));
        QCOMPARE(QString::fromStdString(audio.value("sample_rate", "")), QStringLiteral("44100"));
        QCOMPARE(audio.value("channels", 0), 2);
        QVERIFY(QString::fromStdString(info["format"].value("format_name", "")).contains(QLatin1String("mp4")));
        const double seconds = std::stod(info["format"].value("duration", "0"));
        QVERIFY2(seconds > 1.5 && seconds < 2.8, qPrintable(QString::number(seconds)));
        QVERIFY2(peak(path) > 0.1, "the tone did not reach the recording");
        QFile::remove(path);
    }

    void stopWithoutStartGivesNothing()
    {
        auto recorder = platform::services().recorder->create(nullptr);
        QCOMPARE(QCoro::waitFor(recorder->stop()), std::nullopt);
        QVERIFY(!recorder->isRecording());
    }
};

QTEST_GUILESS_MAIN(TestVoiceRecorder)
#include "tst_voice_recorder.moc"
