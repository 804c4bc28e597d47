#pragma once

#include "ui/widget_start_conv/visitor_form_screen.h"

namespace lumeno {

// "OfflineMode": what the widget shows a visitor while no operator is
// online, on the same form as the pre-chat one.
//
//   PageStack::of(this)->push(new OfflineModeScreen(widgetCopy, dark));
class OfflineModeScreen : public VisitorFormScreen {
    Q_OBJECT
public:
    OfflineModeScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
};

}  // namespace lumeno
