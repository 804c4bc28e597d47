/*
 * Converts a canned answer between its record and JSON. Reading asks for all three fields, and
 * toJson serialises what toJsonObject builds, so a key added there reaches both forms and needs a
 * matching read in fromJson.
 */
#include "data/quick_reply.h"

namespace lumeno {

using namespace json;

QuickReply::QuickReply(QString id_, QString title_, QString content_)
    : id(std::move(id_)), title(std::move(title_)), content(std::move(content_))
{
}

std::shared_ptr<QuickReply> QuickReply::fromJson(const Json &map)
{
    auto reply = std::make_shared<QuickReply>();
    reply->id = reqString(map, "id");
    reply->title = reqString(map, "title");
    reply->content = reqString(map, "content");
    return reply;
}

Json QuickReply::toJsonObject() const
{
    Json out = Json::object();
    out["id"] = str(id);
    out["title"] = str(title);
    out["content"] = str(content);
    return out;
}

QString QuickReply::toJson() const
{
    return dumpText(toJsonObject());
}

}  // namespace lumeno
