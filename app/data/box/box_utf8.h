#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <memory>

namespace lumeno {

// Decodes UTF-8 and refuses what is not well formed: stray or missing
// continuation bytes, overlong forms, encoded surrogates, code points past
// U+10FFFF. A leading byte-order mark is kept as text. Opening a box decodes
// every text it holds, so this is the hot path of an open.
bool decodeStrictUtf8(QByteArrayView bytes, QString &out);
// The same into out, which has room for bytes.size() units; answers the end
// of the units written, or null when bytes are not well formed.
char16_t *decodeStrictUtf8(QByteArrayView bytes, char16_t *out);

// Remembers recently decoded short texts, so that the same text read again
// (a conversation's visitor, sender, department, message type) shares one
// implicitly shared string instead of a new allocation each time.
class BoxTextCache {
public:
    static constexpr qsizetype kMaxBytes = 32;
    // Decodes like decodeStrictUtf8, answering a shared copy when it can.
    bool decode(QByteArrayView bytes, QString &out);
    // Sets out to the text's shared copy, made now when the text comes for the
    // second time, and answers true, with ok false when it is not well formed.
    // Answers false for a text not shared (yet), which the caller decodes.
    bool share(QByteArrayView bytes, QString &out, bool &ok);

private:
    struct Slot {
        qsizetype size = -1;
        char utf8[kMaxBytes];
        QString text;
    };
    static constexpr size_t kSlots = 1024;  // direct-mapped: bounded and cheap
    std::unique_ptr<Slot[]> m_slots = std::make_unique<Slot[]>(kSlots);
};

// The texts of one record, decoded into one allocation that their strings
// share as copies of one string do: a message's unshared texts cost one
// allocation instead of one each.
class BoxTextBlock {
public:
    // Decodes bytes strictly for *into, which finish() sets; a later text for
    // the same string wins. Answers false when they are not well formed.
    bool add(QByteArrayView bytes, QString *into, BoxTextCache *cache);
    void finish();

private:
    struct Text {
        QString *into;
        qsizetype at;
        qsizetype size;
    };
    QVarLengthArray<char16_t, 512> m_units;
    QVarLengthArray<Text, 8> m_texts;
};

}  // namespace lumeno
