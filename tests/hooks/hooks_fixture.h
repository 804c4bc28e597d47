#pragma once

// What the hooks and bot tests share besides the automation fixture: the
// hooks uploads as the service received them and the widgets as it keeps
// them.

#include "automation/automation_fixture.h"

#include "widget_info/settings_fixture.h"

namespace hookstest {

using namespace automationtest;

inline const QString kHooksUpload = QStringLiteral("php/hooks/upload.php");

// A hooks upload as it arrived: its content type and raw body.
struct PlainUpload {
    QString type;
    QString body;
};

inline QList<PlainUpload> hooksUploads(const test::StandIn &standIn)
{
    QList<PlainUpload> out;
    for (const auto &r : standIn.receivedInOrder())
        if (r.value("kind", "") == "plain" && text(r.value("path", nlohmann::ordered_json())) == kHooksUpload)
            out.append({text(r.value("type", nlohmann::ordered_json(""))), text(r.value("body", nlohmann::ordered_json("")))});
    return out;
}

// The configuration the service keeps for a widget, parsed.
inline nlohmann::json storedConfig(const test::StandIn &standIn, const QString &au)
{
    for (const auto &w : standIn.state().value("widgets", nlohmann::json::array()))
        if (w.value("au", "") == au.toStdString()) {
            const auto &config = w["config"];
            return config.is_string() ? nlohmann::json::parse(config.get<std::string>()) : config;
        }
    return nullptr;
}

using lumeno::test::StackWindow;

// The widget as the service keeps it, read the way the hub reads it.
inline std::optional<MWidget> fetchWidget(const QString &au)
{
    std::optional<MWidget> out;
    bool done = false;
    [](QString au, std::optional<MWidget> &out, bool &done) -> QCoro::Task<> {
        try {
            QCoro::Task<std::optional<MWidget>> get =
                WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), au);
            out = co_await std::move(get);
        } catch (const std::exception &) {
        }
        done = true;
    }(au, out, done);
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return out;
}

}  // namespace hookstest
