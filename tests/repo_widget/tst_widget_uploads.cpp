/*
 * Checks uploads by sending bytes and then fetching the answered or expected address, so that what
 * is stored is compared and not just the reply. Chat files and voice messages go through the
 * repository, while pictures and landing photos are posted as hand-built multipart forms through a
 * client of the test's own. Much of the content is a byte pattern that text conversion would
 * damage. The remaining tests cover how the service names files, what it refuses, and what a
 * failed upload gives the caller.
 */
#include "widget_fixture.h"

#include "data/source/remote_call.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Both paths serve twice: as the path expected in the recorded request and as the key under which
// a fault is set.
const QString kFilePath = QStringLiteral("php/chat/upload-file.php");
const QString kVoicePath = QStringLiteral("php/chat/upload-voice-file.php");

// Bytes that survive no text handling: zeros, high bytes, line ends.
QByteArray binary(int size)
{
    // Since 37 is odd, i * 37 + 11 modulo 256 runs through all 256 byte values in every 256
    // positions: 11, 48, 85, 122 and so on.
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 37 + 11) % 256);
    // Four bytes replace four, so the length stays as asked; this holds for sizes of at least 4,
    // and the smallest used is 10. The literal macro keeps the embedded zero, at which a plain C
    // string would end.
    out.replace(0, 4, QByteArrayLiteral("\r\n\0\xff"));
    return out;
}

// The eight signature bytes of a PNG and 64 bytes of pattern, 72 in all. It is no decodable image,
// but the picture tests expect it to be accepted as one.
const QByteArray kPng = QByteArrayLiteral("\x89PNG\r\n\x1a\n") + binary(64);

// Chooses among four repository calls: voice or file, from a device or from bytes. Any kind other
// than "voice" is sent as a file. It hands back the running task and does not wait, so arguments
// passed by reference must last until the caller has waited.
QCoro::Task<std::optional<QString>> chatUpload(WidgetRepository &repo, const QString &kind, bool device,
                                               const QString &name, const QByteArray &content)
{
    if (device) {
        auto buffer = std::make_unique<QBuffer>();
        // The data has to be set before opening, because QBuffer ignores setData() on an open
        // buffer.
        buffer->setData(content);
        buffer->open(QIODevice::ReadOnly);
        // Ownership moves to the repository, since the upload may still be reading the device
        // after this function has returned.
        return kind == QLatin1String("voice") ? repo.sendVoice(kBrowser, name, std::move(buffer))
                                              : repo.sendFile(kBrowser, name, std::move(buffer));
    }
    return kind == QLatin1String("voice") ? repo.sendVoice(kBrowser, name, content)
                                          : repo.sendFile(kBrowser, name, content);
}

// A multipart form of text fields and, when given, the file part last.
MultipartForm form(const QList<std::pair<QString, QString>> &fields,
                  const std::optional<QByteArray> &file = std::nullopt)
{
    MultipartForm parts;
    for (const auto &[key, value] : fields)
        parts.addText(key, value);
    // Tests whether a file was given, not whether it has content: an empty array still adds a file
    // part, and only nullopt leaves the part out.
    if (file)
        parts.addFile(QStringLiteral("file"), *file);
    return parts;
}

}  // namespace

class TestWidgetUploads : public QObject {
    Q_OBJECT

    WidgetFixture m_fixture;
    // Used by post() for the uploads that are made directly and not through the repository.
    HttpClient m_client;
    WidgetRepository &repo() { return m_fixture.repository(); }

    // Asks for the port on each call, so it is meaningful only once initTestCase() has started the
    // service. The trailing slash lets paths be appended as they are.
    QString root() { return QStringLiteral("http://127.0.0.1:%1/").arg(m_fixture.standIn().port()); }

    // Sends a prepared form and waits for the raw JSON reply, leaving it to the test to judge with
    // remote::isOk(). The form is moved from and cannot be sent twice.
    Json post(const QString &path, MultipartForm parts)
    {
        return waitForResult(remote::upload(m_client, path, std::move(parts)));
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }

    void chatUploads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("device");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        // The names differ in their first letter, so no row meets a name already taken by another.
        // That matters because a taken name would be replaced, and this test expects the name to
        // be kept.
        QTest::newRow("file from bytes") << "file" << false << kFilePath << "uploads/chat"
                                         << "m7a9wbcijkl4utxyes8o.pdf" << 3000;
        QTest::newRow("file from a device") << "file" << true << kFilePath << "uploads/chat"
                                            << "q7a9wbcijkl4utxyes8o.png" << 300000;
        QTest::newRow("voice from bytes") << "voice" << false << kVoicePath << "uploads/voice"
                                          << "v7a9wbcijkl4utxyes8o" << 5000;
        QTest::newRow("voice from a device") << "voice" << true << kVoicePath << "uploads/voice"
                                             << "w7a9wbcijkl4utxyes8o" << 5000;
    }

    // The address answered serves back exactly the bytes sent.
    void chatUploads()
    {
        QFETCH(QString, kind);
        QFETCH(bool, device);
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(int, size);
        const QByteArray content = binary(size);

        const auto address = waitForResult(chatUpload(repo(), kind, device, name, content));
        // Comparing optionals makes an empty answer fail here, before it is dereferenced on the
        // next line.
        QCOMPARE(address, std::optional<QString>(root() + folder + QLatin1Char('/') + name));
        const auto [status, served] = m_fixture.fetch(*address);
        QCOMPARE(status, 200);
        QVERIFY(served == content);

        // This relies on the fetch above leaving no record of its own, as one request is expected.
        const Json got = m_fixture.only();
        QCOMPARE(text(got["kind"]), QStringLiteral("upload"));
        QCOMPARE(text(got["path"]), path);
        QCOMPARE(keysOf(got["fields"]), (QStringList{"browser", "name"}));
        QCOMPARE(text(got["fields"]["browser"]), kBrowser);
        QCOMPARE(text(got["fields"]["name"]), name);
        QCOMPARE(keysOf(got["files"]), QStringList{"file"});
        // The part's file name is always the word "file"; the real name travels in the "name"
        // field.
        QCOMPARE(text(got["files"]["file"]["filename"]), QStringLiteral("file"));
        QCOMPARE(text(got["files"]["file"]["type"]), QStringLiteral("application/octet-stream"));
        QCOMPARE(got["files"]["file"]["size"].get<int>(), size);
    }

    // A name the client sends never leaves the upload folder nor takes over
    // another file: the service picks a fresh one, keeping a safe extension.
    void unsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        // The second column is what the stored name must end with. Where it is empty that check
        // always passes, and the pattern in the test does the work: for "x.png?y=1" it rules out a
        // question mark in the stored name.
        QTest::newRow("parent folders") << "../../outside.txt" << ".txt";
        QTest::newRow("sub-folder") << "a/b.png" << ".png";
        QTest::newRow("back slashes") << "..\\..\\x.jpg" << ".jpg";
        QTest::newRow("hidden") << ".htaccess" << ".htaccess";
        QTest::newRow("not ASCII") << "گزارش.تصویر" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("query") << "x.png?y=1" << "";
    }

    void unsafeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        const QByteArray content = binary(100);
        const auto address = waitForResult(repo().sendFile(kBrowser, name, content));
        QVERIFY(address);
        const QString prefix = root() + QStringLiteral("uploads/chat/");
        QVERIFY2(address->startsWith(prefix), qPrintable(*address));
        // What remains after the folder must match as a whole: 20 lower-case letters or digits and
        // perhaps one plain extension. A further slash or dot would fail, so "../../outside.txt"
        // can only end up as 20 fresh characters followed by ".txt".
        const QString stored = address->mid(prefix.size());
        static const QRegularExpression fresh(QStringLiteral("^[a-z0-9]{20}(\\.[A-Za-z0-9]+)?$"));
        QVERIFY2(fresh.match(stored).hasMatch(), qPrintable(stored));
        QVERIFY(stored.endsWith(extension));
        QVERIFY(m_fixture.fetch(*address).second == content);
    }

    void takenNameIsNotOverwritten()
    {
        const QString name = QStringLiteral("samename000000000000.txt");
        const auto first = waitForResult(repo().sendFile(kBrowser, name, QByteArrayLiteral("first")));
        const auto second = waitForResult(repo().sendFile(kBrowser, name, QByteArrayLiteral("second")));
        QVERIFY(first && second);
        QVERIFY(*first != *second);
        // Both files are read after the second upload, so an overwrite of the first would show up
        // here.
        QCOMPARE(m_fixture.fetch(*first).second, QByteArrayLiteral("first"));
        QCOMPARE(m_fixture.fetch(*second).second, QByteArrayLiteral("second"));
    }

    // A refusal's "data" holds a reason, never an address to send on.
    void refusedUploadGivesNoAddress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << "file";
        QTest::newRow("voice") << "voice";
    }

    void refusedUploadGivesNoAddress()
    {
        QFETCH(QString, kind);
        // The braces stand for empty content, which is what makes the service refuse the upload.
        QCOMPARE(waitForResult(chatUpload(repo(), kind, false, QStringLiteral("emptyemptyemptyempty"), {})),
                 std::nullopt);
        // Shows that the form was really sent with a file part of zero length, so the refusal came
        // from the service and not from a check on the client side.
        QCOMPARE(text(m_fixture.only()["files"]["file"]["size"]), QStringLiteral("0"));
    }

    void uploadFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        // The kind stays a plain C string in these pairs, as the %s in the row names needs one.
        // Two kinds with four faults give eight rows.
        for (const auto &[kind, path] : {std::pair{"file", kFilePath}, std::pair{"voice", kVoicePath}}) {
            QTest::addRow("%s refused", kind) << kind << path << "refuse" << "none";
            QTest::addRow("%s malformed", kind) << kind << path << "malformed" << "ReplyFormatError";
            QTest::addRow("%s dropped", kind) << kind << path << "drop" << "HttpError";
            QTest::addRow("%s server error", kind) << kind << path << "error" << "HttpError";
        }
    }

    void uploadFaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        m_fixture.standIn().fault(path, fault);
        // The name and content are temporaries passed by reference. They last until the whole
        // expression ends, and describe() returns only once the upload has finished.
        QCOMPARE(describe(chatUpload(repo(), kind, false, QStringLiteral("faultfaultfaultfault"), binary(10))),
                 expected);
    }

    // The download button names a stored chat file by its last part only.
    void downloader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::newRow("stored") << "dlnamedlnamedlname01.zip" << 200;
        QTest::newRow("unknown") << "nosuchfilenosuchfile.zip" << 404;
        QTest::newRow("parent folder") << "../uploads/chat/dlnamedlnamedlname01.zip" << 404;
    }

    void downloader()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        const QByteArray content = binary(500);
        // Uploaded for every row, so the 404 of the "parent folder" row comes from the way the
        // file is named and not from its absence.
        QVERIFY(waitForResult(repo().sendFile(kBrowser, QStringLiteral("dlnamedlnamedlname01.zip"), content)));
        // Encoding turns each slash into %2F, so the path with parent folders arrives as one query
        // value and the service has to deal with it itself.
        const auto [got, body] = m_fixture.fetch(root() + QStringLiteral("php/util/downloader.php?file=")
                                                 + QString::fromLatin1(QUrl::toPercentEncoding(file)));
        QCOMPARE(got, status);
        if (status == 200)
            QVERIFY(body == content);
    }

    // A picture of a widget is stored under the name the editor gave it.
    void widgetPicture()
    {
        // The name is sent without an extension; the service adds ".png", as the address fetched
        // below shows.
        const QString name = QStringLiteral("1234567890123456789012345");
        const Json reply = post(QStringLiteral("php/op/upload-profile-photo.php"),
                                form({{"browser", kBrowser}, {"newp", name}, {"lastp", "none"}, {"au", "itswidget"}},
                                     kPng));
        QVERIFY(remote::isOk(reply));
        const auto [status, body] = m_fixture.fetch(root() + QStringLiteral("pictures/op/") + name + ".png");
        QCOMPARE(status, 200);
        QVERIFY(body == kPng);

        const Json again = post(QStringLiteral("php/op/upload-profile-photo.php"),
                                form({{"browser", kBrowser}, {"newp", name}, {"lastp", "none"}, {"au", "itswidget"}},
                                     QByteArrayLiteral("another")));
        QVERIFY(!remote::isOk(again));
        // The stored picture is read again, because the refusal alone would not show that the
        // first one survived.
        QVERIFY(m_fixture.fetch(root() + QStringLiteral("pictures/op/") + name + ".png").second == kPng);
    }

    void pictureRefusals_data()
    {
        QTest::addColumn<QString>("newp");
        QTest::addColumn<QString>("au");
        QTest::addColumn<bool>("file");
        // Each row spoils one thing and leaves the rest acceptable, so a refusal can be traced to
        // it: the name in the first two rows, then the file part, then the operator.
        QTest::newRow("parent folder") << "../../evil" << "itswidget" << true;
        QTest::newRow("sub-folder") << "a/b" << "itswidget" << true;
        QTest::newRow("no file") << "9876543210987654321098765" << "itswidget" << false;
        QTest::newRow("unknown operator") << "9876543210987654321098765" << "nosuchop00" << true;
    }

    void pictureRefusals()
    {
        QFETCH(QString, newp);
        QFETCH(QString, au);
        QFETCH(bool, file);
        // The optional type is spelt out because a byte array and nullopt have no common type for
        // the conditional operator.
        const Json reply = post(QStringLiteral("php/op/upload-profile-photo.php"),
                                form({{"browser", kBrowser}, {"newp", newp}, {"lastp", "none"}, {"au", au}},
                                     file ? std::optional<QByteArray>(kPng) : std::nullopt));
        QVERIFY(!remote::isOk(reply));
    }

    void pictureRemoval()
    {
        // The name "none" without a file part is accepted as a removal, whereas any real name
        // without a file is refused by the "no file" row above.
        const Json reply = post(QStringLiteral("php/op/upload-profile-photo.php"),
                                form({{"browser", kBrowser}, {"newp", "none"}, {"lastp", "none"}, {"au", "itswidget"}}));
        QVERIFY(remote::isOk(reply));
    }

    // The service names a landing photo itself, whatever "newp" says.
    void landingPhoto()
    {
        const Json reply = post(QStringLiteral("php/wi/upload-landing-photo.php"),
                                form({{"browser", kBrowser}, {"newp", "zx"}, {"wiau", kShop}}, kPng));
        QVERIFY(remote::isOk(reply));
        const QString address = text(reply["data"]);
        // The pattern is anchored at the end only, since the answered address begins with a host
        // and a port that varies. It expects the widget's au, a hyphen and ten characters chosen
        // by the service.
        static const QRegularExpression stored(QStringLiteral("/pictures/landing/wishop0001-[a-z0-9]{10}\\.png$"));
        QVERIFY2(stored.match(address).hasMatch(), qPrintable(address));
        QVERIFY(m_fixture.fetch(address).second == kPng);
    }

    void landingPhotoRefusals_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QByteArray>("content");
        // Wrong content for a known widget, then good content for an unknown one, so each row
        // tests a single reason for refusal.
        QTest::newRow("not a picture") << kShop << QByteArrayLiteral("<?php echo 1; ?>");
        QTest::newRow("unknown widget") << "nosuchwid0" << kPng;
    }

    void landingPhotoRefusals()
    {
        QFETCH(QString, widget);
        QFETCH(QByteArray, content);
        const Json reply = post(QStringLiteral("php/wi/upload-landing-photo.php"),
                                form({{"browser", kBrowser}, {"newp", "zx"}, {"wiau", widget}}, content));
        QVERIFY(!remote::isOk(reply));
    }
};

QTEST_GUILESS_MAIN(TestWidgetUploads)
#include "tst_widget_uploads.moc"
