/*
 * Fills the screen-making hooks of the HomePanes and MenuScreens singletons with lambdas that
 * build a new, parentless screen on every call.
 */
#include "ui/widget_settings/widget_screens.h"

#include "ui/install_widget/install_widget_screen.h"
#include "ui/utils/core/navigation.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/widget_settings/widget_settings.h"

namespace lumeno {

void registerWidgetScreens()
{
    // One lambda serves both singletons; the id "new" stands where an existing widget's au would
    // go.
    const auto newWidget = [](bool dark) -> QWidget * { return new WidgetInfoScreen(QStringLiteral("new"), dark); };
    HomePanes &panes = HomePanes::instance();
    panes.newWidget = newWidget;
    panes.installWidget = [](const MWidget &widget, bool dark) -> QWidget * {
        return new InstallWidgetScreen(widget, dark);
    };
    MenuScreens &menu = MenuScreens::instance();
    menu.newWidget = newWidget;
    // Only the au is passed on, as the hub loads the record itself.
    menu.widgetSettings = [](const QString &widgetAu, bool dark, const QString &grade, const Operator &op) -> QWidget * {
        return new WidgetSettings(widgetAu, dark, grade, op);
    };
}

}  // namespace lumeno
