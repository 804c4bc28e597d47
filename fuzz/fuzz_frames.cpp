// Websocket text frames as a server could send them, through both packet
// layers. A packet that decodes must encode to a frame that decodes the same.
// A long message is decoded on a reader thread (in this build every one is):
// there it must decode as on the event loop.
#include "socketio/packets.h"

#include <cstdint>
#include <cstdlib>
#include <future>

using namespace lumeno::sio;

namespace {

void roundTrip(const SioPacket &packet)
{
    const std::optional<SioPacket> again = decodeSio(encodeSio(packet));
    if (!again || again->type != packet.type || again->nsp != packet.nsp || again->id != packet.id
        || again->attachments != packet.attachments || again->data != packet.data)
        std::abort();
}

bool same(const std::optional<SioPacket> &a, const std::optional<SioPacket> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->type == b->type && a->nsp == b->nsp && a->id == b->id && a->attachments == b->attachments
        && a->data == b->data;
}

void decodeAside(std::string_view frame, const std::optional<SioPacket> &here)
{
    if (!decodesAside(frame))
        return;
    auto aside = std::async(std::launch::async, [frame] { return decodeSio(frame.substr(1)); });
    if (!same(aside.get(), here))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view frame(reinterpret_cast<const char *>(bytes), size);
    const std::optional<EioPacket> engine = decodeEio(frame);
    if (!engine)
        return 0;
    if (encodeEio(engine->type, engine->data) != frame)
        std::abort();
    if (engine->type == EioType::Open) {
        if (const auto info = decodeOpen(engine->data); info && info->sid.isEmpty())
            std::abort();
    } else if (engine->type == EioType::Message) {
        const std::optional<SioPacket> packet = decodeSio(engine->data);
        decodeAside(frame, packet);
        if (packet) {
            roundTrip(*packet);
            if (const auto event = eventOf(*packet))
                (void)encodeEvent(packet->nsp, event->name, event->args);
            if (packet->type == SioType::ConnectError)
                (void)connectErrorMessage(*packet);
        }
    }
    return 0;
}
