#pragma once

#include "data/json.h"
#include "data/message.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "gen_l10n/app_localizations.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumeno {

// The chat's display list: the messages (newest first) with a date row
// (type "TOOLTIP", id "0", its text as data) after the first message of
// each day. A row needs a gap of 15 minutes or more and another day; none
// goes before "before", "offline" or pending messages, nor where a time
// cannot be read (the message itself is kept).
QList<MessagePtr> listMessageTabeling(const QList<MessagePtr> &messages, const AppLocalizations &l10n);

// The one-line preview of a message; "" without one.
QString messagePreviewTextMode(const Message *message, const AppLocalizations &l10n);
// By type: a text's data, "Picture"/"File" for a file by its address,
// "Article", "Voice", the data otherwise. File data that cannot be read
// previews as "File".
QString messagePreviewMaker(const Message &message, const AppLocalizations &l10n);

// {"mail", "title", "content"} to send with an operator's message when the
// widget mails and the visitor, who left a mail address, has been inactive
// for more than 40 seconds; none otherwise, also when his last action
// cannot be read.
std::optional<json::Json> getMailDataFromWidgetAndVisitor(const MWidget *widget, const Visitor &visitor);

// True while a Shift key is held down.
bool isShiftPressed();

}  // namespace lumeno
