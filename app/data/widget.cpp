/*
 * Reads one chat widget from a JSON object; its configuration arrives as a JSON text inside that
 * object and goes through a second parse.
 */
#include "data/widget.h"

namespace lumeno {

using namespace json;

MWidget MWidget::fromJson(const Json &map)
{
    MWidget widget;
    reqString(map, "id");
    widget.au = reqString(map, "au");
    widget.name = reqString(map, "name");
    widget.title = reqString(map, "title");
    widget.content = reqString(map, "content");
    const Json *config = member(map, "config");
    if (!config)
        throw ParseError("config", "expected a JSON text of an object, found nothing");
    if (!config->is_string())
        throw ParseError("config", "expected a JSON text of an object");
    // A bad setting fails the whole widget: nothing here catches the error or falls back to a
    // default configuration.
    widget.config = within("config", [&] {
        return WiConfig::validateFromString(std::string_view(config->get_ref<const std::string &>()));
    });
    return widget;
}

}  // namespace lumeno
