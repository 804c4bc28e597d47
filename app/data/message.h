#pragma once

#include "data/box_record.h"
#include "data/json.h"
#include "data/opt_text.h"

#include <QString>

#include <memory>
#include <optional>

namespace lumeno {

// One chat message, or a control record of a conversation ("seen",
// "closed", "EDIT", ...). Shared and live: every holder sees its changes.
class Message : public BoxRecord {
public:
    Message() = default;
    Message(QString id, QString type, QString data, OptText reply, OptText from, OptText visitor,
            OptText time, OptText department);

    QString id;
    QString type;
    QString data;
    OptText reply;       // "0" or none for no reply; the edited message's id for "EDIT"
    OptText from;
    OptText time;
    OptText visitor;
    OptText department;
    // Unset (no value) is not the same as none (a value holding nothing):
    // builders assign it before sending or storing; a message read from a
    // box has it unset again. Not stored.
    std::optional<OptText> channel;
    // The sender as it stood when sending began; starts unset, never stored.
    OptText draftFrom;

    // "id", "type" and "data" texts; the rest texts or null/absent.
    static std::shared_ptr<Message> fromJson(const json::Json &map);
    json::Json toJsonObject() const;
    // The JSON text with the keys id, type, data, reply, from, time,
    // visitor, channel, department; none, and an unset channel, as null.
    QString toJson() const;

    Message &setReplyWhenEmpty();
    Message &setType();
};

using MessagePtr = std::shared_ptr<Message>;

}  // namespace lumeno
