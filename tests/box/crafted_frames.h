#pragma once

// Frames made to hide in a visitor's text: only ASCII bytes, so that a text
// can hold them as they are, with a good checksum, and records nested
// thousands deep inside one another. A plain reading never decodes bytes
// inside a text; a thread that starts its share of the file inside one may.

#include "data/box/box_adapter.h"
#include "data/box/box_frame.h"
#include "data/box/box_io.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>

namespace boxtest {

using namespace lumeno;

inline bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// A whole frame of the key and value bytes (ASCII), made ASCII throughout:
// `salt` bytes at the end of the value change until the checksum is, after
// `pad` bytes grow until the length is.
inline QByteArray asciiFrame(const QByteArray &keyAndValue, qsizetype salt)
{
    qsizetype pad = 0;
    const auto length = [&] { return quint32(4 + keyAndValue.size() + pad + salt + 4); };
    const auto asciiNumber = [](quint32 n) {
        char b[4];
        qToLittleEndian(n, b);
        return isAscii(QByteArrayView(b, 4));
    };
    while (!asciiNumber(length()))
        ++pad;
    for (quint32 seed = 0;; ++seed) {
        QByteArray f(4, '\0');
        qToLittleEndian(length(), f.data());
        f += keyAndValue;
        f += QByteArray(pad, 'a');
        for (qsizetype i = 0; i < salt; ++i)
            f += char('a' + (seed >> (4 * i)) % 16);
        const quint32 crc = boxCrc32(f);
        if (asciiNumber(crc)) {
            char c[4];
            qToLittleEndian(crc, c);
            return f + QByteArray(c, 4);
        }
    }
}

// Visitor records (type byte '!') inside one another, each of one field of a
// number no visitor has: `depth` levels of three bytes.
inline QByteArray deepFrame(int depth, quint32 key = 0x41414141)
{
    QByteArray keyAndValue(1, '\0');
    char k[4];
    qToLittleEndian(key, k);
    keyAndValue += QByteArray(k, 4);
    keyAndValue += QByteArray("!");
    keyAndValue += QByteArray("\x01\x7f!").repeated(depth - 1);
    return asciiFrame(keyAndValue, 4);
}

// A deletion frame that decodes, ASCII throughout: its key changes until the
// checksum is.
inline QByteArray asciiDeletionFrame()
{
    for (quint32 key = 0x41414141;; ++key) {
        char k[4];
        qToLittleEndian(key, k);
        if (!isAscii(QByteArrayView(k, 4)))
            continue;
        const QByteArray frame = encodeBoxFrame(BoxKey(key), nullptr, BoxAdapterRegistry());
        if (isAscii(frame))
            return frame;
    }
}

// What a thread that looks for its share's first frame takes for one: the
// frames, then the heads of three more (their lengths and key kinds only).
inline QByteArray framesAThreadTakes(const QByteArray &frames)
{
    return frames + QByteArray("\x08\0\0\0\0aaa", 8).repeated(3);
}

// Whether the i-th record of a box holds crafted bytes in its text: about
// one in 250, picked as at random, so that the texts lie nowhere in step
// with the shares of the file.
inline bool holdsCraftedText(int i)
{
    return (quint32(i) * 2654435761u >> 16) % 250 == 0;
}

// The letters before the crafted bytes in the n-th text that holds them: 24 KB and a little more.
inline qsizetype lettersBefore(int n)
{
    return 24 * 1024 + qsizetype(n) * 4099 % 8000;
}

}  // namespace boxtest
