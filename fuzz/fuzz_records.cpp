// The "message" event's argument, and whole frames carrying it, through the
// record reader with a fixed cipher.
#include "data/source/server_settings.h"
#include "server/cipher.h"
#include "socketio/packets.h"
#include "ui/home/stream_records.h"

#include <cstdint>

using namespace lumeno;

namespace {

// The key the seeds were ciphered with.
const bool g_keyed = [] {
    ServerSettings settings;
    settings.key = QByteArray("fuzz-key-0123456");
    settings.iv = QByteArray("fuzz-vec-6543210");
    setServerSettings(settings);
    return true;
}();

void read(const sio::EventArgs &args)
{
    if (const std::optional<MStream> record = readMessageEvent(args, theDecoder)) {
        // As the handlers will: copy it and look at all of it.
        const MStream copy = *record;
        (void)readStreamTime(copy);
        (void)json::dump(copy.receivers);
        (void)copy.getDataJson(theEncoder);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(bytes), size);
    // As the event's text argument (the JSON layer takes only UTF-8).
    if (QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8().toStdString() == text)
        read({json::Json(text)});
    // As the frame the live client would decode.
    if (const auto packet = sio::decodeSio(text)) {
        if (const auto event = sio::eventOf(*packet))
            read(event->args);
    }
    MStream timed;
    timed.time = QString::fromUtf8(text.data(), qsizetype(text.size()));
    (void)readStreamTime(timed);
    return 0;
}
