#pragma once

#include "data/operator.h"
#include "data/visitor.h"
#include "ui/conv_screen/conv_screen_states.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>

namespace lumeno {

enum class ChatSegment { Me = 0, Waiting = 1, Other = 2 };
enum class ArchiveSegment { Conversations = 0, Visits = 1, Blocked = 2 };

// Everything the list screen shows of one value update, computed in one go.
struct ConvLists {
    std::array<QList<VisitorPtr>, 3> chat;  // by ChatSegment, newest first
    QList<VisitorPtr> closed;
    QList<VisitorPtr> blocked;
    QList<VisitorPtr> visits;  // empty while the state has none
    QList<VisitorPtr> onlineUsers;
    int meBadge = 0;
    int waitingBadge = 0;
    int onlineVisitors = 0;
    int onlineOperators = 0;
    QSet<QString> onlineVisitorAus;   // "vi" entries of the presence list
    QSet<QString> onlineOperatorAus;  // "op" entries
};

ConvLists computeConvLists(const ConvScreenValueUpdate &state);

// The sender part of a last message: the text before the first separator.
QString lastMessageSender(const Visitor &visitor);
// The text between the first separator and the next one (or the end).
QString lastMessageData(const Visitor &visitor);

}  // namespace lumeno
