// A console whose network module is missing: every road to the network fails
// with the loader's reason, and nothing crashes. The check runs in a child
// process that loads a copy of libapp from a folder without the module.
#include "data/source/credential_store.h"
#include "network/network_module.h"
#include "server/http_client.h"
#include "socketio/socket_io_client.h"
#include "ui/utils/widgets/network_picture.h"
#include "wait_for.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

using namespace lumeno;

namespace {

// The variable carries two things at once: being set and not empty makes main take the child's
// branch, and its value is the folder the copied libapp must have been loaded from.
const char kChildMode[] = "LUMENO_NETWORK_MODULE_CHILD";

// Each failure printed as a line the parent shows; the child's exit code is their count.
int failures = 0;
// Does not stop at a failed check, so one run of the child lists every road that went wrong, not
// just the first.
void check(bool ok, const char *what, const QString &detail = {})
{
    if (!ok) {
        ++failures;
        std::printf("FAIL %s %s\n", what, qPrintable(detail));
    }
}

int runChild(const QString &folder)
{
    // dladdr asks the dynamic linker which file holds the address of networkModule. Without this
    // check the child could load the ordinary libapp, and the rest would say nothing about a
    // missing module.
    Dl_info info{};
    dladdr(reinterpret_cast<void *>(&net::networkModule), &info);
    check(info.dli_fname && QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() == folder,
          "libapp is not the copy", QString::fromLocal8Bit(info.dli_fname));

    try {
        net::networkModule();
        check(false, "the module loaded");
    } catch (const net::ModuleUnavailable &e) {
        // The reason names where it was looked for.
        check(QString::fromStdString(e.what()).contains(folder + QStringLiteral("/app_net")), "reason", e.what());
    }

    // The second round uses a new client after the first has failed, so a failed load must not
    // leave anything behind that makes the next request act differently.
    for (int round = 0; round < 2; ++round) {
        HttpClient client;
        try {
            waitForResult(client.get(QStringLiteral("http://127.0.0.1:1/x")));
            check(false, "a request succeeded");
        } catch (const HttpError &e) {
            // Status 0 alone would also fit a connection that was cut, so the text has to name the
            // module too.
            check(e.status() == 0 && QString::fromLatin1(e.what()).contains(QStringLiteral("network module")),
                  "request error", e.what());
        }
    }
    try {
        KeychainCredentialStore store(QStringLiteral("lumeno-test-missing-module"));
        waitForResult(store.read(QStringLiteral("token")));
        check(false, "the credential store answered");
    } catch (const CredentialStoreError &e) {
        check(QString::fromLatin1(e.what()).contains(QStringLiteral("network module")), "store error", e.what());
    }

    // A picture that cannot come is an empty result, not an exception. There is no try here: an
    // exception would end the child abnormally, and the parent checks for that.
    const auto picture = waitForResult(PictureCache::instance().load(QStringLiteral("http://127.0.0.1:1/a.png")));
    check(!picture, "a picture came");

    sio::SocketOptions options;
    options.url = QUrl(QStringLiteral("http://127.0.0.1:1"));
    options.reconnection = false;
    sio::SocketIoClient socket(options);
    QSignalSpy errors(&socket, &sio::SocketIoClient::connectError);
    // wait only counts a signal that arrives while it runs, so the error has to come through the
    // event loop and not from inside the constructor.
    check(errors.wait(5000), "no connect error");
    check(!errors.isEmpty() && errors.first().first().toString().contains(QStringLiteral("network module")),
          "connect error", errors.isEmpty() ? QString() : errors.first().first().toString());
    check(!socket.isConnected(), "the socket connected");
    return failures;
}

}  // namespace

class TestNetworkModule : public QObject {
    Q_OBJECT

private slots:
    void missingModuleFailsEveryRoad()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The library keeps its file name, because the loader searches LD_LIBRARY_PATH by name.
        // Nothing else is copied into the folder.
        const QString copy = folder.filePath(QFileInfo(QStringLiteral(LUMENO_APP_LIBRARY)).fileName());
        QVERIFY(QFile::copy(QStringLiteral(LUMENO_APP_LIBRARY), copy));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Ahead of the test's run path: the copy is the libapp the child loads.
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), folder.path());
        env.insert(QString::fromLatin1(kChildMode), QFileInfo(folder.path()).canonicalFilePath());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program again; the variable set above is what sends it into
        // runChild.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // Checked before the exit code, which means nothing after a crash.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2(child.exitCode() == 0, output.constData());
    }
};

int main(int argc, char **argv)
{
    // Made before the branch, because the child's waits need an application object as much as the
    // tests do.
    QApplication app(argc, argv);
    if (const QByteArray folder = qgetenv(kChildMode); !folder.isEmpty())
        return runChild(QString::fromLocal8Bit(folder));
    TestNetworkModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_network_module.moc"
