/*
 * Builds messages from JSON or from separate values, and writes them back to JSON. Both ways of
 * building end in readData, which derives file and fields from type and data. Those two are never
 * written out themselves, since data already carries their content, and they reflect type and data
 * as of the last readData call.
 */
#include "data/message.h"

namespace lumeno {

using namespace json;

// The parameters put visitor before time. Both are OptText, so swapped arguments would compile
// without a word.
Message::Message(QString id_, QString type_, QString data_, OptText reply_, OptText from_, OptText visitor_,
                 OptText time_, OptText department_)
    : id(std::move(id_)), type(std::move(type_)), data(std::move(data_)), reply(std::move(reply_)),
      from(std::move(from_)), time(std::move(time_)), visitor(std::move(visitor_)),
      department(std::move(department_))
{
    readData();
}

std::shared_ptr<Message> Message::fromJson(const Json &map)
{
    auto message = std::make_shared<Message>();
    message->id = reqString(map, "id");
    message->type = reqString(map, "type");
    message->data = reqString(map, "data");
    message->reply = optString(map, "reply");
    message->from = optString(map, "from");
    message->time = optString(map, "time");
    message->visitor = optString(map, "visitor");
    message->department = optString(map, "department");
    message->channel = optString(map, "channel");
    message->readData();
    return message;
}

namespace {

// Text that is not JSON, or is not an object, gives an empty file. A name or url that is not a
// text reads as empty, and a size that is not a number keeps its default.
MessageFile fileOf(const QString &data)
{
    MessageFile file;
    try {
        const Json j = parse(data);
        auto text = [&](const char *key) {
            return j.contains(key) && j[key].is_string() ? QString::fromStdString(j[key].get<std::string>())
                                                        : QString();
        };
        file.name = text("name");
        file.url = text("url");
        if (j.contains("size") && j["size"].is_number())
            file.size = j["size"].get<qint64>();
    } catch (const std::exception &) {
    }
    return file;
}

// A value that is not a text is shown as its JSON; an unreadable entry ends the list.
QList<MessageField> fieldsOf(const QString &data)
{
    // Declared outside the try, so entries gathered before a throw are still returned.
    QList<MessageField> fields;
    try {
        const Json list = parse(data);
        for (const auto &entry : list) {
            auto text = [&](const char *key) {
                // The key is checked first because operator[] on a const object must not be given
                // a missing key. For [{"name": "Age", "value": 30}, 5] the result is "Age" with
                // "30", then a field with both texts empty.
                if (!entry.is_object() || !entry.contains(key))
                    return QString();
                const auto &value = entry[key];
                return value.is_string() ? QString::fromStdString(value.get<std::string>())
                                         : QString::fromStdString(value.dump());
            };
            fields.push_back({text("name"), text("value")});
        }
    } catch (const std::exception &) {
    }
    return fields;
}

}  // namespace

void Message::readData()
{
    // Both members are assigned on every call, so a changed type leaves nothing stale behind. The
    // match is case-sensitive: "file" fills neither.
    file = type == QLatin1String("FILE") ? fileOf(data) : MessageFile();
    fields = type == QLatin1String("fields") ? fieldsOf(data) : QList<MessageField>();
}

Json Message::toJsonObject() const
{
    Json out = Json::object();
    out["id"] = str(id);
    out["type"] = str(type);
    out["data"] = str(data);
    out["reply"] = optStr(reply);
    out["from"] = optStr(from);
    out["time"] = optStr(time);
    out["visitor"] = optStr(visitor);
    // A message read back from a box has no channel: it goes out as null.
    out["channel"] = optStr(channel.value_or(std::nullopt));
    out["department"] = optStr(department);
    return out;
}

QString Message::toJson() const
{
    return dumpText(toJsonObject());
}

Message &Message::setReplyWhenEmpty()
{
    // Only an absent reply is replaced; an empty text that is present stays.
    if (!reply)
        reply = QStringLiteral("0");
    return *this;
}

Message &Message::setType()
{
    // Changes this record itself, so other holders see the new type at once.
    type = QStringLiteral("EDIT");
    return *this;
}

}  // namespace lumeno
