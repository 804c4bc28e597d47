/*
 * Checks how the server settings are read from an INI-like file, and how a fault is reported.
 * loadServerSettings() returns either the complete settings or an error that names one setting,
 * and the tests look at which of the two they hold before taking it out. The tests of faults start
 * from the one good text, spoil a single place in it and write the result to a new file.
 */
#include "data/source/server_settings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

namespace {

// The faulty cases are made by replacing pieces of this text, so an edit here must keep the pieces
// they search for. The key and the iv are 16 bytes long each. The key contains '=' itself, so a
// line has to be split at its first '=', and the spaces around the one after "web" must not end up
// in the value.
const char kGood[] = "; the stand-in service\n"
                     "[server]\n"
                     "web = https://example.test/base/\n"
                     "socket=wss://socket.example.test\n"
                     "\n"
                     "[envelope]\n"
                     "key=k,y%\"=0123456789\n"
                     "iv=ABCDEFGHIJKLMNOP\n"
                     "timeField=t\n"
                     "operationField=o\n"
                     "modeField=m\n"
                     "payloadField=p\n"
                     "path=api/gate.php\n";

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString write(const QByteArray &text)
    {
        // Counts across calls, so each call gets a file of its own and no data row reads what
        // another has left.
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("s%1.ini").arg(++n));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

private Q_SLOTS:
    void readsEveryValueVerbatim()
    {
        const auto result = loadServerSettings(write(kGood));
        QVERIFY(std::holds_alternative<ServerSettings>(result));
        const auto &s = std::get<ServerSettings>(result);
        QCOMPARE(s.web, QUrl(QStringLiteral("https://example.test/base/")));
        QCOMPARE(s.socket, QUrl(QStringLiteral("wss://socket.example.test")));
        // Characters an INI library would reinterpret stay as written.
        QCOMPARE(s.key, QByteArray("k,y%\"=0123456789"));
        QCOMPARE(s.iv, QByteArray("ABCDEFGHIJKLMNOP"));
        QCOMPARE(s.timeField, QStringLiteral("t"));
        QCOMPARE(s.operationField, QStringLiteral("o"));
        QCOMPARE(s.modeField, QStringLiteral("m"));
        QCOMPARE(s.payloadField, QStringLiteral("p"));
        QCOMPARE(s.path, QStringLiteral("api/gate.php"));
    }

    void faultsNameTheSetting_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("setting");
        QTest::newRow("web missing") << QByteArray("web = https://example.test/base/\n") << QByteArray()
                                     << "[server] web";
        QTest::newRow("web not an address") << QByteArray("https://example.test/base/") << QByteArray("example")
                                            << "[server] web";
        QTest::newRow("web wrong scheme") << QByteArray("https://example.test/base/")
                                          << QByteArray("ftp://example.test/") << "[server] web";
        QTest::newRow("socket empty") << QByteArray("wss://socket.example.test") << QByteArray() << "[server] socket";
        QTest::newRow("key short") << QByteArray("k,y%\"=0123456789") << QByteArray("short") << "[envelope] key";
        // 17 bytes where 16 are accepted; the row before it has too few, so the length must match
        // exactly.
        QTest::newRow("iv long") << QByteArray("ABCDEFGHIJKLMNOP") << QByteArray("ABCDEFGHIJKLMNOPQ")
                                 << "[envelope] iv";
        QTest::newRow("field two characters") << QByteArray("modeField=m") << QByteArray("modeField=mm")
                                              << "[envelope] modeField";
        // "t" is already the value of timeField. The error names payloadField, the later of the
        // two.
        QTest::newRow("field repeated") << QByteArray("payloadField=p") << QByteArray("payloadField=t")
                                        << "[envelope] payloadField";
        QTest::newRow("path missing") << QByteArray("path=api/gate.php\n") << QByteArray() << "[envelope] path";
        // Without its header the whole second block belongs to [server]. The key is in the file
        // but not in its section, so it counts as missing.
        QTest::newRow("key in wrong section") << QByteArray("[envelope]\nkey=") << QByteArray("key=")
                                              << "[envelope] key";
        // A line without '=' cannot be tied to a setting, so the error names the file as a whole.
        QTest::newRow("not key=value") << QByteArray("timeField=t") << QByteArray("timeField") << "settings file";
    }
    void faultsNameTheSetting()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, setting);
        QByteArray text(kGood);
        // replace() does nothing when `from` is absent, and the row would then load the good text;
        // this check points at the row itself instead.
        QVERIFY(text.contains(from));
        text.replace(from, to);
        const QString path = write(text);
        const auto result = loadServerSettings(path);
        QVERIFY(std::holds_alternative<SettingsError>(result));
        const auto &error = std::get<SettingsError>(result);
        QCOMPARE(error.setting, setting);
        QVERIFY2(error.message().contains(setting) && error.message().contains(path), qPrintable(error.message()));
    }

    void missingFileIsNamed()
    {
        const QString path = m_dir.filePath(QStringLiteral("absent.ini"));
        const auto result = loadServerSettings(path);
        QVERIFY(std::holds_alternative<SettingsError>(result));
        // The message shows the path with the platform's own separators, so the expected text has
        // to convert it too.
        QCOMPARE(std::get<SettingsError>(result).message(),
                 QStringLiteral("The settings file %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    }

    void environmentChoosesTheFile()
    {
        // The variable's value is returned as it is, without a check that the file exists. It
        // holds for the whole process, so it is removed again before the default is tested.
        qputenv("LUMENO_SETTINGS", "/somewhere/else.ini");
        QCOMPARE(settingsFilePath(), QStringLiteral("/somewhere/else.ini"));
        qunsetenv("LUMENO_SETTINGS");
        QVERIFY(settingsFilePath().endsWith(QStringLiteral("/lumeno.ini")));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
