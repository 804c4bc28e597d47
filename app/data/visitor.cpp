/*
 * Builds Visitor records from JSON by two routes. fromJson reads a parsed tree through checked
 * lookups, while fromFlat takes members already picked out in the order of flatKeys and decodes
 * them with fewer allocations. Where fromFlat cannot judge a member it returns null, and fromJson
 * is then the route that names the fault. Both pass their repeating texts through one cache per
 * thread, so equal short texts share storage. fromJsonWithVisits adds the page visits on top of
 * fromJson.
 */
#include "data/visitor.h"

#include "data/box/box_utf8.h"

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
        // The limit counts UTF-8 bytes, not characters: a text of 64 bytes is still cached, one of
        // 65 gets a string of its own.
        if (utf8.size() > kLongest)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (const auto it = m_texts.find(utf8); it != m_texts.end())
            return it->second;
        // At 1024 entries the whole map is dropped and fills up again from what comes next.
        // Strings already handed out stay valid, since QString shares its data by reference count.
        if (m_texts.size() >= kMostTexts)
            m_texts.clear();
        QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // The key must own its bytes, because the view points into the caller's buffer; the stored
        // QString shares its data with the one returned.
        m_texts.emplace(std::string(utf8), text);
        return text;
    }

private:
    static constexpr std::size_t kLongest = 64;
    static constexpr std::size_t kMostTexts = 1024;
    // Together with std::equal_to<> this lets find take the string_view as it is, without building
    // a std::string per lookup. It relies on the standard giving a string and a view of the same
    // text equal hashes.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

// One per thread, so no lock is needed; its strings may still move to other threads, as QString
// counts references atomically.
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
    // Members are read in sequence, so with several bad ones the first in this order is reported.
    // isTyping, isTypingVal, pageInfo, visits and unread keep their defaults.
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
    // Unlike name, phone and mail, an empty last message is not turned into none; fromFlat keeps
    // the same distinction.
    visitor->lastMessage = optString(map, "last-message");
    visitor->lastAction = sharedText(map, "last-action");
    return visitor;
}

namespace {

// These values index the flat members, so their order must match flatKeys: kLastMessage is 13, and
// "last-message" stands at index 13 there. kFlatKeys comes last and so equals the count, 15. A new
// key needs the same place in both lists and an entry in one of the kind checks of fromFlat.
enum FlatKey {
    kId, kAu, kWidgetAu, kName, kPhone, kMail, kDescr, kTags, kIp, kOs, kBrowser, kActiveOp, kLastMessageTs,
    kLastMessage, kLastAction, kFlatKeys
};

QString textOf(const json::FlatMember &m)
{
    return QString::fromUtf8(m.text.data(), qsizetype(m.text.size()));
}

}  // namespace

const std::vector<std::string_view> &Visitor::flatKeys()
{
    static const std::vector<std::string_view> keys{"id",      "au",         "widget-au",       "name",
                                                    "phone",   "mail",       "descr",           "tags",
                                                    "ip",      "os",         "browser",         "active-op",
                                                    "last-message-ts", "last-message", "last-action"};
    return keys;
}

std::shared_ptr<Visitor> Visitor::fromFlat(json::FlatMembers &flat)
{
    using json::FlatMember;
    // The size is checked first because the code below indexes members by the enum values without
    // further bounds checks.
    if (!flat.isObject || flat.members.size() != kFlatKeys)
        return nullptr;
    const auto &m = flat.members;
    for (int required : {kId, kAu, kWidgetAu, kDescr, kTags, kIp, kOs, kBrowser, kActiveOp, kLastAction}) {
        if (m[std::size_t(required)].kind != FlatMember::Text)
            return nullptr;
    }
    for (int optional : {kName, kPhone, kMail, kLastMessageTs, kLastMessage}) {
        if (m[std::size_t(optional)].kind == FlatMember::Other)
            return nullptr;
    }
    const auto shared = [&](int key) { return t_texts.of(m[std::size_t(key)].text); };
    // A visitor's own texts share one allocation, as those of a stored one
    // do: up to five allocations fewer a visitor. A text that does not decode
    // strictly is read as before, on its own.
    BoxTextBlock block;
    // The block is given the address of the field itself, so the visitor must exist before the
    // first call and stay in place until block.finish().
    const auto own = [&](int key, QString *into) {
        const std::string &text = m[std::size_t(key)].text;
        if (!block.add(QByteArrayView(text.data(), qsizetype(text.size())), into, nullptr))
            *into = textOf(m[std::size_t(key)]);
    };
    auto visitor = std::make_shared<Visitor>();
    own(kId, &visitor->id);
    own(kAu, &visitor->au);
    // An optional text is made present first; the block then fills it in.
    const auto ownOptional = [&](int key, OptText Visitor::*field) {
        OptText &text = (*visitor).*field;
        text = QString();
        own(key, &*text);
    };
    // An empty text is passed over, so that a name of "" leaves none, just as nonEmptyText does
    // for fromJson.
    for (auto [key, field] : {std::pair{kName, &Visitor::name}, std::pair{kPhone, &Visitor::phone},
                              std::pair{kMail, &Visitor::mail}}) {
        const FlatMember &f = m[std::size_t(key)];
        if (f.kind == FlatMember::Text && !f.text.empty())
            ownOptional(key, field);
    }
    if (m[kLastMessage].kind == FlatMember::Text)
        ownOptional(kLastMessage, &Visitor::lastMessage);
    block.finish();
    visitor->widgetAu = shared(kWidgetAu);
    visitor->descr = shared(kDescr);
    visitor->tags = shared(kTags);
    visitor->ip = shared(kIp);
    visitor->os = shared(kOs);
    visitor->browser = shared(kBrowser);
    visitor->activeOp = shared(kActiveOp);
    if (m[kLastMessageTs].kind == FlatMember::Text)
        visitor->lastMessageTs = shared(kLastMessageTs);
    visitor->lastAction = shared(kLastAction);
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
    // Set even when the list is empty, which keeps "read, but no visits" apart from unset.
    visitor->visits = std::move(visits);
    return visitor;
}

}  // namespace lumeno
