#pragma once

#include "data/box/box_adapter.h"
#include "data/message.h"
#include "data/quick_reply.h"
#include "data/visitor.h"

namespace lumeno {

class BoxStore;

// Field numbers are part of the box files: never renumber them.
class MessageAdapter : public TypedBoxAdapter<Message> {
public:
    quint8 typeId() const override { return 0; }

protected:
    std::shared_ptr<Message> readRecord(BoxReader &reader) const override;
    void writeRecord(BoxWriter &writer, const Message &message) const override;
};

class VisitorAdapter : public TypedBoxAdapter<Visitor> {
public:
    quint8 typeId() const override { return 1; }

protected:
    std::shared_ptr<Visitor> readRecord(BoxReader &reader) const override;
    void writeRecord(BoxWriter &writer, const Visitor &visitor) const override;
};

class QuickReplyAdapter : public TypedBoxAdapter<QuickReply> {
public:
    quint8 typeId() const override { return 2; }

protected:
    std::shared_ptr<QuickReply> readRecord(BoxReader &reader) const override;
    void writeRecord(BoxWriter &writer, const QuickReply &reply) const override;
};

// Registers the three adapters above with their type ids 0, 1 and 2.
void registerRecordAdapters(BoxStore &store);

}  // namespace lumeno
