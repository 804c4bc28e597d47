/*
 * Translates between text frames and the two packet layers, Engine.IO outside and Socket.IO
 * inside, without keeping any state. An incoming frame goes through decodeEio, and the rest of a
 * message frame through decodeSio, which checks the payload against the packet type; eventOf then
 * splits an event into name and arguments. Outgoing events take the opposite path through
 * encodeEvent, encodeSio and encodeEio. JSON from the network is parsed by parseBounded, which
 * limits the nesting depth before a value is built.
 */
#include "socketio/packets.h"

#include "base/in_parts.h"

#include <charconv>
#include <limits>

namespace lumeno::sio {

using json::Json;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The JSON value of `text`, or nullopt when it is no JSON or nests too deep.
std::optional<Json> parseBounded(std::string_view text)
{
    // The depth is measured on the raw text, before a deeply nested value exists that later
    // copying or writing would have to recurse through.
    if (nestsDeeperThan(text, kMaxJsonDepth))
        return std::nullopt;
    // With exceptions switched off, a syntax error comes back as a discarded value, which keeps
    // the promise that decoders don't throw.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// A positive integer member that fits the timers; `fallback` when absent.
std::optional<qint64> positiveMember(const Json &object, const char *key, qint64 fallback, qint64 max)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!it->is_number_integer() && !it->is_number_unsigned())
        return std::nullopt;
    // The parser stores non-negative integers as unsigned. Comparing them as such keeps a number
    // above the signed range from turning negative first. With a limit of 86400000, 86400000
    // passes, while 0 and 86400001 are refused.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value == 0 || value > std::uint64_t(max))
            return std::nullopt;
        return qint64(value);
    }
    const auto value = it->get<std::int64_t>();
    if (value <= 0 || value > max)
        return std::nullopt;
    return value;
}

// Asked only when text follows the packet's header; decodeSio decides itself whether a payload may
// be absent. False for a disconnect therefore means that any payload is refused.
bool payloadFits(SioType type, const Json &payload)
{
    switch (type) {
    case SioType::Connect:
        return payload.is_object();
    case SioType::Disconnect:
        return false;
    case SioType::ConnectError:
        return payload.is_object() || payload.is_string();
    case SioType::Event:
    case SioType::BinaryEvent:
        // A number is accepted as the first element too, but eventOf takes only a text, so such an
        // event decodes and is then not delivered.
        return payload.is_array() && !payload.empty() && (payload[0].is_string() || payload[0].is_number());
    case SioType::Ack:
    case SioType::BinaryAck:
        return payload.is_array();
    }
    return false;
}

}  // namespace

// ---- Engine.IO

std::optional<EioPacket> decodeEio(std::string_view frame)
{
    if (frame.empty() || frame[0] < '0' || frame[0] > '6')
        return std::nullopt;
    // The enumerators are the digit characters themselves, so the range check above makes this
    // cast valid.
    return EioPacket{EioType(frame[0]), std::string(frame.substr(1))};
}

std::string encodeEio(EioType type, std::string_view data)
{
    std::string out(1, char(type));
    out.append(data);
    return out;
}

std::optional<OpenInfo> decodeOpen(std::string_view data)
{
    const std::optional<Json> value = parseBounded(data);
    if (!value || !value->is_object())
        return std::nullopt;
    const auto sid = value->find("sid");
    if (sid == value->end() || !sid->is_string() || sid->get_ref<const std::string &>().empty())
        return std::nullopt;
    // A day bounds the timings so that interval plus time-out fits a timer.
    constexpr qint64 day = 24LL * 3600 * 1000;
    // The member initialisers serve as fallbacks for whatever the server leaves out.
    OpenInfo info;
    const auto interval = positiveMember(*value, "pingInterval", info.pingIntervalMs, day);
    const auto timeout = positiveMember(*value, "pingTimeout", info.pingTimeoutMs, day);
    const auto maxPayload = positiveMember(*value, "maxPayload", info.maxPayload, std::numeric_limits<qint64>::max());
    if (!interval || !timeout || !maxPayload)
        return std::nullopt;
    info.sid = QString::fromStdString(sid->get<std::string>());
    // Both values are at most 86400000, so the casts lose nothing, and their sum of at most
    // 172800000 still fits an int.
    info.pingIntervalMs = int(*interval);
    info.pingTimeoutMs = int(*timeout);
    info.maxPayload = *maxPayload;
    return info;
}

// ---- Socket.IO

std::optional<SioPacket> decodeSio(std::string_view text)
{
    if (text.empty() || text[0] < '0' || text[0] > '6')
        return std::nullopt;
    // The parts come in a fixed order, most of them optional: type, attachment count with '-',
    // namespace with ',', ack id, payload. Thus `2/chat,7["hi",1]` gives an event in "/chat" with
    // id 7 and the data ["hi",1].
    SioPacket packet;
    packet.type = SioType(text[0] - '0');
    std::size_t i = 1;

    if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck) {
        const std::size_t dash = text.find('-', i);
        if (dash == std::string_view::npos || dash == i)
            return std::nullopt;
        int count = 0;
        const auto [end, err] = std::from_chars(text.data() + i, text.data() + dash, count);
        // The number has to fill the whole space before the dash, so "51x-" is refused, as is a
        // count too large for an int.
        if (err != std::errc() || end != text.data() + dash || count < 0)
            return std::nullopt;
        packet.attachments = count;
        i = dash + 1;
    }

    // Without a comma the rest of the text is the namespace, as in "0/chat". Without a leading '/'
    // the default "/" stays.
    if (i < text.size() && text[i] == '/') {
        const std::size_t comma = text.find(',', i);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        packet.nsp = std::string(text.substr(i, end - i));
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }

    // Leading digits can only be an id, since no packet type accepts a bare number as payload. An
    // id beyond 64 bits refuses the packet.
    if (i < text.size() && isDigit(text[i])) {
        std::size_t end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        qint64 id = 0;
        const auto [stop, err] = std::from_chars(text.data() + i, text.data() + end, id);
        if (err != std::errc() || stop != text.data() + end)
            return std::nullopt;
        packet.id = id;
        i = end;
    }

    if (i < text.size()) {
        std::optional<Json> payload = parseBounded(text.substr(i));
        if (!payload || !payloadFits(packet.type, *payload))
            return std::nullopt;
        packet.data = std::move(*payload);
    } else if (packet.type == SioType::Event || packet.type == SioType::BinaryEvent
               || packet.type == SioType::ConnectError) {
        // These types mean nothing without a payload. Connects, disconnects and acks may lack one,
        // and their data stays null.
        return std::nullopt;
    }
    return packet;
}

bool decodesAside(std::string_view frame)
{
    return !frame.empty() && frame[0] == char(EioType::Message) && readsAside(frame.size());
}

std::string encodeSio(const SioPacket &packet)
{
    std::string out(1, char('0' + int(packet.type)));
    if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck)
        out += std::to_string(packet.attachments) + '-';
    // The default namespace is left out: a connect is "0" for "/" and "0/chat," for "/chat".
    if (!packet.nsp.empty() && packet.nsp != "/")
        out += packet.nsp + ',';
    if (packet.id)
        out += std::to_string(*packet.id);
    if (!packet.data.is_null())
        out += json::dump(packet.data);
    return out;
}

std::optional<Event> eventOf(const SioPacket &packet)
{
    if (packet.type != SioType::Event || !packet.data.is_array() || packet.data.empty()
        || !packet.data[0].is_string())
        return std::nullopt;
    Event event;
    event.name = QString::fromStdString(packet.data[0].get<std::string>());
    // What follows the name; an event with a name alone gives an empty list.
    event.args.assign(packet.data.begin() + 1, packet.data.end());
    return event;
}

std::string encodeEvent(std::string_view nsp, const QString &name, const std::vector<Json> &args)
{
    SioPacket packet;
    packet.type = SioType::Event;
    packet.nsp = std::string(nsp);
    packet.data = Json::array();
    packet.data.push_back(name.toStdString());
    // Added one by one, so an argument that is itself a list stays nested: name "n" with the
    // argument [1,2] becomes ["n",[1,2]].
    for (const Json &arg : args)
        packet.data.push_back(arg);
    return encodeSio(packet);
}

QString connectErrorMessage(const SioPacket &packet)
{
    if (packet.data.is_object()) {
        const auto message = packet.data.find("message");
        if (message != packet.data.end() && message->is_string())
            return QString::fromStdString(message->get<std::string>());
    }
    if (packet.data.is_string())
        return QString::fromStdString(packet.data.get<std::string>());
    return json::dumpText(packet.data);
}

}  // namespace lumeno::sio
