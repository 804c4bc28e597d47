#pragma once

#include "base/json.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two packet layers of a websocket-only Socket.IO connection, as pure
// functions: every text frame is one Engine.IO packet, and an Engine.IO
// "message" carries one Socket.IO packet. Decoders answer nullopt for anything
// malformed and never throw.
namespace lumeno::sio {

// ---- Engine.IO (version 4)

enum class EioType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EioPacket {
    EioType type = EioType::Noop;
    std::string data;
};

std::optional<EioPacket> decodeEio(std::string_view frame);
std::string encodeEio(EioType type, std::string_view data = {});

// What the server's open packet tells the client.
struct OpenInfo {
    QString sid;
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
    qint64 maxPayload = 1000000;
};

// The data of an open packet: an object with a text "sid" and, when present,
// positive integer timings and payload limit.
std::optional<OpenInfo> decodeOpen(std::string_view data);

// ---- Socket.IO (version 5 of its protocol, carried by Engine.IO 4)

enum class SioType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

struct SioPacket {
    SioType type = SioType::Event;
    std::string nsp = "/";
    std::optional<qint64> id;      // ack id; read and left unused
    int attachments = 0;           // binary packets only
    json::Json data;               // null when the packet has none
};

// Deeper JSON than this is refused: copying and writing values recurse.
inline constexpr int kMaxJsonDepth = 64;

// One packet; its payload must fit its type (an object or nothing for a
// connect, an object for a connect error, a list for events and acks, nothing
// for a disconnect).
std::optional<SioPacket> decodeSio(std::string_view text);
// Whether a websocket frame is a Socket.IO message long enough that decoding
// it would hold the event loop: it is decoded on a reader thread.
bool decodesAside(std::string_view frame);
std::string encodeSio(const SioPacket &packet);

// An event packet's name and arguments: the first element must be a text.
struct Event {
    QString name;
    std::vector<json::Json> args;
};
std::optional<Event> eventOf(const SioPacket &packet);
std::string encodeEvent(std::string_view nsp, const QString &name, const std::vector<json::Json> &args);

// The message of a connect error ("message" of its object, or the whole
// value as text).
QString connectErrorMessage(const SioPacket &packet);

using json::nestsDeeperThan;

}  // namespace lumeno::sio
