/*
 * Turns a socket record's JSON into an MStream and its payload back into text for sending. Both
 * factories run through readRecord and differ only in how they obtain the payload, which setData
 * then makes a message, a visitor or leaves as it came. A record without a type is refused with
 * ParseError, while a payload that cannot be decoded is kept raw.
 */
#include "data/message_stream.h"

namespace lumeno {

using namespace json;

namespace {

// What a presence record's text holds; null unless it is a JSON object.
Json presenceOf(const StreamData &data)
{
    const Json *raw = std::get_if<Json>(&data);
    if (!raw || !raw->is_string())
        return nullptr;
    try {
        Json value = parse(std::string_view(raw->get_ref<const std::string &>()));
        return value.is_object() ? std::move(value) : Json(nullptr);
    } catch (const ParseError &) {
        return nullptr;
    }
}

// The payload is a callable so that it runs only once a type is found; a record without one throws
// before any deciphering.
MStream readRecord(const Json &map, const std::function<Json()> &payload)
{
    MStream record;
    record.time = textForm(member(map, "time"));
    record.type = optString(map, "type");
    if (!record.type)
        throw ParseError("type", "expected a text, found nothing");
    record.data = MStream::setData(*record.type, payload());
    if (*record.type == QLatin1String("online"))
        record.presence = presenceOf(record.data);
    const QString receivers = reqString(map, "receivers");
    record.receivers = within("receivers", [&] { return MStream::setReceivers(receivers); });
    record.from = reqString(map, "from");
    return record;
}

}  // namespace

MStream MStream::fromJson(const Json &map, const TextCipher &decoder)
{
    return readRecord(map, [&] { return str(decoder(reqString(map, "data"))); });
}

MStream MStream::fromJson2(const Json &map)
{
    return readRecord(map, [&] {
        const Json *value = member(map, "data");
        return value ? *value : Json(nullptr);
    });
}

Json MStream::setReceivers(const QString &text)
{
    Json list = parse(text);
    if (!list.is_array())
        throw ParseError({}, "expected a JSON list");
    return list;
}

StreamData MStream::setData(const QString &type, const Json &value)
{
    const bool message = type == QLatin1String("message");
    if (!value.is_string() || !(message || type == QLatin1String("visitor_changed")))
        return value;
    try {
        const Json decoded = parse(std::string_view(value.get_ref<const std::string &>()));
        if (message)
            return Message::fromJson(decoded);
        return Visitor::fromJson(decoded);
    } catch (const ParseError &) {
        // A "message" record can therefore hold raw JSON, so callers must test message() for null
        // instead of relying on the type.
        return value;
    }
}

QString MStream::getDataJson(const TextCipher &encoder) const
{
    if (type == QLatin1String("message")) {
        // The second test covers a null pointer held in the variant; it ends as an empty text, as
        // a visitor does.
        if (const MessagePtr *m = message(); m && *m)
            return encoder((*m)->toJson());
    }
    if (const Json *value = raw())
        return textForm(*value);
    return {};
}

}  // namespace lumeno
