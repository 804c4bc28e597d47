#pragma once

#include "data/box/box_adapter.h"
#include "data/message.h"
#include "data/quick_reply.h"
#include "data/visitor.h"

#include <array>
#include <variant>

namespace lumeno {

class BoxStore;

// An adapter whose record fields are numbered by their place in one table,
// read and written alike. Field numbers are part of the box files: never
// reorder a table.
template <class T, int N>
class FieldTableAdapter : public TypedBoxAdapter<T> {
public:
    using Member = std::variant<QString T::*, OptText T::*, bool T::*>;
    using Table = std::array<Member, N>;

    FieldTableAdapter(quint8 typeId, const Table &table) : m_typeId(typeId), m_table(table) {}
    quint8 typeId() const override { return m_typeId; }

protected:
    std::shared_ptr<T> readRecord(BoxReader &reader) const override
    {
        BoxFields<N> f(reader);
        auto record = std::make_shared<T>();
        for (int i = 0; i < N; ++i) {
            if (const auto m = std::get_if<QString T::*>(&m_table[i]))
                (*record).*(*m) = f.text(i);
            else if (const auto m = std::get_if<OptText T::*>(&m_table[i]))
                (*record).*(*m) = f.optionalText(i);
            else
                (*record).*std::get<bool T::*>(m_table[i]) = f.boolean(i);
        }
        return record;
    }
    void writeRecord(BoxWriter &writer, const T &record) const override
    {
        BoxFieldWriter w(writer, N);
        for (int i = 0; i < N; ++i) {
            if (const auto m = std::get_if<QString T::*>(&m_table[i]))
                w.text(quint8(i), record.*(*m));
            else if (const auto m = std::get_if<OptText T::*>(&m_table[i]))
                w.optionalText(quint8(i), record.*(*m));
            else
                w.boolean(quint8(i), record.*std::get<bool T::*>(m_table[i]));
        }
    }

private:
    quint8 m_typeId;
    Table m_table;
};

// channel and draftFrom are not stored: a message read back has them unset.
// file and fields are read from its data as it is read.
class MessageAdapter : public FieldTableAdapter<Message, 8> {
public:
    MessageAdapter();

protected:
    std::shared_ptr<Message> readRecord(BoxReader &reader) const override;
};

// visits and unread are not stored: a visitor read back has visits unset
// and is unread.
class VisitorAdapter : public FieldTableAdapter<Visitor, 18> {
public:
    VisitorAdapter();
};

class QuickReplyAdapter : public FieldTableAdapter<QuickReply, 3> {
public:
    QuickReplyAdapter();
};

// Registers the three adapters above with their type ids 0, 1 and 2.
void registerRecordAdapters(BoxStore &store);

}  // namespace lumeno
