/*
 * Converts a help centre between JSON and nested structs: categories hold questions, which hold
 * elements. Reading descends by passing the reader of the inner type to readObjects, and writing
 * mirrors it through objectsOf. Reader and writer of a type must use the same keys, or a value is
 * lost on the way through.
 */
#include "data/help_center.h"

namespace lumeno {

using namespace json;

// The type is not checked against the known kinds: an unknown one is kept and goes back out
// unchanged.
HelpElement HelpElement::fromJson(const Json &map)
{
    HelpElement element;
    element.code = reqString(map, "code");
    element.type = reqString(map, "type");
    element.data = reqString(map, "data");
    return element;
}

Json HelpElement::toJson() const
{
    Json out = Json::object();
    out["code"] = str(code);
    out["type"] = str(type);
    out["data"] = str(data);
    return out;
}

// Leaves widgetAu unset, so a question taken through JSON and back loses it.
HelpQustion jsonToHelpQuestion(const Json &map)
{
    HelpQustion question;
    question.elements = readObjects<HelpElement>(map, "elements", &HelpElement::fromJson);
    question.code = reqString(map, "code");
    question.title = reqString(map, "title");
    return question;
}

Json HelpQustion::toJson() const
{
    Json out = Json::object();
    out["code"] = str(code);
    out["title"] = str(title);
    out["elements"] = objectsOf(elements);
    return out;
}

HelpCat jsonToHelpCat(const Json &map)
{
    HelpCat category;
    category.questions = readObjects<HelpQustion>(map, "questions", &jsonToHelpQuestion);
    category.code = reqString(map, "code");
    category.title = reqString(map, "title");
    category.content = reqString(map, "content");
    return category;
}

Json HelpCat::toJson() const
{
    Json out = Json::object();
    out["code"] = str(code);
    out["title"] = str(title);
    out["content"] = str(content);
    out["questions"] = objectsOf(questions);
    return out;
}

}  // namespace lumeno
