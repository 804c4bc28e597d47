#pragma once

#include "widget_info/settings_fixture.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"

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

// The shop's hub, Sara its creator, loaded on a stack.
struct HubOnStack {
    StackWindow window;
    WidgetSettings *hub = nullptr;

    HubOnStack()
    {
        Operator me;
        me.au = kSara;
        hub = new WidgetSettings(kShopWidget, false, QStringLiteral("creator"), me);
        window.stack()->show(hub);
        QTest::qWaitFor([&] { return std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()); }, 5000);
    }
    const WiConfig &config() const { return hub->bloc()->widget()->config; }
    // The page a row opens, once it is on top; nullptr when it does not come.
    template <class Page>
    Page *open(const QString &row)
    {
        QWidget *button = hub->row(row);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        Page *page = nullptr;
        QTest::qWaitFor([&] { return (page = qobject_cast<Page *>(window.stack()->top())) != nullptr; }, 5000);
        return page;
    }
    bool back()
    {
        window.stack()->pop();
        return QTest::qWaitFor([&] { return window.stack()->top() == hub; }, 5000);
    }
};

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
