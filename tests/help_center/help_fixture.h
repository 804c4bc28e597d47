#pragma once

// What the help-centre tests share: the automation fixture (stand-in, fresh
// preferences per case, document helpers) and the sample help centre.

#include "automation/automation_fixture.h"

#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/help_center/help_center_settings_bloc.h"

#include <QVariant>

namespace helptest {

using namespace automationtest;

inline const char *kHelp = "help-center";
inline const QString kUpload = QStringLiteral("help-center/upload.php");
inline const QString kWidgetSave = QStringLiteral("wi/edit.php");
inline const QString kShopRead = QStringLiteral("help-center/jsons/wishop0001.json");

// The sample widget as the hub would hand it over.
inline MWidget shopWidget()
{
    auto widget = waitForResult(WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), kShop));
    return widget.value_or(MWidget{});
}

inline std::optional<QString> stamp(const QString &au)
{
    return OperatorRepository::instance().serverTime(botDataSetKey(au));
}

inline HelpElement block(const QString &code, const QString &type, const QString &data)
{
    return HelpElement{code, type, data};
}

inline HelpQustion article(const QString &code, const QString &title, QList<HelpElement> blocks = {})
{
    if (blocks.isEmpty())
        blocks = {block(code + QStringLiteral("-t"), QStringLiteral("title"), title)};
    return HelpQustion{code, title, blocks, std::nullopt};
}

inline HelpCat category(const QString &code, const QString &title, QList<HelpQustion> articles = {})
{
    return HelpCat{code, title, title + QStringLiteral(" about"), articles};
}

// The "config" objects of the widget saves received, in order.
inline QList<nlohmann::ordered_json> widgetSaves(AutomationFixture &f)
{
    QList<nlohmann::ordered_json> out;
    for (const auto &r : f.standIn().receivedInOrder())
        if (text(r.value("path", nlohmann::ordered_json())) == kWidgetSave && r.contains("payload"))
            out << nlohmann::ordered_json::parse(r["payload"]["config"].get<std::string>());
    return out;
}

inline QStringList codesOf(const nlohmann::ordered_json &list)
{
    QStringList out;
    for (const auto &c : list)
        out << text(c);
    return out;
}

}  // namespace helptest

#include "dialogs/alert_helpers.h"
#include "widget_info/settings_fixture.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/core/page_stack.h"

#include <QWidget>

namespace helptest {

using lumeno::test::Pending;
using lumeno::test::startTask;
using lumeno::test::StackWindow;

// The body of the open help dialog once it is there, or nullptr.
template <class T>
T *openDialog(int timeoutMs = 3000)
{
    T *found = nullptr;
    QTest::qWaitFor(
        [&] {
            CentredPanel *dialog = CentredPanel::current();
            found = dialog ? dialog->findChild<T *>() : nullptr;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// The page on top of the stack as this type, once it is there.
template <class T>
T *topPage(PageStack *stack, int timeoutMs = 3000)
{
    T *found = nullptr;
    QTest::qWaitFor([&] { return (found = qobject_cast<T *>(stack->top())) != nullptr; }, timeoutMs);
    return found;
}

}  // namespace helptest
