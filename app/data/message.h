#pragma once

#include "data/box_record.h"
#include "data/json.h"
#include "data/opt_text.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace lumeno {

// What a "FILE" message's data names: its object's "name", "url" and "size".
struct MessageFile {
    QString name;
    QString url;
    qint64 size = 0;
};
// One entry of a "fields" message: a form field's name and value, as texts.
using MessageField = std::pair<QString, QString>;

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
    // Read out of `data` with the message, never stored: a "FILE" message's
    // file, a "fields" message's entries; empty for other types or for a
    // data that does not hold them.
    MessageFile file;
    QList<MessageField> fields;

    // Reads file and fields from type and data again: whoever changes those calls it.
    void readData();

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
