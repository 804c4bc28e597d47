#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"

#include <functional>

namespace lumeno {

class WidgetRepository;

// The whole-widget saves of every screen go one line: each is made from the
// one before it, so a later change carries the earlier ones.
inline const QString kWidgetUploads = QStringLiteral("widget");

// The widget as the operator last changed it: the newest save still out,
// else `shown`.
MWidget newestWidget(const MWidget &shown);

struct WidgetChange {
    MWidget sent;  // the widget the change went (or was to go) with
    UploadEnd end;
};

// Applies `change` to the newest widget and hands it over as a whole-widget
// save, ending with the upload that carried it. `what` names the change for
// the alert once `owner` is gone; empty, the caller tells the end itself.
// `au` goes as the request's "au"; empty, the widget's own.
QCoro::Task<WidgetChange> handWidgetChange(WidgetRepository &widgets, QString browser, MWidget shown,
                                           std::function<void(MWidget &)> change, QString what, Alive owner,
                                           QString au = {});

}  // namespace lumeno
