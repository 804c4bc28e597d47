#pragma once

#include "data/json.h"
#include "data/message.h"
#include "data/visitor.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace lumeno {

// The socket-data cipher, handed in by the caller: the decoder answers its
// input unchanged when it cannot decipher it.
using TextCipher = std::function<QString(const QString &)>;

// The payload of a socket record: a message, a visitor, or the value as it
// came (the deciphered text, or the raw value of a plain record).
using StreamData = std::variant<json::Json, MessagePtr, VisitorPtr>;

// One record of the real-time socket. Not stored.
struct MStream {
    QString time;                // "null" when the record has none
    std::optional<QString> type;
    StreamData data;
    json::Json receivers = json::Json::array();  // the rooms or aus it is meant for
    QString from;
    // A presence record's ("online") data read from its text once, with the
    // record: the object it holds, or null when it holds none.
    json::Json presence;

    // A record whose data is ciphered.
    static MStream fromJson(const json::Json &map, const TextCipher &decoder);
    // A record whose data is plain JSON (marked "node": "true").
    static MStream fromJson2(const json::Json &map);

    // The JSON decoding of a text that must hold a list.
    static json::Json setReceivers(const QString &text);
    // A message or a visitor when the value is a text holding one of the
    // kind the type names; the value unchanged otherwise. Never fails.
    static StreamData setData(const QString &type, const json::Json &value);

    // The payload as a text for sending: a message ciphered with `encoder`,
    // any other value in its text form (a visitor has none: empty).
    QString getDataJson(const TextCipher &encoder) const;

    const MessagePtr *message() const { return std::get_if<MessagePtr>(&data); }
    const VisitorPtr *visitor() const { return std::get_if<VisitorPtr>(&data); }
    const json::Json *raw() const { return std::get_if<json::Json>(&data); }
};

}  // namespace lumeno
