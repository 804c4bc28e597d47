/*
 * Runs the start-up of the application against a real window and checks which screen appears, what
 * is stored and which exit code results. The preferences, the credential store, the screen factory
 * and the LUMENO_SETTINGS variable are shared by the whole process, so init() renews them before
 * each test and each data row. A test sets its token or settings first and then calls
 * host::startHost(). An empty result means that start-up continues in the event loop, so the tests
 * have to let that loop run before they look at the window.
 */
#include "app_main.h"
#include "data/box/box_store.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "host_window.h"
#include "panel.h"
#include "platform/services.h"
#include "support/memory_credential_store.h"
#include "ui/home/home_screen.h"
#include "ui/login/login.h"
#include "ui/utils/page_stack.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>


using namespace lumeno;
using lumeno::test::MemoryCredentialStore;

namespace {

// Supplies whatever token the test has set, without waiting, where the desktop's own service fails
// the request.
class FixedPush final : public platform::PushMessaging {
public:
    QString token;
    QCoro::Task<QString> deviceToken() override { co_return token; }
};

// Finds the page on top of the panel inside the window, or null while there is no wrapper or panel
// yet. Callers that dereference the result first wait for the window to show. Ask again after a
// restart, since the old page is destroyed.
QWidget *firstScreen(host::HostWindow &window)
{
    auto *wrapper = qobject_cast<RestartWrapper *>(window.centralWidget());
    return wrapper && wrapper->panel() ? wrapper->panel()->pages()->top() : nullptr;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Not owned: init() gives the store away and keeps this pointer to reach its values, renewing
    // it for each test.
    MemoryCredentialStore *m_credentials = nullptr;

    // No value leaves the credential store without an entry, while an empty string writes an empty
    // entry. Both must lead to the sign-in page, yet they take different ways through the lookup.
    void storeToken(std::optional<QString> token)
    {
        m_credentials->values.clear();
        if (token)
            m_credentials->values[QStringLiteral("opAU")] = *token;
        // As a sign-in leaves it: a login without its operator id signs out at once.
        if (token && !token->isEmpty())
            preferences().setString(QStringLiteral("opmyAu"), *token);
    }

    // Writes a complete settings file under a fresh name and returns its path. Only the key line
    // depends on the flag, so a refusal can be traced to the length of the key.
    QString writeSettings(bool valid)
    {
        const QString path = m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".ini"));
        // The file is flushed and closed when this object goes out of scope, so it is complete by
        // the time the caller has the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("[server]\nweb=http://127.0.0.1:9/\nsocket=http://127.0.0.1:9/\n[envelope]\n");
        f.write(valid ? "key=abcdefghijklmnop\n" : "key=short\n");
        f.write("iv=ponmlkjihgfedcba\ntimeField=t\noperationField=o\nmodeField=m\npayloadField=p\npath=api\n");
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Moves the standard data and configuration folders to test locations, so a run does not
        // touch the user's own. It has to happen before anything asks for such a path.
        QStandardPaths::setTestModeEnabled(true);
        host::setApplicationNames();
    }

    void init()
    {
        usePreferenceFile(m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".json")));
        auto store = std::make_unique<MemoryCredentialStore>();
        // The pointer is taken before the move, after which the unique_ptr is null.
        m_credentials = store.get();
        setCredentialStore(std::move(store));
        // Needed because one test installs a factory that throws, which would otherwise stay in
        // place for the tests after it.
        Panel::screenFactory() = &Panel::defaultScreen;
        qputenv("LUMENO_SETTINGS", writeSettings(true).toUtf8());
    }

    void startDecision_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("screen");
        QTest::newRow("no token") << std::optional<QString>() << "Login";
        QTest::newRow("empty token") << std::optional<QString>(QString()) << "Login";
        QTest::newRow("a token") << std::optional<QString>(QStringLiteral("au-1")) << "HomeScreen";
        // Only an empty token counts as missing. A single space is not trimmed and passes for a
        // sign-in.
        QTest::newRow("a blank token") << std::optional<QString>(QStringLiteral(" ")) << "HomeScreen";
    }
    void startDecision()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, screen);
        storeToken(token);
        host::HostWindow window({});
        QCOMPARE(host::startHost(window), std::nullopt);
        QVERIFY(!window.isVisible());  // hidden until the first screen exists
        QTRY_VERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Lumeno"));
        QCOMPARE(firstScreen(window)->objectName(), screen);
        // init() supplied a new preference file, so these values can only have been written by the
        // start-up itself.
        QCOMPARE(preferences().getString(QStringLiteral("mode")), std::optional<QString>(QStringLiteral("op")));
        QCOMPARE(preferences().getString(QStringLiteral("opBrowserId"))->size(), 49);
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QLocale().language(), QLocale::Persian);
        QCOMPARE(boxStore().folder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void pluginsAreRegisteredInOrder()
    {
        host::HostWindow window({});
        QCOMPARE(host::startHost(window), std::nullopt);
        const QStringList expected{"audioPlayer1", "emojiPicker", "fileSelector", "pushMessaging",
                                   "audioPlayer2", "permissionHandler", "recorder", "urlLauncher"};
        QCOMPARE(platform::services().registrationOrder, expected);
        auto &s = platform::services();
        // The list above records names only, so this also checks that each service object is
        // really there.
        QVERIFY(s.audioPlayer1 && s.emojiPicker && s.fileSelector && s.pushMessaging && s.audioPlayer2
                && s.permissionHandler && s.recorder && s.urlLauncher);
        // The desktop has no push token: start-up prints the failure and goes on.
        QTRY_VERIFY(window.isVisible());
        QCOMPARE(preferences().getString(QStringLiteral("myToken")), std::nullopt);
        QVERIFY(s.emojiPicker->isAvailable());
    }

    void pushTokenIsRememberedOnlyWhenNew()
    {
        // Held by its own type so that the token can still be changed once the service is
        // registered.
        auto push = std::make_shared<FixedPush>();
        // init() does not renew the platform services, so the replaced one is kept here and put
        // back at the end.
        auto saved = platform::services().pushMessaging;
        platform::services().pushMessaging = push;
        preferences().setString(QStringLiteral("myToken"), QStringLiteral("same"));
        push->token = QStringLiteral("same");
        // Runs an event loop until the coroutine has finished, so the preferences can be read
        // straight afterwards.
        QCoro::waitFor(updatePushToken());
        // The same token again must leave needToSet unwritten, not set to false. The new token
        // below stores both values.
        QCOMPARE(preferences().getBool(QStringLiteral("needToSet")), std::nullopt);
        push->token = QStringLiteral("fresh");
        QCoro::waitFor(updatePushToken());
        QCOMPARE(preferences().getString(QStringLiteral("myToken")), std::optional<QString>(QStringLiteral("fresh")));
        QCOMPARE(preferences().getBool(QStringLiteral("needToSet")), std::optional<bool>(true));
        platform::services().pushMessaging = saved;
    }

    void backgroundHandlerIsInstalledOnlyAfterAToken()
    {
        auto refusing = platform::services().pushMessaging;
        QCoro::waitFor(updatePushToken());
        QVERIFY(!refusing->backgroundHandler());  // the desktop's token request fails first

        auto push = std::make_shared<FixedPush>();
        platform::services().pushMessaging = push;
        push->token = QStringLiteral("t");
        QCoro::waitFor(updatePushToken());
        // Put back before the checks, because a failing QVERIFY leaves the function at once and
        // would keep the substitute registered.
        platform::services().pushMessaging = refusing;
        QVERIFY(push->backgroundHandler());
        // Announced before the call that prints it. Qt Test also fails the test if the message
        // never comes, so this proves that the handler ran with the right id.
        QTest::ignoreMessage(QtDebugMsg, "Handling a background message: 0:1718#m-42");
        push->backgroundHandler()(platform::RemoteMessage{QStringLiteral("0:1718#m-42")});
    }

    void restartsRebuildInsideTheSameWindow()
    {
        storeToken(QStringLiteral("au-1"));
        host::HostWindow window({});
        QCOMPARE(host::startHost(window), std::nullopt);
        QTRY_VERIFY(window.isVisible());
        QCOMPARE(firstScreen(window)->objectName(), QStringLiteral("HomeScreen"));
        auto *wrapper = qobject_cast<RestartWrapper *>(window.centralWidget());
        // Counts requests to quit, to show at the end that neither restart went through the end of
        // the application.
        QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);

        // Dark-mode change: every screen is built with the new flag.
        QVERIFY(!qobject_cast<HomeScreen *>(firstScreen(window))->dark());
        // Stored before the restart because the screens take the flag when they are built; the one
        // on show keeps its old value.
        preferences().setBool(QStringLiteral("darkMode"), true);
        // Turns null when the widget is destroyed, which is how the loop below knows that the old
        // screen has gone. A plain pointer would dangle.
        QPointer<QWidget> before = firstScreen(window);
        restartApp();
        QTRY_VERIFY(before.isNull());
        QVERIFY(qobject_cast<HomeScreen *>(firstScreen(window))->dark());

        // Log-out: the new start decision lands on the sign-in page.
        storeToken(QString());
        restartApp();
        QTRY_COMPARE(firstScreen(window)->objectName(), QStringLiteral("Login"));
        QVERIFY(qobject_cast<Login *>(firstScreen(window))->dark());

        // The same wrapper is still in the window: a restart replaces what is inside it and leaves
        // the window itself alone.
        QCOMPARE(window.centralWidget(), wrapper);
        QVERIFY(window.isVisible());
        QCOMPARE(quit.count(), 0);
    }

    void closingTheWindowExitsWithZero()
    {
        host::HostWindow window({});
        QCOMPARE(host::startHost(window), std::nullopt);
        // Queued before exec() and run inside it. The wait within runs the loop further until the
        // window shows, and only then is it closed, which ends exec().
        QTimer::singleShot(0, &window, [&] {
            QTRY_VERIFY(window.isVisible());
            window.close();
        });
        QCOMPARE(QApplication::exec(), 0);
    }

    void rootViewThatCannotBeBuiltExitsWithOne()
    {
        Panel::screenFactory() = [](const PanelArgs &, bool) -> QWidget * { throw std::runtime_error("no screen"); };
        host::HostWindow window({});
        QTest::ignoreMessage(QtWarningMsg, "mylog : the root view cannot be created: no screen");
        // The screen is built later, in the event loop, so start-up still reports success here and
        // the failure arrives as the result of exec().
        QCOMPARE(host::startHost(window), std::nullopt);
        QTimer watchdog;
        // If nothing ends the loop within ten seconds, exit code 99 turns a hang into a failed
        // comparison.
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(10000);
        QCOMPARE(QApplication::exec(), 1);
        QVERIFY(!window.isVisible());
    }

    void brokenSettingsShowOneAlertAndExitWithOne()
    {
        const QString path = writeSettings(false);
        qputenv("LUMENO_SETTINGS", path.toUtf8());
        QString shown;
        // The alert is modal and holds startHost() until it is answered, so the click must be
        // queued before the call.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Copied before the click, since the box may be gone once it is answered.
            shown = box->text();
            QCOMPARE(box->buttons().size(), 1);
            box->buttons().constFirst()->click();
        });
        host::HostWindow window({});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("envelope\\] key")));
        // Broken settings end start-up at once with the exit code as the result, so this test
        // never enters exec() itself.
        QCOMPARE(host::startHost(window), std::optional<int>(1));
        QVERIFY(shown.contains(QStringLiteral("[envelope] key")));
        QVERIFY(shown.contains(path));
        QVERIFY(!window.isVisible());
    }

    void geometryIsScaledAndTruncated_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("logical");
        QTest::newRow("96 dpi") << 1.0 << QRect(10, 10, 1280, 720);
        QTest::newRow("144 dpi") << 1.5 << QRect(10, 10, 1280, 720);
        // The position is cut twice: 10 * 1.25 = 12.5 becomes 12, and 12 / 1.25 = 9.6 becomes 9.
        // Rounding would give 10. The size survives because 1280 * 1.25 = 1600 is whole.
        QTest::newRow("120 dpi") << 1.25 << QRect(9, 9, 1280, 720);  // 12 physical pixels: 9.6 logical
        QTest::newRow("192 dpi") << 2.0 << QRect(10, 10, 1280, 720);
    }
    void geometryIsScaledAndTruncated()
    {
        QFETCH(double, ratio);
        QFETCH(QRect, logical);
        QCOMPARE(host::hostGeometry(QPoint(10, 10), QSize(1280, 720), ratio), logical);
    }
};

// Unlike the guiless variant, this creates a QApplication, which the windows and message boxes
// need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
