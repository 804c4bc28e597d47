#pragma once

#include "data/widget.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace lumeno {

class PageStack;

// The home screen's road to a new widget: the editor for "new" and, once it
// created one, the install screen for it, not waited for. Answers the created
// widget (the caller reloads its data then), or none when the editor was left.
QCoro::Task<std::optional<MWidget>> createWidgetThenInstall(PageStack *stack, bool dark);

}  // namespace lumeno
