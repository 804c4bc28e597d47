// Every record's JSON reader on one value, on its "data" and on each element
// of a list there. A record that was read is written and read again: what the
// console writes it must be able to read. The parse that reads a long list
// on several threads, taken in this build for lists of any length, must read
// what the plain parse reads.
#include "data/analytics.h"
#include "data/automation.h"
#include "data/help_center.h"
#include "data/invoice.h"
#include "data/json.h"
#include "data/json_shared.h"
#include "data/message.h"
#include "data/message_stream.h"
#include "data/operator.h"
#include "data/quick_reply.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "data/widget_config.h"
#include "data/widget_parts.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <stdexcept>

using namespace lumeno;
using json::Json;

namespace {

// Reads; on success hands the record's written form to the second reader,
// which must accept it.
template <class Read, class Write, class ReadBack>
std::function<void(const Json &)> roundTrip(Read read, Write write, ReadBack readBack)
{
    return [read, write, readBack](const Json &value) {
        Json written;
        try {
            written = write(read(value));
        } catch (const std::exception &) {
            return;  // refused input: the caller reports it
        }
        (void)readBack(written);  // throws out of the fuzzer when the written form is refused
    };
}

template <class Read, class Write>
std::function<void(const Json &)> roundTrip(Read read, Write write)
{
    return roundTrip(read, write, read);
}

template <class Read>
std::function<void(const Json &)> readOnly(Read read)
{
    return [read](const Json &value) {
        try {
            (void)read(value);
        } catch (const std::exception &) {
        }
    };
}

const std::vector<std::function<void(const Json &)>> &readers()
{
    static const std::vector<std::function<void(const Json &)>> all{
        roundTrip(OpAnalyticsModel::fromJson, [](const OpAnalyticsModel &r) { return r.toJson(); }),
        roundTrip(WidgetAnalyticsModel::fromJson, [](const WidgetAnalyticsModel &r) { return r.toJson(); }),
        roundTrip(Condition::fromJson, [](const Condition &r) { return r.toJson(); }),
        roundTrip(jsonToHook, [](const Hook &r) { return r.toJson(); }),
        roundTrip(jsonToMenuChat, [](const MenuChat &r) { return r.toJson(); }),
        roundTrip(MDialog::fromJson, [](const MDialog &r) { return r.toJson(); }),
        roundTrip(HelpElement::fromJson, [](const HelpElement &r) { return r.toJson(); }),
        roundTrip(jsonToHelpQuestion, [](const HelpQustion &r) { return r.toJson(); }),
        roundTrip(jsonToHelpCat, [](const HelpCat &r) { return r.toJson(); }),
        // The server sends an invoice's data as a text; the console writes it as an object.
        roundTrip(Invoice::fromJson, [](const Invoice &r) { return r.toJson(); }, Invoice::fromJson2),
        roundTrip(Invoice::fromJson2, [](const Invoice &r) { return r.toJson(); }),
        readOnly(createInvoiceFromData),
        roundTrip(Message::fromJson, [](const std::shared_ptr<Message> &r) { return r->toJsonObject(); }),
        readOnly(MStream::fromJson2),
        readOnly(Operator::fromJson),
        readOnly(Di::fromJson),
        roundTrip(QuickReply::fromJson, [](const std::shared_ptr<QuickReply> &r) { return r->toJsonObject(); }),
        readOnly(Visit::fromJson),
        readOnly(Visitor::fromJson),
        readOnly(Visitor::fromJsonWithVisits),
        readOnly(MWidget::fromJson),
        roundTrip(MField::fromJson, [](const MField &r) { return r.toJson(); }),
        roundTrip(WorkingHRange::fromJson, [](const WorkingHRange &r) { return r.toJson(); }),
        roundTrip(Team::fromJson, [](const Team &r) { return r.toJson(); }),
        roundTrip(Asign::fromJson, [](const Asign &r) { return r.toJson(); }),
        // The configuration travels as a JSON text inside its widget.
        roundTrip([](const Json &v) { return WiConfig::validateFromString(json::dump(v)); },
                  [](WiConfig c) { return c.toJson(); }),
        roundTrip([](const Json &v) { return OperatorSettings::fromJson(json::dumpText(v)); },
                  [](const OperatorSettings &s) { return s.toJson(); }),
    };
    return all;
}

void readAll(const Json &value)
{
    for (const auto &read : readers())
        read(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    if (!json::nestsDeeperThan(text, json::kMaxParseDepth)) {
        const Json plain = Json::parse(text.begin(), text.end(), nullptr, false);
        const Json shared = json::parseShared(text, 3);
        if (plain.is_discarded() != shared.is_discarded() || (!plain.is_discarded() && plain.dump() != shared.dump()))
            std::abort();
    }
    Json value;
    try {
        value = json::parse(text);
    } catch (const json::ParseError &) {
        return 0;
    }
    readAll(value);
    if (value.is_object()) {
        if (const Json *data = json::member(value, "data")) {
            readAll(*data);
            if (data->is_array()) {
                for (const Json &item : *data)
                    readAll(item);
            }
        }
    }
    return 0;
}
