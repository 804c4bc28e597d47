/*
 * Reads and writes the parts of a widget configuration: form fields, working hours, departments
 * and assignment rules. Each fromJson fills a fresh value and throws on a bad member, so the
 * caller never receives a half-read part. Each toJson produces the form that its fromJson reads,
 * which means that a key changed on one side must change on the other.
 */
#include "data/widget_parts.h"

#include <limits>

namespace lumeno {

using namespace json;

MField MField::fromJson(const Json &map)
{
    MField field;
    field.title = reqString(map, "title");
    field.as = reqString(map, "as");
    field.required = flag(map, "required");
    return field;
}

Json MField::toJson() const
{
    Json out = Json::object();
    out["title"] = str(title);
    out["as"] = str(as);
    out["required"] = flagText(required);
    return out;
}

WorkingHRange WorkingHRange::fromJson(const Json &list)
{
    if (!list.is_array())
        throw ParseError({}, "expected a list of integers");
    // Too few elements are an error, but extra ones are ignored: of 24 elements the first 22 are
    // read, and the last two are not even checked.
    if (list.size() < kSize)
        throw ParseError({}, "expected 22 integers, found " + std::to_string(list.size()));
    WorkingHRange range;
    for (std::size_t i = 0; i < kSize; ++i) {
        const Json &item = list[i];
        // Refuses fractions, texts and booleans; a number written as 1.0 also fails, since the
        // parser holds it as floating point.
        if (!item.is_number_integer())
            throw ParseError("[" + std::to_string(i) + "]", "expected an integer");
        // Unsigned values are compared as unsigned, because reading a huge one as qint64 would
        // wrap: 18446744073709551615 would become -1 and pass the signed test.
        const bool fits = item.is_number_unsigned()
                              ? item.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                              : item.get<qint64>() >= std::numeric_limits<int>::min()
                                    && item.get<qint64>() <= std::numeric_limits<int>::max();
        if (!fits)
            throw ParseError("[" + std::to_string(i) + "]", "the integer is too large");
        range.list[i] = item.get<int>();
    }
    return range;
}

Json WorkingHRange::toJson() const
{
    Json out = Json::array();
    for (int value : list)
        out.push_back(value);
    return out;
}

QString WorkingHRange::toMyString() const
{
    return dumpText(toJson());
}

Team Team::fromJson(const Json &map)
{
    Team team;
    team.code = reqString(map, "code");
    team.image = reqString(map, "image");
    team.title = reqString(map, "title");
    team.content = reqString(map, "content");
    // Kept as the JSON list it came as; its elements are not examined here, and toJson writes them
    // back unchanged.
    team.partners = reqList(map, "partners");
    return team;
}

Json Team::toJson() const
{
    Json out = Json::object();
    out["code"] = str(code);
    out["image"] = str(image);
    out["title"] = str(title);
    out["content"] = str(content);
    out["partners"] = partners;
    return out;
}

Team defaultDepartment()
{
    Team team;
    // A fixed code, so each default department made here carries the same one. partners stays the
    // empty list from the class.
    team.code = QStringLiteral("firstDefault");
    team.image = QStringLiteral("\U0001F469\u200D\U0001F4BB");  // woman, joiner, laptop
    team.title = QStringLiteral("گفتگوی آنلاین");
    team.content = QStringLiteral("هر سوالی دارید پاسخگو هستیم!");
    return team;
}

Asign Asign::fromJson(const Json &map)
{
    Asign rule;
    rule.code = reqString(map, "code");
    rule.tag = reqString(map, "tag");
    rule.value = reqString(map, "value");
    // Like the partners of a Team, the list is carried through as raw JSON. The text in code is
    // not checked against the known kinds of rule.
    rule.operators = reqList(map, "operators");
    return rule;
}

Json Asign::toJson() const
{
    Json out = Json::object();
    out["code"] = str(code);
    out["tag"] = str(tag);
    out["value"] = str(value);
    out["operators"] = operators;
    return out;
}

}  // namespace lumeno
