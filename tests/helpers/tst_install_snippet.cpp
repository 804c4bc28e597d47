/*
 * Checks the HTML snippet that a site owner pastes into a page, first as text and then by running
 * it. The server settings are set before a test, because the script address in the snippet is
 * built from them. The snippet goes to a Node script over standard input, and the JSON that comes
 * back tells which listeners, scripts and ids the page ended up with.
 */
#include "data/source/server_settings.h"
#include "ui/utils/core/install_snippet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace lumeno;

namespace {

// What a stand-in page makes of the snippet, run by Node.
QJsonObject runInPage(const QString &snippet)
{
    // Failures come back as an object with an "error" key, which the caller must check first; the
    // other keys are then absent and would read as zero or empty.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return {{"error", "node is needed to run the snippet"}};
    QProcess p;
    // The fixture path hangs on LUMENO_SOURCE_DIR, which must name the source root in the
    // environment of the test.
    p.start(node, {qEnvironmentVariable("LUMENO_SOURCE_DIR") + QStringLiteral("/tests/helpers/fixtures/run_snippet.js")});
    p.write(snippet.toUtf8());
    // Closing the channel signals the end of input, so a script that reads to the end can go on.
    p.closeWriteChannel();
    // The wait is also false when Node could not start or took over 20 seconds.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {{"error", QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The order matters: it is compared with the order in which the page registered its listeners.
const QStringList kEvents{"mousedown", "mousemove", "mouseup", "touchstart", "touchmove", "touchend", "keydown", "keyup"};

}  // namespace

class TestInstallSnippet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ServerSettings s;
        s.web = QUrl(QStringLiteral("https://web.test:8443/"));
        setServerSettings(s);
    }

    void framing()
    {
        const QStringList lines = getWidgetHtmlCode(QStringLiteral("mqr75av9wb")).split(QLatin1Char('\n'));
        // Splitting at five line feeds gives six parts, the last one empty.
        QCOMPARE(lines.size(), 6);  // five lines, each ended by a line feed
        QCOMPARE(lines[0], QStringLiteral("<!--start LUMENO code-->"));
        QCOMPARE(lines[1], QStringLiteral("<script type=\"text/javascript\">"));
        QCOMPARE(lines[3], QStringLiteral("</script>"));
        QCOMPARE(lines[4], QStringLiteral("<!--end LUMENO code-->"));
        QCOMPARE(lines[5], QString());
        // An id of the program's own form stands in the script as it is.
        QVERIFY(lines[2].contains(QStringLiteral("LUMENO_ID=\"mqr75av9wb\";")));
    }

    void pageLoadsTheWidgetOnTheFirstAction_data()
    {
        QTest::addColumn<QString>("au");
        QTest::newRow("own id") << "mqr75av9wbcijkl4utxy";
        QTest::newRow("closing script tag") << "</script><script>alert(1)</script>";
        QTest::newRow("quote and code") << "a\";alert(1);//";
        QTest::newRow("single quote and backslash") << "a'\\\";alert(1)//";
        QTest::newRow("line breaks") << "a\nalert(1)\r\u2028\u2029b";
        QTest::newRow("html comment") << "<!--x-->";
        QTest::newRow("persian") << "ویجت ۱";
    }
    void pageLoadsTheWidgetOnTheFirstAction()
    {
        QFETCH(QString, au);
        const QString snippet = getWidgetHtmlCode(au);
        // These three counts match the snippet's own framing, so an id with a tag, a line break or
        // a comment mark must not add another in raw form.
        QCOMPARE(snippet.count(QLatin1String("</script")), 1);
        QCOMPARE(snippet.count(QLatin1Char('\n')), 5);
        QCOMPARE(snippet.count(QLatin1String("<!--")), 2);

        const QJsonObject page = runInPage(snippet);
        QVERIFY2(!page.contains("error"), qPrintable(page.value("error").toString()));
        QCOMPARE(page["alerts"].toInt(), 0);
        QCOMPARE(page["loadListeners"].toInt(), 1);
        QCOMPARE(page["overlayStyle"].toString(),
                 QStringLiteral("position: fixed;width: 100%;height: 100%;top: 0;left: 0;right: 0;bottom: 0;"
                                "background-color: rgba(255,255,255,0);z-index: 2;"));
        QStringList order;
        for (const auto &v : page["listenerOrder"].toArray())
            order << v.toString();
        QCOMPARE(order, kEvents);
        for (const QString &e : kEvents) {
            QCOMPARE(page["afterLoad"].toObject()[e].toInt(), 1);
            QCOMPARE(page["afterAction"].toObject()[e].toInt(), 0);
        }
        // The id is set by the first action and must then equal the input exactly, so whatever
        // escaping the snippet uses has to be undone when the script runs.
        QVERIFY(page["idBeforeAction"].isNull());
        QCOMPARE(page["id"].toString(), au);
        QCOMPARE(page["overlayLeft"].toBool(), false);
        const QJsonArray scripts = page["scripts"].toArray();
        QCOMPARE(scripts.size(), 1);
        QCOMPARE(scripts[0].toObject()["tag"].toString(), QStringLiteral("script"));
        QCOMPARE(scripts[0].toObject()["src"].toString(), QStringLiteral("https://web.test:8443/widget2/install.js"));
        // The default of -1 tells a missing or non-numeric value from a real 0.
        QCOMPARE(scripts[0].toObject()["async"].toInt(-1), 0);
    }
};

QTEST_GUILESS_MAIN(TestInstallSnippet)
#include "tst_install_snippet.moc"
