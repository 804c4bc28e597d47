#include "data/visitor.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace lumeno {

using namespace json;

namespace {

// The conversation heads of one account repeat most of their texts (the
// widget, the browser, the ownership, the times; not the names and
// addresses, which would only fill the cache): each thread keeps one
// string per short text, as the box reader does, so that ten thousand heads
// do not hold ten thousand copies.
class TextCache {
public:
    QString of(std::string_view utf8)
    {
        if (utf8.size() > kLongest)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (const auto it = m_texts.find(utf8); it != m_texts.end())
            return it->second;
        if (m_texts.size() >= kMostTexts)
            m_texts.clear();
        QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        m_texts.emplace(std::string(utf8), text);
        return text;
    }

private:
    static constexpr std::size_t kLongest = 64;
    static constexpr std::size_t kMostTexts = 1024;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

thread_local TextCache t_texts;

// As reqString and optString; anything but a text takes their road and error.
QString sharedText(const Json &map, std::string_view key)
{
    const Json *value = member(map, key);
    if (!value || !value->is_string())
        return reqString(map, key);
    return t_texts.of(value->get_ref<const std::string &>());
}

std::optional<QString> sharedOptText(const Json &map, std::string_view key)
{
    const Json *value = member(map, key);
    if (!value || !value->is_string())
        return optString(map, key);
    return t_texts.of(value->get_ref<const std::string &>());
}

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
    visitor->widgetAu = sharedText(map, "widget-au");
    visitor->name = nonEmptyText(map, "name");
    visitor->phone = nonEmptyText(map, "phone");
    visitor->mail = nonEmptyText(map, "mail");
    visitor->descr = sharedText(map, "descr");
    visitor->tags = sharedText(map, "tags");
    visitor->ip = sharedText(map, "ip");
    visitor->os = sharedText(map, "os");
    visitor->browser = sharedText(map, "browser");
    visitor->activeOp = sharedText(map, "active-op");
    visitor->lastMessageTs = sharedOptText(map, "last-message-ts");
    visitor->lastMessage = optString(map, "last-message");
    visitor->lastAction = sharedText(map, "last-action");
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
