/*
 * Enciphers and deciphers with AES-128-CBC through a table of OpenSSL function pointers, which is
 * either loaded with dlopen or taken from the linked library. The table is filled once, by
 * whichever caller comes first, and a failed load is kept in it as text. Encryption turns that
 * text into an exception, while decryption answers nullopt, which theDecoder turns into its
 * unchanged input. theEncoder and theDecoder add the UTF-8 and Base64 layers and take key and
 * vector from the server settings.
 */
#include "server/cipher.h"

#include "server/server_settings.h"

#include <QStringDecoder>
#include <QThreadPool>

#include <openssl/evp.h>

#ifdef LUMENO_CRYPTO_LIBRARY
#include <dlfcn.h>
#endif

#include <memory>
#include <stdexcept>
#include <string>

namespace lumeno {

namespace {

// AES works in blocks of 16 bytes; an AES-128 key and a CBC vector have that length too, so one
// constant checks all three.
constexpr int kBlock = 16;

// The cipher functions. Where the build names the crypto library, it is
// loaded at the first cipher, not with the program: nothing before the
// first request needs it, and loading it cost the first window time and memory.
struct Crypto {
    // The linked build of loadCrypto fills these slots by position, so their order must match its
    // initialiser; a new slot also needs a bind call in the other build.
    decltype(&EVP_CIPHER_CTX_new) ctxNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) ctxFree = nullptr;
    decltype(&EVP_aes_128_cbc) aes128Cbc = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;
    std::string failure;  // why the functions are missing; empty when they are all there
};

#ifdef LUMENO_CRYPTO_LIBRARY
Crypto loadCrypto()
{
    Crypto c;
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a cipher, and
    // RTLD_LOCAL keeps the library's names from other libraries. The handle is not closed, since
    // the pointers taken from it stay in use.
    void *library = dlopen(LUMENO_CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, from which a std::string must not be built, so the library's
        // name stands in.
        const char *why = dlerror();
        c.failure = std::string("the crypto library cannot be loaded: ") + (why ? why : LUMENO_CRYPTO_LIBRARY);
        return c;
    }
    // Looks a function up by name and casts it to the slot's own pointer type. Only the first
    // missing name is kept as the failure.
    const auto bind = [&](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
        if (!slot && c.failure.empty())
            c.failure = std::string("the crypto library has no ") + name;
    };
    bind(c.ctxNew, "EVP_CIPHER_CTX_new");
    bind(c.ctxFree, "EVP_CIPHER_CTX_free");
    bind(c.aes128Cbc, "EVP_aes_128_cbc");
    bind(c.encryptInit, "EVP_EncryptInit_ex");
    bind(c.encryptUpdate, "EVP_EncryptUpdate");
    bind(c.encryptFinal, "EVP_EncryptFinal_ex");
    bind(c.decryptInit, "EVP_DecryptInit_ex");
    bind(c.decryptUpdate, "EVP_DecryptUpdate");
    bind(c.decryptFinal, "EVP_DecryptFinal_ex");
    return c;
}
#else
Crypto loadCrypto()
{
    return Crypto{&EVP_CIPHER_CTX_new, &EVP_CIPHER_CTX_free, &EVP_aes_128_cbc,  &EVP_EncryptInit_ex,
                  &EVP_EncryptUpdate,  &EVP_EncryptFinal_ex, &EVP_DecryptInit_ex, &EVP_DecryptUpdate,
                  &EVP_DecryptFinal_ex, {}};
}
#endif

const Crypto &loadedCrypto()
{
    // A local static is initialised once even when the pool thread and a request arrive together:
    // the later one waits for the load. A failure is kept as well, so the load is not tried again.
    static const Crypto loaded = loadCrypto();
    return loaded;
}

// nullptr when the library or one of its functions is missing.
const Crypto *crypto()
{
    const Crypto &c = loadedCrypto();
    return c.failure.empty() ? &c : nullptr;
}

const Crypto &cryptoOrThrow()
{
    const Crypto &c = loadedCrypto();
    if (!c.failure.empty())
        throw std::runtime_error("cipher unavailable: " + c.failure);
    return c;
}

struct CtxDeleter {
    // crypto() needs no null check here: a context can only come from a complete table, and
    // unique_ptr does not call its deleter for a null pointer.
    void operator()(EVP_CIPHER_CTX *ctx) const { crypto()->ctxFree(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

bool rightSizes(const QByteArray &key, const QByteArray &iv)
{
    return key.size() == kBlock && iv.size() == kBlock;
}

const auto *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

}  // namespace

void prepareCipher()
{
    QThreadPool::globalInstance()->start([] {
        const Crypto *c = crypto();
        if (!c)
            return;  // the first cipher reports it
        // The library finds and readies its implementation at the first init.
        const unsigned char zero[kBlock] = {};
        // Only the side effect of the init counts; its result is ignored and the context is freed
        // at the end of the task.
        Ctx ctx(c->ctxNew());
        if (ctx)
            c->encryptInit(ctx.get(), c->aes128Cbc(), nullptr, zero, zero);
    });
}

QByteArray aesEncrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    if (!rightSizes(key, iv))
        throw std::invalid_argument("cipher key and vector must be 16 bytes each");
    const Crypto &c = cryptoOrThrow();
    Ctx ctx(c.ctxNew());
    if (!ctx || c.encryptInit(ctx.get(), c.aes128Cbc(), nullptr, bytes(key), bytes(iv)) != 1)
        throw std::runtime_error("cipher unavailable");
    // PKCS#7 adds 1 to 16 bytes, so one extra block is enough: 20 bytes become 32, and 16 bytes
    // also become 32.
    QByteArray out(plain.size() + kBlock, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int n = 0;
    int tail = 0;
    // The update writes the whole blocks and the final call adds the padded last one behind them.
    // For 20 bytes n is 16 and tail is 16.
    if (c.encryptUpdate(ctx.get(), dst, &n, bytes(plain), int(plain.size())) != 1
        || c.encryptFinal(ctx.get(), dst + n, &tail) != 1)
        throw std::runtime_error("encipher failed");
    out.truncate(n + tail);
    return out;
}

std::optional<QByteArray> aesDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv)
{
    // Padding gives even an empty text one block, so an empty input cannot be a cipher text.
    if (!rightSizes(key, iv) || cipher.isEmpty() || cipher.size() % kBlock != 0)
        return std::nullopt;
    const Crypto *c = crypto();
    if (!c)
        return std::nullopt;
    Ctx ctx(c->ctxNew());
    if (!ctx || c->decryptInit(ctx.get(), c->aes128Cbc(), nullptr, bytes(key), bytes(iv)) != 1)
        return std::nullopt;
    // OpenSSL may ask for a block more than the input when deciphering. The last block is held
    // back until the final call, which strips its padding: 32 bytes made from 20 give n = 16 and
    // tail = 4.
    QByteArray out(cipher.size() + kBlock, Qt::Uninitialized);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int n = 0;
    int tail = 0;
    if (c->decryptUpdate(ctx.get(), dst, &n, bytes(cipher), int(cipher.size())) != 1
        || c->decryptFinal(ctx.get(), dst + n, &tail) != 1)
        return std::nullopt;  // bad padding
    out.truncate(n + tail);
    return out;
}

QString theEncoder(const QString &text)
{
    const ServerSettings &s = serverSettings();
    return QString::fromLatin1(aesEncrypt(text.toUtf8(), s.key, s.iv).toBase64());
}

QString theDecoder(const QString &text)
{
    // Base64 is pure ASCII; anything else is plain text.
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return text;
    }
    // Without the abort flag Qt skips foreign characters and would decode ordinary text to
    // rubbish. Text that happens to be Base64, such as "hello123", decodes to 6 bytes and is
    // turned down by the block check in aesDecrypt.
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
    // decode() returns a lazy object that does its work when converted to QString, so hasError()
    // means something only after this line.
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
        // A code above 0xFFFF takes two QChars, for example 0x1F600, so the result can be longer
        // than the list and than the space reserved.
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

}  // namespace lumeno
