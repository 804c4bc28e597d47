#pragma once

#include <QString>

#include <variant>

namespace lumeno {

// What the group-messaging screen tells its controller.

// Sends the message to the visitors the filters leave.
struct GroupMessSendEvent {
    QString message;
    int visitCount = 0;  // more visits than this
    bool phoneOrMail = false;
    bool conversation = false;
};
// The result alert was closed.
struct GroupMessRefreshEvent {};

using GroupMessEvent = std::variant<GroupMessSendEvent, GroupMessRefreshEvent>;

}  // namespace lumeno
