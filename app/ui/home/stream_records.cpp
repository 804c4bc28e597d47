#include "ui/home/stream_records.h"

#include "base/in_parts.h"
#include "socketio/packets.h"

namespace lumeno {

using json::Json;

std::optional<MStream> readMessageEvent(const sio::EventArgs &args, const TextCipher &decoder)
{
    if (args.empty() || !args.front().is_string())
        return std::nullopt;
    const std::string &text = args.front().get_ref<const std::string &>();
    // Copying a value recurses: a text nested deeper than any record is refused.
    if (sio::nestsDeeperThan(text, sio::kMaxJsonDepth))
        return std::nullopt;
    try {
        const Json event = json::parse(std::string_view(text));
        if (!event.is_object())
            return std::nullopt;
        const Json *record = json::member(event, "data");
        if (!record || !record->is_object())
            return std::nullopt;
        // The rooms list is a text of its own, parsed and kept with the record.
        const Json *receivers = json::member(*record, "receivers");
        if (receivers && receivers->is_string()
            && sio::nestsDeeperThan(receivers->get_ref<const std::string &>(), sio::kMaxJsonDepth))
            return std::nullopt;
        const Json *node = json::member(*record, "node");
        if (node && node->is_string() && node->get_ref<const std::string &>() == "true") {
            try {
                return MStream::fromJson2(*record);
            } catch (const std::exception &) {
                // Falls through to the ciphered reading.
            }
        }
        return MStream::fromJson(*record, decoder);
    } catch (...) {
        return std::nullopt;
    }
}

bool readsAside(const sio::EventArgs &args)
{
    return !args.empty() && args.front().is_string() && readsAside(args.front().get_ref<const std::string &>().size());
}

std::optional<qint64> readStreamTime(const MStream &record)
{
    return json::intFromText(record.time);
}

}  // namespace lumeno
