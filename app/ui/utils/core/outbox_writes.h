#pragma once

#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"

#include <QStringList>

#include <chrono>
#include <functional>

namespace lumeno {

// A write that goes once (a message, a record's save) is an entry of its own
// on the session's outbox: nothing handed after it replaces it, and it ends
// with what follows it whether or not its screen is still there. `widgetAu`
// is the widget it belongs to (a deleted widget's writes are dropped); empty
// when it belongs to none.
QCoro::Task<UploadEnd> handWrite(QString widgetAu, DocumentUpload write, Alive owner);

// How the operator is asked, over whatever is shown, whether to drop the
// changes still out (true) or to wait for them, and told which were dropped.
struct OutboxQuestion {
    std::function<QCoro::Task<bool>(QStringList onItsWay)> ask;
    std::function<void(QStringList dropped)> tellDropped;
};
void setOutboxQuestion(OutboxQuestion question);

// What waits goes nowhere, nor what would follow what is on its way; both
// are told as not saved, in one alert.
void dropOutbox();

// Before the login goes: ends once nothing is out. A change still out after
// `patience` is the operator's to wait for or to drop (asked once); without
// a question it is waited for.
QCoro::Task<> finishOutbox(std::chrono::milliseconds patience = std::chrono::seconds(3));

}  // namespace lumeno
