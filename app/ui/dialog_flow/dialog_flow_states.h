#pragma once

#include "data/automation.h"
#include "data/widget.h"
#include "ui/utils/core/document_uploads.h"

#include <QList>
#include <optional>
#include <variant>

namespace lumeno {

struct DialogFlowInitial {};

// The flow or the widget could not be read; nothing is shown that an upload
// could replace the stored flow with.
struct DialogFlowLoadFailed {};

struct DialogFlowLoaded {
    QList<MDialog> flow;
    QList<MDialog> path;
    bool editorOpen = false;
    std::optional<MDialog> editing;
    MWidget widget;
    std::optional<UploadEnd> upload;  // of the last change answered; refused, the change stays in memory
    bool saving = false;  // the editor's dialog is on its way
};

using DialogFlowState = std::variant<DialogFlowInitial, DialogFlowLoadFailed, DialogFlowLoaded>;

}  // namespace lumeno
