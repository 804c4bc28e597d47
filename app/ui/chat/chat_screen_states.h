#pragma once

#include "data/automation.h"
#include "data/message.h"
#include "data/operator.h"
#include "data/quick_reply.h"
#include "data/visitor.h"
#include "data/widget_parts.h"
#include "gen_l10n/app_localizations.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

// What the chat controller publishes. Every publish reaches the screen, also
// one of the same kind as the state before.

// A bot response offered as a suggestion.
struct BotResponse {
    MDialog dialog;
    double percent = 0;
};

struct ChatScreenInitial {};
// The conversation view ends; noCharge: the account's conversation credit is used up.
struct ChatScreenClose {
    bool noCharge = false;
};
// The open conversation. The last four fields are optional; an omitted one
// (none, or a null replyOn) reads as false or empty.
struct ChatScreenShowMessages {
    QList<MessagePtr> messages;  // the channel's box, in box order
    VisitorPtr visitor;
    QList<QuickReplyPtr> quickReplies;
    QList<Di> wiOperators;
    bool focusInput = false;  // true only when an upload starts
    std::optional<Team> team;
    QMap<QString, bool> teamSeen;  // false: that team holds visitor messages not looked at
    bool editMode = false;
    bool uploading = false;
    std::optional<bool> setResponse;
    std::optional<QList<BotResponse>> botResponse;
    std::optional<bool> replyMode;
    MessagePtr replyOn;
};

// The server did not do what the operator asked; the conversation stays
// open and the screen tells him. Published between two ShowMessages.
struct ChatScreenActionRefused {
    enum class Action { Close, CloseAll, Block };
    Action action = Action::Close;
    bool connectionFailed = false;  // no answer at all, rather than a refusal
};

using ChatScreenState =
    std::variant<ChatScreenInitial, ChatScreenClose, ChatScreenShowMessages, ChatScreenActionRefused>;

// The alert's title and text for a refusal, in the active language.
QString chatRefusalTitle(const AppLocalizations &l10n);
QString chatRefusalText(const ChatScreenActionRefused &refused, const AppLocalizations &l10n);

}  // namespace lumeno
