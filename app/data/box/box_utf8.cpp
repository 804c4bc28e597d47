#include "data/box/box_utf8.h"

#include <cstring>

namespace lumeno {

namespace {

// The number of bytes whose high bit is set, in a word holding only high bits.
inline quint64 bitsPerByte(quint64 highBits)
{
    return ((highBits >> 7) * 0x0101010101010101ULL) >> 56;
}

// A cheap hash of a short text: its length and its first and last bytes,
// read in fixed-size loads (a load of a size known only at run time is a call).
inline size_t shortHash(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const size_t n = size_t(bytes.size());
    quint64 head = 0;
    quint64 tail = 0;
    if (n >= 8) {
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + n - 8, 8);
    } else if (n >= 4) {
        quint32 a;
        quint32 b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        head = a;
        tail = b;
    } else {
        for (size_t i = 0; i < n; ++i)
            head = head << 8 | quint8(p[i]);
    }
    const quint64 h = (head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL) ^ n;
    return size_t(h ^ (h >> 29));
}

}  // namespace

bool decodeStrictUtf8(QByteArrayView bytes, QString &out)
{
    const auto *s = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = s + bytes.size();
    // Every byte that is not a continuation byte starts one UTF-16 unit, and
    // a four-byte form makes two: the exact size, so nothing is wasted.
    qsizetype units = bytes.size();
    const uchar *p = s;
    for (; end - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        constexpr quint64 high = 0x8080808080808080ULL;
        const quint64 continuation = w & ~(w << 1) & high;          // 10xxxxxx
        const quint64 fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & high;  // 1111xxxx
        units += qsizetype(bitsPerByte(fourByteLead)) - qsizetype(bitsPerByte(continuation));
    }
    for (; p < end; ++p)
        units += (*p >= 0xF0) - ((*p & 0xC0) == 0x80);
    out = QString(units, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const auto cont = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (s < end) {
        const uchar c = *s;
        if (c < 0x80) {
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
            while (s < end && *s < 0x80)
                *d++ = *s++;
        } else if (c < 0xC2) {
            return false;  // a stray continuation byte, or an overlong two-byte form
        } else if (c < 0xE0) {
            // Arabic script is two-byte forms: two at a time while they last.
            while (end - s >= 4) {
                quint32 w;
                std::memcpy(&w, s, 4);
                // 110xxxxx 10xxxxxx twice, neither lead C0 or C1 (overlong).
                if ((w & 0xC0E0C0E0u) != 0x80C080C0u || !(w & 0x1Eu) || !(w & 0x1E0000u))
                    break;
                d[0] = char16_t(((w & 0x1Fu) << 6) | ((w >> 8) & 0x3Fu));
                d[1] = char16_t((((w >> 16) & 0x1Fu) << 6) | ((w >> 24) & 0x3Fu));
                s += 4;
                d += 2;
            }
            if (s == end || *s < 0xC2 || *s >= 0xE0)
                continue;
            if (end - s < 2 || !cont(s[1]))
                return false;
            *d++ = char16_t(((s[0] & 0x1F) << 6) | (s[1] & 0x3F));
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
    return true;
}

bool BoxTextCache::decode(QByteArrayView bytes, QString &out)
{
    if (bytes.size() > kMaxBytes || bytes.isEmpty())
        return decodeStrictUtf8(bytes, out);
    Slot &slot = m_slots[shortHash(bytes) % kSlots];
    const bool seen = slot.size == bytes.size() && std::memcmp(slot.utf8, bytes.data(), size_t(bytes.size())) == 0;
    if (seen && !slot.text.isNull()) {
        out = slot.text;
        return true;
    }
    if (!decodeStrictUtf8(bytes, out))
        return false;
    if (seen) {
        slot.text = out;  // seen twice: worth sharing from now on
    } else {
        // A text seen once is only remembered by its bytes, so unique texts
        // cost no string copies.
        slot.size = bytes.size();
        std::memcpy(slot.utf8, bytes.data(), size_t(bytes.size()));
        if (!slot.text.isNull())
            slot.text = QString();
    }
    return true;
}

}  // namespace lumeno
