#pragma once

#include "data/quick_reply.h"

#include <QList>

#include <variant>

namespace lumeno {

// Why the last operation changed nothing; the screen tells the operator.
enum class QuickReplyFailure {
    None,
    Refused,      // the server answered no
    Unreachable,  // the server was not reached
};

struct QuickReplyInitial {};

// The list could not be loaded.
struct QuickReplyLoadFailed {
    QuickReplyFailure failure = QuickReplyFailure::Refused;
};

struct QuickReplyEmptyState {
    QuickReplyFailure failure = QuickReplyFailure::None;
    bool saving = false;  // a change is on its way: "+ Add" waits
};

// The list as the server last answered it.
struct QuickReplyShowList {
    QList<QuickReplyPtr> replies;
    QuickReplyFailure failure = QuickReplyFailure::None;
    bool saving = false;  // a change is on its way: "+ Add" and the rows wait
};

// The form, on a reply of the list or on none for a new one.
struct QuickReplyAddState {
    QuickReplyPtr reply;
    QuickReplyFailure failure = QuickReplyFailure::None;
    bool saving = false;  // its change is on its way
};

using QuickReplyState = std::variant<QuickReplyInitial, QuickReplyLoadFailed, QuickReplyEmptyState,
                                     QuickReplyShowList, QuickReplyAddState>;

}  // namespace lumeno
