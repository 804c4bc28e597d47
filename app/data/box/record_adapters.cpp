#include "data/box/record_adapters.h"

#include "data/box/box_store.h"

namespace lumeno {

std::shared_ptr<Message> MessageAdapter::readRecord(BoxReader &reader) const
{
    BoxFields<8> f(reader);
    auto m = std::make_shared<Message>();
    m->id = f.text(0);
    m->type = f.text(1);
    m->data = f.text(2);
    m->reply = f.optionalText(3);
    m->from = f.optionalText(4);
    m->time = f.optionalText(5);
    m->visitor = f.optionalText(6);
    m->department = f.optionalText(7);
    // channel and draftFrom are not stored: they stay unset.
    return m;
}

void MessageAdapter::writeRecord(BoxWriter &writer, const Message &m) const
{
    BoxFieldWriter w(writer, 8);
    w.text(0, m.id);
    w.text(1, m.type);
    w.text(2, m.data);
    w.optionalText(3, m.reply);
    w.optionalText(4, m.from);
    w.optionalText(5, m.time);
    w.optionalText(6, m.visitor);
    w.optionalText(7, m.department);
}

std::shared_ptr<Visitor> VisitorAdapter::readRecord(BoxReader &reader) const
{
    BoxFields<18> f(reader);
    auto v = std::make_shared<Visitor>();
    v->id = f.text(0);
    v->au = f.text(1);
    v->widgetAu = f.text(2);
    v->name = f.optionalText(3);
    v->phone = f.optionalText(4);
    v->mail = f.optionalText(5);
    v->descr = f.text(6);
    v->tags = f.text(7);
    v->ip = f.text(8);
    v->os = f.text(9);
    v->browser = f.text(10);
    v->activeOp = f.text(11);
    v->lastMessageTs = f.optionalText(12);
    v->lastMessage = f.optionalText(13);
    v->lastAction = f.text(14);
    v->isTyping = f.boolean(15);
    v->isTypingVal = f.text(16);
    v->pageInfo = f.optionalText(17);
    // visits and unread are not stored: visits stays unset, unread true.
    return v;
}

void VisitorAdapter::writeRecord(BoxWriter &writer, const Visitor &v) const
{
    BoxFieldWriter w(writer, 18);
    w.text(0, v.id);
    w.text(1, v.au);
    w.text(2, v.widgetAu);
    w.optionalText(3, v.name);
    w.optionalText(4, v.phone);
    w.optionalText(5, v.mail);
    w.text(6, v.descr);
    w.text(7, v.tags);
    w.text(8, v.ip);
    w.text(9, v.os);
    w.text(10, v.browser);
    w.text(11, v.activeOp);
    w.optionalText(12, v.lastMessageTs);
    w.optionalText(13, v.lastMessage);
    w.text(14, v.lastAction);
    w.boolean(15, v.isTyping);
    w.text(16, v.isTypingVal);
    w.optionalText(17, v.pageInfo);
}

std::shared_ptr<QuickReply> QuickReplyAdapter::readRecord(BoxReader &reader) const
{
    BoxFields<3> f(reader);
    auto q = std::make_shared<QuickReply>();
    q->id = f.text(0);
    q->title = f.text(1);
    q->content = f.text(2);
    return q;
}

void QuickReplyAdapter::writeRecord(BoxWriter &writer, const QuickReply &q) const
{
    BoxFieldWriter w(writer, 3);
    w.text(0, q.id);
    w.text(1, q.title);
    w.text(2, q.content);
}

void registerRecordAdapters(BoxStore &store)
{
    store.registerAdapter(std::make_unique<MessageAdapter>());
    store.registerAdapter(std::make_unique<VisitorAdapter>());
    store.registerAdapter(std::make_unique<QuickReplyAdapter>());
}

}  // namespace lumeno
