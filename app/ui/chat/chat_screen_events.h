#pragma once

#include "data/automation.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget_parts.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace lumeno {

// What the chat screen's views tell the chat controller.

// Opens a conversation: a visitor's, or an operator chat (visitor id "operator").
struct ChatScreenLoad {
    VisitorPtr visitor;
    Operator op;
};
struct ChatScreenReload {};
// The conversation's box or its head changed: read it again and publish.
struct ChatScreenNewMessage {};
// The socket is back: ask the server for what the conversation may have missed.
struct ChatScreenCatchUp {};
// A message of the composer, a bubble's delete record, a bot response.
struct ChatScreenSendMessage {
    MessagePtr message;
};
struct ChatScreenSendFile {
    QByteArray file;
    QString name;  // the picked file's name
    qint64 size = 0;  // bytes
};
struct ChatScreenSendVoice {
    QByteArray file;  // the recording
};
struct ChatScreenEditMessage {
    MessagePtr message;
};
struct ChatScreenReplyMessage {
    MessagePtr message;
};
// The composer's text after every change.
struct ChatScreenTyping {
    QString text;
};
struct ChatScreenChangeTeam {
    Team team;
};
struct ChatScreenCloseConveresation {
    bool allTeams = false;
};
struct ChatScreenBlockConveresation {};
// The strip above the composer closed; true when the conversation credit is used up.
struct ChatScreenCloseSide {
    bool noCharge = false;
};
struct ChatScreenCloseScreen {};
struct ChatScreenBotResponseClicked {
    MDialog dialog;
};

using ChatScreenEvent =
    std::variant<ChatScreenLoad, ChatScreenReload, ChatScreenNewMessage, ChatScreenSendMessage, ChatScreenSendFile,
                 ChatScreenSendVoice, ChatScreenEditMessage, ChatScreenReplyMessage, ChatScreenTyping,
                 ChatScreenChangeTeam, ChatScreenCloseConveresation, ChatScreenBlockConveresation,
                 ChatScreenCloseSide, ChatScreenCloseScreen, ChatScreenBotResponseClicked, ChatScreenCatchUp>;

}  // namespace lumeno
