#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lumeno {

// AES-128-CBC with PKCS#7 padding. Key and vector are 16 bytes each; any
// other size throws std::invalid_argument.
QByteArray aesEncrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv);
// nullopt when the input is empty, not a whole number of blocks, or its
// padding is wrong (also on a key or vector of the wrong size).
std::optional<QByteArray> aesDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv);

// Loads the crypto library and readies the cipher on a pool thread, so that
// the first request finds them ready instead of loading them on its own thread.
void prepareCipher();

// Real-time record data, with the key and vector of the server settings:
// UTF-8, enciphered, standard Base64.
QString theEncoder(const QString &text);
// The deciphered text, or `text` unchanged when it is not such a cipher text
// (not Base64, wrong length, bad padding, not valid UTF-8). Never throws.
QString theDecoder(const QString &text);

// The text of the given character codes, in order. A code that names no
// character throws std::invalid_argument.
QString convertToString(const QList<int> &codes);

}  // namespace lumeno
