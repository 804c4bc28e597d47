/*
 * Keeps the local boxes in step with messages that were sent and visitor changes that were
 * accepted. Messages go into one box per channel: sendMessage appends them as they come, and
 * getMessageBox later folds the "DELETE" and "EDIT" entries into the messages they name. Visitor
 * changes find a stored record by its au through firstOf or lastOf, alter that shared record in
 * place and save it. Both routes open their boxes through store().
 */
#include "data/source/visitore_hive_data_source.h"

#include "data/box/box_error.h"
#include "data/box/box_store.h"
#include "data/source/widget_hive_data_source.h"

namespace lumeno {

namespace {

// The order of the tests matters: box() is dereferenced only after isInBox() has said that the
// record belongs to one.
bool inBox(const BoxRecord &record)
{
    return record.isInBox() && record.box()->isOpen();
}

}  // namespace

BoxStore &VisitoreHiveDataSource::store() const
{
    return m_store ? *m_store : boxStore();
}

MessagePtr VisitoreHiveDataSource::sendMessage(const MessagePtr &message, const std::optional<QString> &fallbackChannel)
{
    // The channel has two optional layers, and an absent value in either leads to the fallback. A
    // channel that is present but empty still counts as a channel.
    const std::optional<QString> channel =
        message->channel && *message->channel ? std::optional<QString>(*message->channel) : fallbackChannel;
    if (!channel)
        throw BoxError(QStringLiteral("The message has no channel."));
    const std::shared_ptr<Box> box = store().open(*channel);
    const auto messages = box->records<Message>();
    // A repeated id leaves the stored entry untouched, so sending twice adds one entry. The object
    // returned is then the caller's own, not the stored one.
    const bool known = std::any_of(messages.cbegin(), messages.cend(), [&](const MessagePtr &m) { return m->id == message->id; });
    if (!known)
        box->add(message);
    return message;
}

std::shared_ptr<Box> VisitoreHiveDataSource::getMessageBox(const QString &channel)
{
    const std::shared_ptr<Box> box = store().open(channel);
    // Collects shared pointers, so the log entries stay readable through the list after they have
    // left the box.
    const auto ofType = [&](const char *type) {
        std::vector<MessagePtr> out;
        for (const MessagePtr &m : box->records<Message>()) {
            if (m->type == QLatin1String(type))
                out.push_back(m);
        }
        return out;
    };

    // With a message of id "7" and a "DELETE" entry whose data is "7", the walk removes both. A
    // "DELETE" whose target is not in the box stays there and is tried again on the next call.
    const std::vector<MessagePtr> deletes = ofType("DELETE");
    for (const MessagePtr &entry : box->records<Message>()) {
        if (!inBox(*entry))
            continue;  // removed earlier in this walk
        bool matched = false;
        for (const MessagePtr &d : deletes) {
            if (d->data != entry->id)
                continue;
            matched = true;
            // There is no break, so several deletes naming one message all go with it. The check
            // skips a delete that an earlier entry with the same id already removed.
            if (inBox(*d))
                d->deleteFromBox();
        }
        // Asked again because the inner loop may have removed this very entry, if it is itself one
        // of the deletes.
        if (matched && inBox(*entry))
            entry->deleteFromBox();
    }

    // Runs after the deletes, so removed messages are not edited. Edits apply in box order and the
    // last wins: edits "a" then "b" of one message leave it with "b".
    const std::vector<MessagePtr> edits = ofType("EDIT");
    for (const MessagePtr &entry : box->records<Message>()) {
        for (const MessagePtr &e : edits) {
            if (!inBox(*entry) || e->reply != entry->id)
                continue;
            entry->data = e->data;
            // Must follow the assignment, so that it works on the new data before the entry is
            // saved.
            entry->readData();
            if (inBox(*e))
                e->deleteFromBox();
            if (inBox(*entry))
                entry->save();
        }
    }
    return box;
}

std::vector<VisitorPtr> VisitoreHiveDataSource::visitors() const
{
    return store().open(QLatin1String(kVisitorsBoxName))->records<Visitor>();
}

// Differs from lastOf only when several entries share an au; both answer null when none has it.
VisitorPtr VisitoreHiveDataSource::firstOf(const QString &au) const
{
    for (const VisitorPtr &v : visitors()) {
        if (v->au == au)
            return v;
    }
    return nullptr;
}

VisitorPtr VisitoreHiveDataSource::lastOf(const QString &au) const
{
    const auto all = visitors();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->au == au)
            return *it;
    }
    return nullptr;
}

// An unknown au is passed over in silence here, while blockVisitor and setVisitorData throw.
void VisitoreHiveDataSource::setActiveOp(const Visitor &answer)
{
    if (const VisitorPtr v = firstOf(answer.au)) {
        v->activeOp = answer.activeOp;
        v->name = answer.name;
        v->save();
    }
}

void VisitoreHiveDataSource::blockVisitor(const QString &au)
{
    const VisitorPtr v = firstOf(au);
    if (!v)
        throw BoxError(QStringLiteral("No stored visitor has the au %1.").arg(au));
    v->activeOp = QStringLiteral("blocked");
    v->save();
}

void VisitoreHiveDataSource::setVisitorData(const QString &au, const Visitor &answer)
{
    const VisitorPtr v = lastOf(au);
    if (!v)
        throw BoxError(QStringLiteral("No stored visitor has the au %1.").arg(au));
    v->name = answer.name.value_or(QString());
    v->phone = answer.phone.value_or(QString());
    v->mail = answer.mail.value_or(QString());
    v->descr = QString();
    v->save();
}

}  // namespace lumeno
