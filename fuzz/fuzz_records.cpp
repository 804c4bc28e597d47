// The "message" event's argument, and whole frames carrying it, through the
// record reader with a fixed cipher. A long argument is read on a reader
// thread (in this build every one is): that reading must give what the
// event loop's own would.
#include "data/source/server_settings.h"
#include "server/cipher.h"
#include "socketio/packets.h"
#include "ui/home/stream_records.h"

#include <cstdint>
#include <cstdlib>
#include <future>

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

// What the handlers look at, as one text.
std::string shown(const std::optional<MStream> &record)
{
    if (!record)
        return "refused";
    const MStream &r = *record;
    return (r.time + u'|' + r.type.value_or(QStringLiteral("none")) + u'|' + r.from + u'|'
            + r.getDataJson(theEncoder) + u'|' + QString::number(int(r.data.index())))
               .toStdString()
        + '|' + json::dump(r.receivers) + '|' + json::dump(r.presence);
}

// The reader thread's road, as the session takes it.
void readAside(const sio::EventArgs &args, const std::optional<MStream> &here)
{
    if (!readsAside(args))
        return;
    // A thread of its own, which ends with the call: the cipher library's
    // state for it goes with it, not left to look like a leak at the end.
    auto aside = std::async(std::launch::async, [&args] { return readMessageEvent(args, theDecoder); });
    if (shown(aside.get()) != shown(here))
        std::abort();
}

void read(const sio::EventArgs &args)
{
    const std::optional<MStream> here = readMessageEvent(args, theDecoder);
    readAside(args, here);
    if (const std::optional<MStream> &record = here) {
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
