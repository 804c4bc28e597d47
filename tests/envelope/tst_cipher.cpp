/*
 * Checks theEncoder and theDecoder against each other, against a second cipher reached through
 * nodeCipher, and on input that cannot be deciphered. Both functions work from the settings that
 * init() installs before each test, while the helpers take key and IV straight from
 * testServerSettings(), so they keep sealing correctly when a test installs a bad key. The decoder
 * never reports an error here: whatever it cannot open must come back as it went in. The tests run
 * in the order they are declared, which the first one depends on.
 */
#include "envelope_settings.h"
#include "node_cipher.h"

#include "server/cipher.h"

#include <QTest>
#include <QThreadPool>

#include <openssl/evp.h>

using namespace lumeno;

namespace {

// One block enciphered without padding: its last plain byte decides whether
// the padding check of a decipher passes.
QByteArray rawBlock(const QByteArray &plain16)
{
    const auto s = testServerSettings();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // AES-128-CBC reads 16 bytes through each of these pointers and is told no length, so key and
    // IV must both be at least that long.
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char *>(s.key.data()),
                       reinterpret_cast<const unsigned char *>(s.iv.data()));
    // With padding off, 16 bytes in give exactly 16 out and nothing is left over, so no final call
    // is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(16, '\0');
    int n = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                      reinterpret_cast<const unsigned char *>(plain16.data()), 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

QString base64Of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Seals raw bytes, including ones that are not valid UTF-8 and so could not be passed to
// theEncoder as a QString.
QString enciphered(const QByteArray &plain)
{
    const auto s = testServerSettings();
    return base64Of(aesEncrypt(plain, s.key, s.iv));
}

}  // namespace

class TestCipher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { setServerSettings(testServerSettings()); }

    // First, as at a signed-in start: the library is readied on a pool thread
    // while the first request enciphers on this one.
    void readiedWhileTheFirstRequestEnciphers()
    {
        const auto s = testServerSettings();
        const QString text = QStringLiteral("پیام نخست");
        const QString theirs = QString::fromLatin1(nodeCipher("encrypt", s.key, s.iv, text.toUtf8()));
        prepareCipher();
        QCOMPARE(theEncoder(text), theirs);
        // False after 30 seconds. Once the pool is idle the same text is enciphered again, so the
        // result must not depend on whether the readying had finished.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCOMPARE(theEncoder(text), theirs);
        QCOMPARE(theDecoder(theirs), text);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one letter") << QStringLiteral("a");
        QTest::newRow("15 bytes") << QStringLiteral("abcdefghijklmno");
        // Exactly one block of text needs a second block that holds padding alone; 15 bytes still
        // fit in one.
        QTest::newRow("16 bytes") << QStringLiteral("abcdefghijklmnop");
        QTest::newRow("17 bytes") << QStringLiteral("abcdefghijklmnopq");
        QTest::newRow("persian") << QStringLiteral("سلام، وقت بخیر! گفت‌وگو با لومنو ۱۲۳");
        QTest::newRow("mixed json") << QStringLiteral("{\"id\":\"a1\",\"data\":\"سلام \\\"x\\\" / \\\\ \\n\"}");
        QTest::newRow("emoji") << QStringLiteral("👩‍💻 ok");
        // Reading UTF-8 in a way that drops a leading byte order mark would lose the first
        // character here.
        QTest::newRow("leading bom") << QStringLiteral("\uFEFFtext");
        // The length is given because the text holds a NUL, at which a search for the end would
        // stop.
        QTest::newRow("nul and control") << QString::fromUtf16(u"a\0b\x01\tc", 6);
        QTest::newRow("long") << QStringLiteral("گفتگو ").repeated(500);
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QString sealed = theEncoder(text);
        // Holds for the empty row too, since padding turns no bytes into one whole block.
        QVERIFY(sealed != text);
        QCOMPARE(theDecoder(sealed), text);
        // Equal input, equal output: the vector is fixed.
        QCOMPARE(theEncoder(text), sealed);
    }

    void agreesWithAnIndependentCipher_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("hello world");
        QTest::newRow("persian") << QStringLiteral("پیام تازه از بازدیدکننده");
        QTest::newRow("exact block") << QStringLiteral("0123456789abcdef");
    }
    // A mistake made alike in encoder and decoder would survive roundTrip() but not this
    // comparison, which tests each direction separately.
    void agreesWithAnIndependentCipher()
    {
        QFETCH(QString, text);
        const auto s = testServerSettings();
        const QByteArray theirs = nodeCipher("encrypt", s.key, s.iv, text.toUtf8());
        QCOMPARE(theEncoder(text), QString::fromLatin1(theirs));
        QCOMPARE(theDecoder(QString::fromLatin1(theirs)), text);
    }

    void undecipherableComesBackUnchanged_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain word") << QStringLiteral("hello");
        QTest::newRow("persian text") << QStringLiteral("سلام");
        QTest::newRow("json text") << QStringLiteral("{\"type\":\"TEXT\",\"data\":\"hi\"}");
        QTest::newRow("not base64 characters") << QStringLiteral("abc$def*");
        QTest::newRow("base64 of 5 bytes") << base64Of("hello");
        // One byte more than a block, so the length is no multiple of 16.
        QTest::newRow("base64 of 17 bytes") << base64Of(QByteArray(17, 'x'));
        QTest::newRow("bad padding") << base64Of(rawBlock(QByteArray(15, 'a') + '\0'));
        // A padding byte gives the padding's length, 1 to 16. 0x11 is 17, and the 0 in the row
        // above is too small.
        QTest::newRow("padding longer than block") << base64Of(rawBlock(QByteArray(15, 'a') + '\x11'));
        QTest::newRow("invalid utf-8") << enciphered("ok \xff\xfe bytes");
        // The four letters take 8 bytes; dropping one leaves the last letter with only its lead
        // byte.
        QTest::newRow("cut-off utf-8") << enciphered(QStringLiteral("سلام").toUtf8().chopped(1));
        QTest::newRow("utf-8 of a surrogate") << enciphered("\xed\xa0\x80");
        QTest::newRow("overlong utf-8") << enciphered("\xc0\xaf");
    }
    void undecipherableComesBackUnchanged()
    {
        QFETCH(QString, input);
        QCOMPARE(theDecoder(input), input);
    }

    void tamperedCipherTextIsNotTrusted()
    {
        // Flipping a bit of the last block breaks the padding of this text;
        // the decoder then hands the tampered text over as it is.
        const QString text = QStringLiteral("a message of two blocks long");
        // The 28 bytes of text are padded with four to fill two blocks. In CBC, changing the last
        // block scrambles all of its plain bytes. Another text could end in valid padding by
        // chance, so a new text here needs checking.
        QByteArray bytes = QByteArray::fromBase64(theEncoder(text).toLatin1());
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
        const QString tampered = base64Of(bytes);
        const QString decoded = theDecoder(tampered);
        QVERIFY(decoded != text);
        QCOMPARE(decoded, tampered);
    }

    void wrongKeySizes()
    {
        auto s = testServerSettings();
        s.key = "short";
        setServerSettings(s);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, theEncoder(QStringLiteral("x")));
        // Sealed with the good key, so only the short installed key keeps the decoder from opening
        // it.
        const QString sealed = enciphered("x");
        QCOMPARE(theDecoder(sealed), sealed);
    }

    void convertToString_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QList<int>{} << QString();
        QTest::newRow("ascii in order") << QList<int>{112, 104, 112, 47} << QStringLiteral("php/");
        QTest::newRow("persian") << QList<int>{0x633, 0x644, 0x627, 0x645} << QStringLiteral("سلام");
        QTest::newRow("beyond the basic plane") << QList<int>{0x1F600} << QStringLiteral("😀");
    }
    void convertToString()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QString, expected);
        // The prefix is needed because the slot of the same name hides the function inside this
        // class.
        QCOMPARE(lumeno::convertToString(codes), expected);
    }

    void convertToStringRejectsNonCharacters()
    {
        // 65 is a valid code, so a single bad one refuses the whole list. 0x110000 is one past the
        // last Unicode code point.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lumeno::convertToString({65, -1}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lumeno::convertToString({0x110000}));
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
