#pragma once

#include "data/visitor.h"

#include <QString>

namespace lumeno {

class VisitorRepository;

// The unread rule of a conversation head, shared by the session controller and
// the conversation list: unread when the operator last looked at it before
// its last message. A last-message time that cannot be read counts as unread.
bool checkLastVisit(VisitorRepository &visitors, const Visitor &visitor, const QString &operatorAu);

}  // namespace lumeno
