#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"

#include <functional>

namespace lumeno {

class WidgetRepository;

// The widget as the operator last changed it: the newest save still out,
// else `shown`.
MWidget newestWidget(const MWidget &shown);

// Hands `change` to the widget's one line of whole-widget saves, ending with
// the request that carried it. The change is applied to what the service
// accepted and the changes before it, never to a refused one. `what` names
// the change for the alert once `owner` is gone; empty, the caller tells the
// end itself. `au` goes as the request's "au"; empty, the widget's own.
QCoro::Task<WidgetChange> handWidgetChange(WidgetRepository &widgets, QString browser, MWidget shown,
                                           std::function<void(MWidget &)> change, QString what, Alive owner,
                                           QString au = {});

}  // namespace lumeno
