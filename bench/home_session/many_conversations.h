#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <string>

namespace lumeno::test {

// The stand-in's conversation list of a busy account: `count` visitors of the
// two sample widgets, all on the sample operator. A later `day` gives each
// conversation a newer last message, as a night of visitors would.
inline nlohmann::json manyConversations(int count, int day = 0)
{
    const std::string time = QStringLiteral("2026-01-%1 10:00:00").arg(1 + day % 28, 2, 10, QLatin1Char('0')).toStdString();
    const std::string hello = day ? "hello again " + std::to_string(day) : "hello";
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string au = QStringLiteral("vb%1").arg(i, 8, 10, QLatin1Char('0')).toStdString();
        list.push_back(nlohmann::json{{"id", std::to_string(1000 + i)}, {"au", au},
                                      {"widget-au", i % 2 ? "wiblog0002" : "wishop0001"},
                                      {"name", "Visitor " + std::to_string(i)}, {"phone", ""}, {"mail", ""},
                                      {"descr", ""}, {"tags", "[]"}, {"ip", "10.1.2.3"}, {"os", "Linux"},
                                      {"browser", "Firefox"}, {"active-op", "[\"firstDefault:opsara0001\"]"},
                                      {"last-message-ts", time},
                                      {"last-message", au + "&^:-spli-ter&^:-" + hello},
                                      {"last-action", time}, {"visits", nlohmann::json::array()},
                                      {"rates", nlohmann::json::object()}});
    }
    return list;
}

}  // namespace lumeno::test
