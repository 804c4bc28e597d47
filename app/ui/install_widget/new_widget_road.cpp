/*
 * Chains the widget editor and the install page on one page stack.
 */
#include "ui/install_widget/new_widget_road.h"

#include "ui/install_widget/install_widget_screen.h"
#include "ui/utils/core/page_stack.h"
#include "ui/widget_info/widget_info_screen.h"

#include <QPointer>

namespace lumeno {

QCoro::Task<std::optional<MWidget>> createWidgetThenInstall(PageStack *stack, bool dark)
{
    QPointer<PageStack> guard(stack);
    const std::optional<QVariant> result = co_await stack->push(new WidgetInfoScreen(QStringLiteral("new"), dark));
    // The stack may be destroyed during the wait, so the guard is tested before the stack is used
    // again; a result of another type counts as none.
    if (!guard || !result || !result->canConvert<MWidget>())
        co_return std::nullopt;
    MWidget created = result->value<MWidget>();
    stack->show(new InstallWidgetScreen(created, dark));
    co_return created;
}

}  // namespace lumeno
