#pragma once

#include "data/message_stream.h"
#include "socketio/socket_io_client.h"

#include <optional>

namespace lumeno {

// The record a "message" event carries: its first argument must be a JSON
// text of an object whose "data" is the record. A record marked plain
// ("node": "true") is read as plain and, failing that, like any other as
// ciphered with `decoder`. nullopt for anything unreadable; never throws.
std::optional<MStream> readMessageEvent(const sio::EventArgs &args, const TextCipher &decoder);

// Whether the event's text is long enough that reading it would hold the
// event loop: it is read on a reader thread.
bool readsAside(const sio::EventArgs &args);

// The record's time as a decimal integer; nullopt when it is not one.
std::optional<qint64> readStreamTime(const MStream &record);

}  // namespace lumeno
