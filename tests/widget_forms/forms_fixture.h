#pragma once

#include "widget_info/settings_fixture.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"

namespace lumeno::test {

// A sample widget as the server holds it now, read the way the hub reads it.
inline std::optional<MWidget> loadWidget(const QString &au)
{
    auto pending = startTask(WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), au));
    QTest::qWaitFor([&] { return pending->done; }, 5000);
    return pending->done ? *pending->value : std::nullopt;
}

// The one save the stand-in received, checked for whose au and which widget
// it carries; its configuration text, or empty when there was not exactly one.
inline QString onlySavedConfig(const SettingsFixture &fixture, const MWidget &widget)
{
    const auto saves = fixture.requestsTo(QStringLiteral("wi/edit.php"));
    if (saves.size() != 1u)
        return {};
    const auto &payload = saves[0]["payload"];
    // The signed-in operator's own au, the widget's as "wi", the record whole.
    if (str(payload["au"]) != kSara || str(payload["wi"]) != widget.au || str(payload["name"]) != widget.name ||
        str(payload["title"]) != widget.title || str(payload["content"]) != widget.content)
        return {};
    return str(payload["config"]);
}

// The configuration the stand-in holds for a widget, as JSON (the sample data
// keeps it as an object until a save stores a text).
inline nlohmann::json storedConfig(const SettingsFixture &fixture, const QString &au)
{
    const nlohmann::json config = fixture.storedWidget(au)["config"];
    return config.is_string() ? nlohmann::json::parse(config.get<std::string>()) : config;
}

// Equal JSON values; on a difference both are printed.
inline bool sameJson(const nlohmann::json &actual, const nlohmann::json &expected)
{
    if (actual == expected)
        return true;
    qWarning().noquote() << "actual:  " << QString::fromStdString(actual.dump());
    qWarning().noquote() << "expected:" << QString::fromStdString(expected.dump());
    return false;
}

}  // namespace lumeno::test
