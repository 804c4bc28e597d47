#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace lumeno {

// Decodes UTF-8 and refuses what is not well formed: stray or missing
// continuation bytes, overlong forms, encoded surrogates, code points past
// U+10FFFF. A leading byte-order mark is kept as text. Opening a box decodes
// every text it holds, so this is the hot path of an open.
bool decodeStrictUtf8(QByteArrayView bytes, QString &out);

// Remembers recently decoded short texts, so that the same text read again
// (a conversation's visitor, sender, department, message type) shares one
// implicitly shared string instead of a new allocation each time.
class BoxTextCache {
public:
    static constexpr qsizetype kMaxBytes = 32;
    // Decodes like decodeStrictUtf8, answering a shared copy when it can.
    bool decode(QByteArrayView bytes, QString &out);

private:
    struct Slot {
        qsizetype size = -1;
        char utf8[kMaxBytes];
        QString text;
    };
    static constexpr size_t kSlots = 1024;  // direct-mapped: bounded and cheap
    std::unique_ptr<Slot[]> m_slots = std::make_unique<Slot[]>(kSlots);
};

}  // namespace lumeno
