/*
 * Reads operators, their settings and their widget memberships from the server's JSON, and writes
 * the settings back in the same text-valued form. Di::fromJson nests Operator::fromJson, which
 * hands the settings text on to OperatorSettings::fromJson. The outer two demand their required
 * fields, while the settings reader falls back to defaults.
 */
#include "data/operator.h"

#include <limits>

namespace lumeno {

using namespace json;

namespace {

// Leaves `sound` untouched unless the value is a text holding a number that fits an int, so the
// caller's default survives: "12" gives 12, while a bare 12 or "3000000000" changes nothing.
void readSound(const Json &settings, std::string_view key, int &sound)
{
    const Json *value = member(settings, key);
    if (!value || !value->is_string())
        return;
    const std::optional<qint64> number = intFromText(std::string_view(value->get_ref<const std::string &>()));
    if (number && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max())
        sound = int(*number);
}

}  // namespace

OperatorSettings OperatorSettings::fromJson(const QString &text)
{
    OperatorSettings settings;
    Json object;
    try {
        object = parse(text);
    } catch (const ParseError &) {
    }
    // After a failed parse the object is still null, and valid JSON may be a list or a number; an
    // empty object lets the lookups below simply find nothing.
    if (!object.is_object())
        object = Json::object();
    readSound(object, "newMessageSound", settings.newMessageSound);
    readSound(object, "newMessageFromVisitorSound", settings.newMessageFromVisitorSound);
    readSound(object, "newMessageInConversation", settings.newMessageInConversation);
    settings.notifWaiting = flagUnlessFalse(object, "notifWaiting");
    settings.notifForMe = flagUnlessFalse(object, "notifForMe");
    if (const Json *tokens = member(object, "tokens"); tokens && tokens->is_array())
        settings.tokens = *tokens;
    return settings;
}

Json OperatorSettings::toJson() const
{
    Json out = Json::object();
    out["newMessageSound"] = intText(newMessageSound);
    out["newMessageFromVisitorSound"] = intText(newMessageFromVisitorSound);
    out["newMessageInConversation"] = intText(newMessageInConversation);
    out["notifWaiting"] = flagText(notifWaiting);
    out["notifForMe"] = flagText(notifForMe);
    out["tokens"] = tokens;
    return out;
}

Operator Operator::fromJson(const Json &map)
{
    Operator op;
    reqString(map, "id");
    op.au = reqString(map, "au");
    op.picture = optString(map, "picture").value_or(QStringLiteral("none"));
    op.name = optString(map, "name");
    op.mail = reqString(map, "mail");
    reqString(map, "pass");
    op.post = optString(map, "post");
    op.firstStep = reqString(map, "first-step");
    reqString(map, "connection-status");
    // The settings must be present as a text, but broken JSON inside it does not fail the
    // operator.
    op.settings = OperatorSettings::fromJson(reqString(map, "app-settings"));
    return op;
}

Operator &Operator::addNewFCMToken(const QString &token)
{
    // The field is public and may hold something other than a list; such a value is dropped here.
    // Duplicates are not checked, so adding a token twice stores it twice.
    if (!settings.tokens.is_array())
        settings.tokens = Json::array();
    settings.tokens.push_back(str(token));
    return *this;
}

QString Di::shownName() const
{
    if (!opObj)
        return opAu;
    // An absent name and an empty one are treated alike, and both give way to the mail.
    const QString name = opObj->name.value_or(QString());
    return name.isEmpty() ? opObj->mail : name;
}

QString Di::shownPost() const
{
    return opObj ? opObj->post.value_or(QString()) : QString();
}

Di Di::fromJson(const Json &map)
{
    Di di;
    reqString(map, "id");
    di.au = reqString(map, "au");
    di.grade = reqString(map, "grade");
    di.opAu = reqString(map, "op-au");
    if (const Json *op = member(map, "op-obj")) {
        requireObject(*op, "op-obj");
        di.opObj = within("op-obj", [&] { return Operator::fromJson(*op); });
    }
    return di;
}

}  // namespace lumeno
