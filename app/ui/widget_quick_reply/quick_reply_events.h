#pragma once

#include "data/quick_reply.h"
#include "data/widget.h"

#include <variant>

namespace lumeno {

// What the quick-reply screen tells its controller.

struct QuickReplyGetData {
    MWidget widget;
};
// Opens the form for a new reply.
struct QuickReplyAdd {};
// Opens the form on a reply of the list.
struct QuickReplyEdit {
    QuickReplyPtr reply;
};
// Stores the form: an empty id adds, any other updates that reply.
struct QuickReplyNew {
    QuickReply reply;
};
struct QuickReplyDelete {
    QuickReplyPtr reply;
};
struct QuickReplyAddCancel {};

using QuickReplyEvent = std::variant<QuickReplyGetData, QuickReplyAdd, QuickReplyEdit, QuickReplyNew,
                                     QuickReplyDelete, QuickReplyAddCancel>;

}  // namespace lumeno
