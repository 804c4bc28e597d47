/*
 * Encrypts texts with AES-128 in CBC mode through OpenSSL and carries the result as Base64, with
 * key and vector from the server settings. theEncoder and theDecoder wrap the byte-level pair
 * aesEncrypt and aesDecrypt. Failure differs by direction: encryption throws, while decryption
 * returns nullopt, which theDecoder answers with its unchanged input. convertToString stands apart
 * and builds a text from Unicode code points.
 */
#include "ui/utils/cipher.h"

#include "data/source/server_settings.h"

#include <QStringDecoder>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace lumeno {

namespace {

// The AES block size in bytes; a 128-bit key has the same length, so one constant serves both
// checks.
constexpr int kBlock = 16;

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// OpenSSL is given bare pointers to key and vector and reads 16 bytes from each, so a shorter
// array would be read past its end.
bool rightSizes(const QByteArray &key, const QByteArray &iv)
{
    return key.size() == kBlock && iv.size() == kBlock;
}

const auto *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

}  // namespace

QByteArray aesEncrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    if (!rightSizes(key, iv))
        throw std::invalid_argument("cipher key and vector must be 16 bytes each");
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(key), bytes(iv)) != 1)
        throw std::runtime_error("cipher unavailable");
    // Padding adds 1 to 16 bytes, so one spare block is enough: 5 bytes become 16, and 16 become
    // 32. Update reports its whole blocks in n, Final writes the padded one behind them, and
    // truncate cuts the buffer to the sum.
    QByteArray out(plain.size() + kBlock, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int n = 0;
    int tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), dst, &n, bytes(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), dst + n, &tail) != 1)
        throw std::runtime_error("encipher failed");
    out.truncate(n + tail);
    return out;
}

std::optional<QByteArray> aesDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv)
{
    // Padded output is one or more whole blocks, so an empty or a 20-byte input is turned down
    // before OpenSSL is asked.
    if (!rightSizes(key, iv) || cipher.isEmpty() || cipher.size() % kBlock != 0)
        return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, bytes(key), bytes(iv)) != 1)
        return std::nullopt;
    QByteArray out(cipher.size() + kBlock, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int n = 0;
    int tail = 0;
    if (EVP_DecryptUpdate(ctx.get(), dst, &n, bytes(cipher), int(cipher.size())) != 1
        || EVP_DecryptFinal_ex(ctx.get(), dst + n, &tail) != 1)
        return std::nullopt;  // bad padding
    out.truncate(n + tail);
    return out;
}

QString theEncoder(const QString &text)
{
    const ServerSettings &s = serverSettings();
    return QString::fromLatin1(aesEncrypt(text.toUtf8(), s.key, s.iv).toBase64());
}

// Each step that fails hands the text back as it came. "abcd", for example, is valid Base64 but
// decodes to 3 bytes, no whole block, and so is returned unchanged.
QString theDecoder(const QString &text)
{
    // Base64 is pure ASCII; anything else is plain text.
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return text;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return text;
    const ServerSettings &s = serverSettings();
    const auto plain = aesDecrypt(*decoded, s.key, s.iv);
    if (!plain)
        return text;
    // Strict: a lucky padding on plain data seldom also gives valid UTF-8.
    // Stateless reports a cut-off last character; a leading BOM is kept.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString out = utf8.decode(*plain);
    if (utf8.hasError())
        return text;
    return out;
}

QString convertToString(const QList<int> &codes)
{
    QString out;
    out.reserve(codes.size());
    for (int code : codes) {
        if (code < 0 || code > 0x10FFFF)
            throw std::invalid_argument("character code out of range");
        const char32_t c = char32_t(code);
        // A code above 0xFFFF becomes two UTF-16 units, so the result can be longer than the
        // reserved size.
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

}  // namespace lumeno
