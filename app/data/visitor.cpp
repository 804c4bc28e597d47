#include "data/visitor.h"

namespace lumeno {

using namespace json;

namespace {

std::optional<QString> nonEmptyText(const Json &map, std::string_view key)
{
    std::optional<QString> text = optString(map, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

Visit Visit::fromJson(const Json &map)
{
    reqString(map, "id");
    return Visit{reqString(map, "page"), reqString(map, "time")};
}

Visitor::Visitor(QString id_, QString au_, QString widgetAu_, std::optional<QString> name_,
                 std::optional<QString> phone_, std::optional<QString> mail_, QString descr_, QString tags_,
                 QString ip_, QString os_, QString browser_, QString activeOp_,
                 std::optional<QString> lastMessageTs_, std::optional<QString> lastMessage_, QString lastAction_,
                 bool isTyping_, QString isTypingVal_)
    : id(std::move(id_)), au(std::move(au_)), widgetAu(std::move(widgetAu_)), name(std::move(name_)),
      phone(std::move(phone_)), mail(std::move(mail_)), descr(std::move(descr_)), tags(std::move(tags_)),
      ip(std::move(ip_)), os(std::move(os_)), browser(std::move(browser_)), activeOp(std::move(activeOp_)),
      lastMessageTs(std::move(lastMessageTs_)), lastMessage(std::move(lastMessage_)),
      lastAction(std::move(lastAction_)), isTyping(isTyping_), isTypingVal(std::move(isTypingVal_))
{
}

std::shared_ptr<Visitor> Visitor::fromJson(const Json &map)
{
    auto visitor = std::make_shared<Visitor>();
    visitor->id = reqString(map, "id");
    visitor->au = reqString(map, "au");
    visitor->widgetAu = reqString(map, "widget-au");
    visitor->name = nonEmptyText(map, "name");
    visitor->phone = nonEmptyText(map, "phone");
    visitor->mail = nonEmptyText(map, "mail");
    visitor->descr = reqString(map, "descr");
    visitor->tags = reqString(map, "tags");
    visitor->ip = reqString(map, "ip");
    visitor->os = reqString(map, "os");
    visitor->browser = reqString(map, "browser");
    visitor->activeOp = reqString(map, "active-op");
    visitor->lastMessageTs = optString(map, "last-message-ts");
    visitor->lastMessage = optString(map, "last-message");
    visitor->lastAction = reqString(map, "last-action");
    return visitor;
}

std::shared_ptr<Visitor> Visitor::fromJsonWithVisits(const Json &map)
{
    auto visitor = fromJson(map);
    const Json &list = reqList(map, "visits");
    QList<Visit> visits;
    visits.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_null())
            visits.append(within(indexKey("visits", i), [&] { return Visit::fromJson(list[i]); }));
    }
    visitor->visits = std::move(visits);
    return visitor;
}

}  // namespace lumeno
