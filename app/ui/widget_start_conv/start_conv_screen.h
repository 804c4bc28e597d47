#pragma once

#include "ui/widget_start_conv/visitor_form_screen.h"

namespace lumeno {

class StartConvBloc;

// "Before Start Messaging": whether the widget greets a visitor with a
// message before the chat, its text, and the fields he fills in first.
//
//   PageStack::of(this)->push(new StartConvScreen(widgetCopy, dark));
class StartConvScreen : public VisitorFormScreen {
    Q_OBJECT
public:
    StartConvScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
};

}  // namespace lumeno
