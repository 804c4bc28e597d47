#pragma once

#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"

namespace lumeno {

// A write that goes once (a message, a record's save) is an entry of its own
// on the session's outbox: nothing handed after it replaces it, and it ends
// with what follows it whether or not its screen is still there. `widgetAu`
// is the widget it belongs to (a deleted widget's writes are dropped); empty
// when it belongs to none.
QCoro::Task<UploadEnd> handWrite(QString widgetAu, DocumentUpload write, Alive owner);

}  // namespace lumeno
