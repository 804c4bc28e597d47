// Reading and writing the records of the largest replies: a visitors list
// of 1,000 conversations (read in one go, its list on several threads, and
// its heads from the text) and a widget configuration. Prints records per
// second; keep the figures of earlier runs to compare.
#include "data/json.h"
#include "data/json_shared.h"
#include "data/message.h"
#include "data/source/remote_call.h"
#include "data/visitor.h"
#include "data/widget_config.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>

using namespace lumeno;
using namespace lumeno::json;

namespace {

// Sizes the reply and the message list, and is also the number of records each iteration is
// credited with.
constexpr int kVisitors = 1000;

// A "conv/get.php" reply as the server sends it, with Persian texts.
std::string visitorsReply()
{
    Json data = Json::array();
    for (int i = 0; i < kVisitors; ++i) {
        const std::string n = std::to_string(i);
        Json v = Json::object();
        v["id"] = n;
        v["au"] = "v" + n + "ab93kd2m";
        v["widget-au"] = "w4q8zr61xk";
        // Every third name is empty and every second phone is null, so the reader meets missing
        // values in both forms along with filled ones.
        v["name"] = i % 3 ? "مریم رضایی " + n : "";
        v["phone"] = i % 2 ? Json("0912" + n) : Json(nullptr);
        v["mail"] = "visitor" + n + "@example.ir";
        v["descr"] = "مشتری / پیگیری سفارش";
        // Tags and active operators are arrays written inside strings. Their quotes are escaped in
        // the reply, so reading has escapes to undo.
        v["tags"] = "[\"vip\",\"پیگیری\"]";
        v["ip"] = "5.160.12." + std::to_string(i % 255);
        v["os"] = "Windows 10";
        v["browser"] = "Chrome 120";
        v["active-op"] = "[\"firstDefault:op5k2l9qzt\"]";
        v["last-message-ts"] = "2024-03-18 10:42:07";
        v["last-message"] = "v" + n + "&^:-spli-ter&^:-سلام، سفارش من کی می‌رسد؟ https://shop.example.ir/o/" + n;
        v["last-action"] = "2024-03-18 10:42:07";
        data.push_back(std::move(v));
    }
    Json reply = Json::object();
    reply["status_message"] = "Ok";
    reply["data"] = std::move(data);
    return dump(reply);
}

// Reads the fixture from a directory fixed at build time and strips the white space at its ends. A
// missing file aborts the whole run, since no figure would mean anything without it.
std::string widgetConfigText()
{
    QFile file(QStringLiteral(LUMENO_FIXTURES "/widget_config.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing widget_config.json");
    return file.readAll().trimmed().toStdString();
}

// The counter is multiplied by the iterations and divided by the elapsed time. With 1,000 records
// an iteration and 2 ms for each, it shows 500,000 a second. perIteration must therefore be the
// work of one pass, not of the whole run.
void countRecords(benchmark::State &state, int perIteration)
{
    state.counters["records_per_second"] =
        benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate);
}

// The reply parsed by `parse`, then its visitors read from the tree.
template <class Parse>
void readVisitorsReply(benchmark::State &state, Parse parse)
{
    // Built once, outside the timed loop, so making the reply is not measured.
    const std::string text = visitorsReply();
    for (auto _ : state) {
        // Tree and visitors both live for one iteration only, so the time includes freeing them as
        // well as building them.
        const Json reply = parse(std::string_view(text));
        QList<VisitorPtr> visitors;
        visitors.reserve(kVisitors);
        for (const Json &item : reply["data"])
            visitors.append(Visitor::fromJson(item));
        // Keeps the compiler from dropping a result nobody reads, and with it the work being
        // timed.
        benchmark::DoNotOptimize(visitors);
    }
    countRecords(state, kVisitors);
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}

void BM_VisitorsReplyRead(benchmark::State &state)
{
    readVisitorsReply(state, [](std::string_view text) { return parse(text); });
}
BENCHMARK(BM_VisitorsReplyRead);

// As the client reads it: its long list parsed on the machine's threads.
void BM_VisitorsReplyReadShared(benchmark::State &state)
{
    readVisitorsReply(state, [](std::string_view text) { return parseShared(text); });
}
// Rates use wall-clock time here. By default the library counts the CPU time of the main thread,
// which would leave out what the other threads do and make the shared parse look faster than it
// is.
BENCHMARK(BM_VisitorsReplyReadShared)->UseRealTime();

// The same reply as the session load reads its heads: from the text, without its tree.
void BM_VisitorHeadsFromText(benchmark::State &state)
{
    const std::string text = visitorsReply();
    // A finished reply with status 200 and no error, made once so that the loop times only the
    // reading of its body.
    const net::HttpReplyData reply{200, QNetworkReply::NoError, {}, QStringLiteral("application/json"),
                                   QByteArray::fromStdString(text)};
    // The reader for an element that comes as a tree; it checks for an object before reading the
    // visitor. The call below is also given a reader for the flat members that Visitor::flatKeys()
    // names.
    const auto readHead = [](const Json &element) {
        requireObject(element, {});
        return Visitor::fromJson(element);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(remote::recordsFromText<VisitorPtr>(
            reply, Visitor::flatKeys(), [](FlatMembers &flat) { return Visitor::fromFlat(flat); }, readHead));
    }
    countRecords(state, kVisitors);
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}
BENCHMARK(BM_VisitorHeadsFromText)->UseRealTime();

void BM_VisitorsReplyWrite(benchmark::State &state)
{
    // The view borrows a temporary string that lives until this statement ends, long enough for
    // the parse. Keeping the view in a variable of its own would leave it dangling.
    const Json reply = parse(std::string_view(visitorsReply()));
    for (auto _ : state) {
        // A new string is made in each pass, so its allocation and release are part of the cost of
        // writing.
        std::string text = dump(reply);
        benchmark::DoNotOptimize(text);
    }
    countRecords(state, kVisitors);
}
BENCHMARK(BM_VisitorsReplyWrite);

// The message text that goes, ciphered, onto the socket.
void BM_MessagesWrite(benchmark::State &state)
{
    // The messages are prepared before timing, each with its own visitor and channel: number 7
    // gets "v7ab93kd2m-w4q8zr61xk". One iteration turns all of them into JSON, hence kVisitors as
    // the count.
    QList<MessagePtr> messages;
    for (int i = 0; i < kVisitors; ++i) {
        auto m = std::make_shared<Message>(QString::number(i), QStringLiteral("TEXT"),
                                           QStringLiteral("سلام، چطور می‌توانم کمک کنم؟ https://example.ir/help"),
                                           std::nullopt, QStringLiteral("op5k2l9qzt"),
                                           QStringLiteral("v%1ab93kd2m").arg(i), QStringLiteral("2024-03-18 10:43:10"),
                                           QStringLiteral("firstDefault"));
        m->channel = OptText(QStringLiteral("v%1ab93kd2m-w4q8zr61xk").arg(i));
        messages.append(m);
    }
    for (auto _ : state) {
        for (const MessagePtr &m : messages)
            benchmark::DoNotOptimize(m->toJson());
    }
    countRecords(state, kVisitors);
}
BENCHMARK(BM_MessagesWrite);

void BM_WidgetConfigRead(benchmark::State &state)
{
    const std::string text = widgetConfigText();
    for (auto _ : state)
        benchmark::DoNotOptimize(WiConfig::validateFromString(std::string_view(text)));
    // One configuration is one record, so this rate is whole configurations a second and not
    // comparable with the visitor rates.
    countRecords(state, 1);
}
BENCHMARK(BM_WidgetConfigRead);

void BM_WidgetConfigWrite(benchmark::State &state)
{
    // Read once up front, so a configuration that fails to validate shows here and not in the
    // timed writing.
    WiConfig config = WiConfig::validateFromString(std::string_view(widgetConfigText()));
    for (auto _ : state)
        benchmark::DoNotOptimize(config.toString());
    countRecords(state, 1);
}
BENCHMARK(BM_WidgetConfigWrite);

}  // namespace

// Supplies main(), which runs the benchmarks that the BENCHMARK lines registered during static
// initialisation.
BENCHMARK_MAIN();
