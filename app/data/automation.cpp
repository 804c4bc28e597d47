/*
 * Reads and writes hooks, chat menu items and dialog flow nodes as JSON, and adds phrases to a
 * flow. Hooks and menu items pass their nested lists through Condition's reader and writer. A
 * dialog node keeps its phrases as raw JSON, from which toJson can derive a missing title.
 */
#include "data/automation.h"

namespace lumeno {

using namespace json;

namespace {

QList<Condition> readConditions(const Json &map, std::string_view key)
{
    return readObjects<Condition>(map, key, &Condition::fromJson);
}

// The texts of the first phrase joined by blanks; "" when there is no first
// phrase made of texts only.
QString firstPhrase(const Json &w)
{
    if (!w.is_array() || w.empty() || !w[0].is_array())
        return {};
    QStringList words;
    for (const Json &word : w[0]) {
        // One word that is no text voids the whole phrase: ["a", 1] gives "", not "a".
        if (!word.is_string())
            return {};
        words.append(toQString(word));
    }
    return words.join(QLatin1Char(' '));
}

const QString kLineBreakMarker = QStringLiteral("--fasele--");

}  // namespace

Condition Condition::fromJson(const Json &map)
{
    Condition condition;
    condition.c = reqString(map, "c");
    condition.t = reqString(map, "t");
    condition.hv = flag(map, "hv");
    condition.v = reqString(map, "v");
    return condition;
}

Json Condition::toJson() const
{
    Json out = Json::object();
    out["c"] = str(c);
    out["t"] = str(t);
    out["hv"] = flagText(hv);
    out["v"] = str(v);
    return out;
}

Hook jsonToHook(const Json &map)
{
    Hook hook;
    // Here "c" is a list of conditions, while inside each condition "c" is a text.
    hook.c = readConditions(map, "c");
    hook.t = reqString(map, "t");
    hook.m = reqString(map, "m");
    hook.o = flag(map, "o");
    return hook;
}

Json Hook::toJson() const
{
    Json out = Json::object();
    out["t"] = str(t);
    out["m"] = str(m);
    out["o"] = flagText(o);
    out["c"] = objectsOf(c);
    return out;
}

MenuChat jsonToMenuChat(const Json &map)
{
    MenuChat item;
    item.conditions = readConditions(map, "conditions");
    item.jobs = readConditions(map, "jobs");
    item.code = reqString(map, "code");
    item.title = reqString(map, "title");
    item.message = reqString(map, "message");
    item.itsGroup = flag(map, "itsGroup");
    return item;
}

Json MenuChat::toJson() const
{
    Json out = Json::object();
    out["code"] = str(code);
    out["title"] = str(title);
    out["itsGroup"] = flagText(itsGroup);
    out["message"] = str(message);
    out["jobs"] = objectsOf(jobs);
    out["conditions"] = objectsOf(conditions);
    return out;
}

Json menuChatListToJson(const QList<MenuChat> &list)
{
    return objectsOf(list);
}

MDialog MDialog::root()
{
    MDialog node;
    node.c = QStringLiteral("main");
    node.t = QStringLiteral("title");
    // Two levels deep even for a single text, since firstPhrase expects a list of phrases that are
    // lists themselves.
    node.w = Json::array({Json::array({str(QStringLiteral("بخش اصلی"))})});
    return node;
}

MDialog MDialog::fromJson(const Json &map)
{
    MDialog node;
    node.c = reqString(map, "c");
    node.t = optString(map, "t").value_or(QString());
    node.w = reqList(map, "w");
    node.r = reqString(map, "r").replace(kLineBreakMarker, QStringLiteral("\n"));
    node.df = reqString(map, "df");
    // Absent reads empty; present, it must be a text (null included).
    if (hasKey(map, "a")) {
        // Tells a null apart from an absent key, which leaves the field empty without an error.
        if (!member(map, "a"))
            throw ParseError("a", "expected a text, found null");
        node.a = reqString(map, "a");
    }
    return node;
}

Json MDialog::toJson() const
{
    Json out = Json::object();
    out["c"] = str(c);
    // Only the output gets the derived title, t itself stays empty: with w [["how", "much"],
    // ["price"]] it is "how much".
    out["t"] = str(t.isEmpty() ? firstPhrase(w) : t);
    out["w"] = w;
    out["r"] = str(r);
    out["a"] = str(a);
    out["df"] = str(df);
    return out;
}

QString dialogFlowToJson(const QList<MDialog> &list)
{
    return dumpText(objectsOf(list));
}

QList<MDialog> addDialogFlowModelWithCode(const QList<MDialog> &list, const QString &code,
                                          const QStringList &phrase)
{
    QList<MDialog> out = list;
    for (MDialog &node : out) {
        // The walk goes on after a match, so nodes sharing the code all get the phrase; with no
        // match the copy comes back unchanged.
        if (node.c != code)
            continue;
        // Whatever else w held is dropped, as push_back needs a list to extend.
        if (!node.w.is_array())
            node.w = Json::array();
        // Goes in last as one element, so a title derived from the first phrase changes only if w
        // had no elements before.
        node.w.push_back(textList(phrase));
    }
    return out;
}

}  // namespace lumeno
