/*
 * Ties the members of each record type to field numbers in the box files and hands one adapter per
 * type to the store. A member's place in its table is its number on disk for both reading and
 * writing: Message::time comes sixth, so it is field 5.
 */
#include "data/box/record_adapters.h"

#include "data/box/box_store.h"

namespace lumeno {

MessageAdapter::MessageAdapter()
    : FieldTableAdapter(0, {&Message::id, &Message::type, &Message::data, &Message::reply, &Message::from,
                            &Message::time, &Message::visitor, &Message::department})
{
}

std::shared_ptr<Message> MessageAdapter::readRecord(BoxReader &reader) const
{
    std::shared_ptr<Message> message = FieldTableAdapter::readRecord(reader);
    // Has to follow the table read, since it derives file and fields from the type and data just
    // filled in.
    message->readData();
    return message;
}

// The 18 in the base class must match this list: a shorter list still compiles and leaves null
// member pointers at its end.
VisitorAdapter::VisitorAdapter()
    : FieldTableAdapter(1, {&Visitor::id, &Visitor::au, &Visitor::widgetAu, &Visitor::name, &Visitor::phone,
                            &Visitor::mail, &Visitor::descr, &Visitor::tags, &Visitor::ip, &Visitor::os,
                            &Visitor::browser, &Visitor::activeOp, &Visitor::lastMessageTs, &Visitor::lastMessage,
                            &Visitor::lastAction, &Visitor::isTyping, &Visitor::isTypingVal, &Visitor::pageInfo})
{
}

QuickReplyAdapter::QuickReplyAdapter()
    : FieldTableAdapter(2, {&QuickReply::id, &QuickReply::title, &QuickReply::content})
{
}

void registerRecordAdapters(BoxStore &store)
{
    store.registerAdapter(std::make_unique<MessageAdapter>());
    store.registerAdapter(std::make_unique<VisitorAdapter>());
    store.registerAdapter(std::make_unique<QuickReplyAdapter>());
}

}  // namespace lumeno
