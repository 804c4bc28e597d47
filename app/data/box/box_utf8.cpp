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
    return decodeStrictUtf8(bytes, reinterpret_cast<char16_t *>(out.data())) != nullptr;
}

char16_t *decodeStrictUtf8(QByteArrayView bytes, char16_t *d)
{
    const auto *s = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = s + bytes.size();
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
            return nullptr;  // a stray continuation byte, or an overlong two-byte form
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
                return nullptr;
            *d++ = char16_t(((s[0] & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (c < 0xF0) {
            if (end - s < 3 || !cont(s[1]) || !cont(s[2]))
                return nullptr;
            if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] >= 0xA0))
                return nullptr;  // overlong, or a surrogate
            *d++ = char16_t(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else if (c < 0xF5) {
            if (end - s < 4 || !cont(s[1]) || !cont(s[2]) || !cont(s[3]))
                return nullptr;
            if ((c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] >= 0x90))
                return nullptr;  // overlong, or past U+10FFFF
            const char32_t cp = char32_t(((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F));
            *d++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *d++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            s += 4;
        } else {
            return nullptr;
        }
    }
    return d;
}

bool BoxTextCache::decode(QByteArrayView bytes, QString &out)
{
    bool ok = true;
    return share(bytes, out, ok) ? ok : decodeStrictUtf8(bytes, out);
}

bool BoxTextCache::share(QByteArrayView bytes, QString &out, bool &ok)
{
    if (bytes.size() > kMaxBytes || bytes.isEmpty())
        return false;
    Slot &slot = m_slots[shortHash(bytes) % kSlots];
    const bool seen = slot.size == bytes.size() && std::memcmp(slot.utf8, bytes.data(), size_t(bytes.size())) == 0;
    if (seen && !slot.text.isNull()) {
        out = slot.text;
        ok = true;
        return true;
    }
    if (seen) {
        // Seen twice: worth sharing from now on, in a string of its own.
        ok = decodeStrictUtf8(bytes, out);
        if (ok)
            slot.text = out;
        return true;
    }
    // A text seen once is only remembered by its bytes, so unique texts
    // cost no string copies.
    slot.size = bytes.size();
    std::memcpy(slot.utf8, bytes.data(), size_t(bytes.size()));
    if (!slot.text.isNull())
        slot.text = QString();
    return false;
}

bool BoxTextBlock::add(QByteArrayView bytes, QString *into, BoxTextCache *cache)
{
    for (Text &t : m_texts) {
        if (t.into == into)
            t.into = nullptr;
    }
    bool ok = true;
    if (cache && cache->share(bytes, *into, ok))
        return ok;
    if (bytes.isEmpty()) {
        *into = QString(0, Qt::Uninitialized);
        return true;
    }
    // Room for the most units the bytes can make and the string's terminator.
    const qsizetype at = m_units.size();
    m_units.resize(at + bytes.size() + 1);
    char16_t *const end = decodeStrictUtf8(bytes, m_units.data() + at);
    if (!end) {
        m_units.resize(at);
        return false;
    }
    *end = u'\0';
    const qsizetype size = end - (m_units.data() + at);
    m_units.resize(at + size + 1);
    m_texts.append({into, at, size});
    return true;
}

void BoxTextBlock::finish()
{
    qsizetype live = 0;
    for (const Text &t : m_texts)
        live += t.into != nullptr;
    if (live == 0)
        return;
    auto [header, data] = QTypedArrayData<char16_t>::allocate(m_units.size());
    Q_CHECK_PTR(header);
    std::memcpy(data, m_units.constData(), size_t(m_units.size()) * sizeof(char16_t));
    // One reference per string: the block goes with the last of them.
    for (qsizetype i = 1; i < live; ++i)
        header->ref();
    for (const Text &t : m_texts) {
        if (t.into)
            *t.into = QString(QStringPrivate(header, data + t.at, t.size));
    }
    m_texts.clear();
    m_units.clear();
}

}  // namespace lumeno
