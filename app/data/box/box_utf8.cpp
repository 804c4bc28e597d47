#include "data/box/box_utf8.h"

#include <QHashFunctions>

#include <cstring>

namespace lumeno {

bool decodeStrictUtf8(QByteArrayView bytes, QString &out)
{
    const auto *s = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = s + bytes.size();
    // Never more UTF-16 units than bytes.
    out = QString(bytes.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *d = begin;
    const auto cont = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (s < end) {
        while (end - s >= 8) {
            quint64 word;
            std::memcpy(&word, s, 8);
            if (word & 0x8080808080808080ULL)
                break;
            for (int i = 0; i < 8; ++i)
                d[i] = s[i];
            s += 8;
            d += 8;
        }
        if (s == end)
            break;
        const uchar c = *s;
        if (c < 0x80) {
            *d++ = c;
            ++s;
        } else if (c < 0xC2) {
            return false;  // a stray continuation byte, or an overlong two-byte form
        } else if (c < 0xE0) {
            if (end - s < 2 || !cont(s[1]))
                return false;
            *d++ = char16_t(((c & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (c < 0xF0) {
            if (end - s < 3 || !cont(s[1]) || !cont(s[2]))
                return false;
            if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] >= 0xA0))
                return false;  // overlong, or a surrogate
            *d++ = char16_t(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else if (c < 0xF5) {
            if (end - s < 4 || !cont(s[1]) || !cont(s[2]) || !cont(s[3]))
                return false;
            if ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] >= 0x90))
                return false;  // overlong, or past U+10FFFF
            const char32_t cp = char32_t(((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F));
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            s += 4;
        } else {
            return false;
        }
    }
    out.resize(d - begin);
    return true;
}

bool BoxTextCache::decode(QByteArrayView bytes, QString &out)
{
    if (bytes.size() > kMaxBytes || bytes.isEmpty())
        return decodeStrictUtf8(bytes, out);
    Slot &slot = m_slots[qHash(bytes) % kSlots];
    if (slot.size == bytes.size() && std::memcmp(slot.utf8, bytes.data(), size_t(bytes.size())) == 0) {
        out = slot.text;
        return true;
    }
    if (!decodeStrictUtf8(bytes, out))
        return false;
    slot.size = bytes.size();
    std::memcpy(slot.utf8, bytes.data(), size_t(bytes.size()));
    slot.text = out;
    return true;
}

}  // namespace lumeno
