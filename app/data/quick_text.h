#pragma once

#include <QStringView>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumeno {

// Quick forms of a few text operations done thousands of times per list
// refresh, where the general forms cost more than the rest of the work.

// A hash of a short text. Not for input an attacker picks to collide: it
// reads eight bytes at a step and mixes little.
inline std::size_t quickTextHash(QStringView text) noexcept
{
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const char *p = reinterpret_cast<const char *>(text.utf16());
    std::size_t n = std::size_t(text.size()) * 2;
    std::uint64_t h = std::uint64_t(n) * kMul;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (std::rotl(h, 23) ^ w) * kMul;
    }
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (std::rotl(h, 23) ^ w) * kMul;
    }
    return std::size_t(h ^ (h >> 29));
}

struct QuickTextHash {
    std::size_t operator()(QStringView text) const noexcept { return quickTextHash(text); }
};

// The same texts, compared eight bytes at a step (short texts: no call).
inline bool sameText(QStringView a, QStringView b) noexcept
{
    if (a.size() != b.size())
        return false;
    const char *p = reinterpret_cast<const char *>(a.utf16());
    const char *q = reinterpret_cast<const char *>(b.utf16());
    if (p == q)
        return true;
    std::size_t n = std::size_t(a.size()) * 2;
    for (; n >= 8; p += 8, q += 8, n -= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, q, 8);
        if (x != y)
            return false;
    }
    return n == 0 || std::memcmp(p, q, n) == 0;
}

struct SameText {
    bool operator()(QStringView a, QStringView b) const noexcept { return sameText(a, b); }
};

// Where `c` first occurs in `text` from `from` (≥ 0) on; -1 when nowhere.
inline qsizetype quickIndexOf(QStringView text, char16_t c, qsizetype from = 0) noexcept
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted)))
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (s[i] == c)
            return i;
    return -1;
}

// Whether `text` holds `a` or `b` anywhere, in one pass.
inline bool quickHoldsEither(QStringView text, char16_t a, char16_t b) noexcept
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i wantedA = _mm_set1_epi16(short(a));
    const __m128i wantedB = _mm_set1_epi16(short(b));
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, wantedA), _mm_cmpeq_epi16(chunk, wantedB))))
            return true;
    }
#endif
    for (; i < n; ++i)
        if (s[i] == a || s[i] == b)
            return true;
    return false;
}

// Where `word` first occurs in `text` from `from` (≥ 0) on; -1 when nowhere.
// Looks for its first character and compares there, so a text without that
// character costs a few steps.
inline qsizetype quickIndexOf(QStringView text, QStringView word, qsizetype from = 0) noexcept
{
    if (word.isEmpty())
        return from <= text.size() ? from : -1;
    const char16_t first = word.utf16()[0];
    const qsizetype last = text.size() - word.size();
    for (qsizetype at = quickIndexOf(text, first, from); at >= 0 && at <= last;
         at = quickIndexOf(text, first, at + 1)) {
        if (sameText(text.sliced(at, word.size()), word))
            return at;
    }
    return -1;
}

// A set of texts it views but does not own, for one walk over a list: one
// block, open addressing.
class QuickTextSet {
public:
    explicit QuickTextSet(qsizetype expected = 0) { reserve(expected); }

    // True when the text was not in the set yet.
    bool insert(QStringView text)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            reserve(qsizetype(m_slots.size()));
        const std::size_t hash = quickTextHash(text);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (!slot.used) {
                slot = {text, hash, true};
                ++m_count;
                return true;
            }
            if (slot.hash == hash && sameText(slot.text, text))
                return false;
        }
    }

private:
    struct Slot {
        QStringView text;
        std::size_t hash = 0;
        bool used = false;
    };

    void reserve(qsizetype expected)
    {
        std::size_t size = 16;
        while (size < std::size_t(expected) * 2 + 2)
            size *= 2;
        if (size <= m_slots.size())
            return;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (!slot.used)
                continue;
            for (std::size_t i = slot.hash & (size - 1);; i = (i + 1) & (size - 1)) {
                if (!m_slots[i].used) {
                    m_slots[i] = slot;
                    break;
                }
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

}  // namespace lumeno
