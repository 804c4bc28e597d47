// Envelopes built and enciphered per second for a typical "chat/send.php"
// request, and real-time record data deciphered per second.
#include "data/source/server_settings.h"
#include "server/cipher.h"
#include "data/clock.h"
#include "server/server_envelope.h"

#include <benchmark/benchmark.h>

using namespace lumeno;
using json = nlohmann::ordered_json;

namespace {

// Installs the key, the initial vector and the field names in the process-wide settings. Each
// benchmark calls it for itself, because a filter on the command line can run any one of them
// alone.
void installSettings()
{
    ServerSettings s;
    s.web = QUrl(QStringLiteral("https://web.bench"));
    s.key = QByteArrayLiteral("Lq7#pX2!vR9@kM4$");
    s.iv = QByteArrayLiteral("Zt8&wN3*bH6^cJ1%");
    s.timeField = QStringLiteral("z");
    s.operationField = QStringLiteral("c");
    s.modeField = QStringLiteral("q");
    s.payloadField = QStringLiteral("a");
    s.path = QStringLiteral("php/in.php");
    setServerSettings(s);
}

// Each inner pair starts with a string, so the library reads the braces as an object and not as an
// array. The ordered type keeps the fields in the order written here, and "mail" nests a second
// object in the first.
json sendPayload()
{
    return {{"browser", "mqr75av9wbcijkl4utxyes8opzf36n1d2ghmqr75av9wbcijk"},
            {"chone", "k3v9wbcijkl4ut"},
            {"chtwo", "w1d2ghmqr75a"},
            {"type", "TEXT"},
            {"data", "سلام، سفارش شما ثبت شد و تا فردا ارسال می‌شود. اگر سوال دیگری دارید در خدمتم."},
            {"wiau", "w1d2ghmqr75a"},
            {"reply", "0"},
            {"department", "firstDefault"},
            {"from", "op7xyes8opzf"},
            {"client", "op"},
            {"freceivers", "null"},
            {"mail", {{"mail", "visitor@example.test"}, {"title", "پاسخ تازه"}, {"content", "پیام تازه دارید"}}}};
}

// The data of a "message" record as the socket server sends it.
QString socketRecordData()
{
    // Enciphers with the settings in force, so they must be installed before this is called and
    // unchanged when the text is deciphered.
    return theEncoder(QStringLiteral(
        "{\"id\":\"a7k2m\",\"type\":\"TEXT\",\"data\":\"سلام، وقت بخیر. سفارشم کی می‌رسد؟\",\"reply\":\"0\","
        "\"from\":\"k3v9wbcijkl4ut\",\"time\":\"2026-12-15 09:05:00\",\"visitor\":\"k3v9wbcijkl4ut\","
        "\"department\":\"firstDefault\",\"channel\":\"k3v9wbcijkl4ut-w1d2ghmqr75a\"}"));
}

void envelopesPerSecond(benchmark::State &state)
{
    installSettings();
    const json payload = sendPayload();
    const QString operation = QStringLiteral("chat/send.php");
    const QString mode = QStringLiteral("1");
    for (auto _ : state) {
        // The clock is read for each envelope, so that small cost is in the figure, along with
        // serialising and enciphering the payload.
        QByteArray body = envelopeBody(nowMillis(), operation, mode, payload);
        benchmark::DoNotOptimize(body);
    }
    // One envelope per iteration, which the library turns into items per second.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("envelopes");
}
BENCHMARK(envelopesPerSecond);

void socketRecordsDecodedPerSecond(benchmark::State &state)
{
    installSettings();
    // Enciphered once before the loop; only the way back is timed.
    const QString data = socketRecordData();
    for (auto _ : state) {
        QString plain = theDecoder(data);
        benchmark::DoNotOptimize(plain);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("records");
}
BENCHMARK(socketRecordsDecodedPerSecond);

// Records whose data is sent plain pass through the decoder too.
void plainRecordsPassedPerSecond(benchmark::State &state)
{
    installSettings();
    // The decoder gets readable JSON here, so the figure shows what its pass costs when there is
    // nothing to decipher.
    const QString data = QStringLiteral("{\"id\":\"a7k2m\",\"type\":\"TEXT\",\"data\":\"سلام\"}");
    for (auto _ : state) {
        QString plain = theDecoder(data);
        benchmark::DoNotOptimize(plain);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("records");
}
BENCHMARK(plainRecordsPassedPerSecond);

}  // namespace

BENCHMARK_MAIN();
