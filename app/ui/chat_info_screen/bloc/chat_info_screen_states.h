#pragma once

#include "data/visitor.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct ChatInfoScreenInitial {};

// What did not reach the server, for the one alert the panel shows.
enum class ChatInfoScreenFailure {
    None,
    Tags,  // the tags shown are again those the server holds
    Data,  // the typed details stay in their inputs
};

struct ChatInfoScreenLoad {
    VisitorPtr visitor;
    std::optional<QMap<QString, QString>> ipInfo;  // country, regionName, city, ...
    std::optional<QList<Visit>> visits;            // as the server listed them
    std::optional<QString> rating;
    ChatInfoScreenFailure failure = ChatInfoScreenFailure::None;
};

using ChatInfoScreenState = std::variant<ChatInfoScreenInitial, ChatInfoScreenLoad>;

}  // namespace lumeno
