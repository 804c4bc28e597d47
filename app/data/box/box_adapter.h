#pragma once

#include "data/box/box_io.h"
#include "data/box/box_utf8.h"
#include "data/opt_text.h"

#include <QHashFunctions>

#include <array>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

namespace lumeno {

class BoxRecord;

// Turns one kind of record into bytes and back. The record's type byte in a
// file is 32 plus the adapter's type id.
class BoxAdapter {
public:
    virtual ~BoxAdapter() = default;
    virtual quint8 typeId() const = 0;
    virtual std::type_index recordType() const = 0;
    // Reads the record encoding; the type byte has been read already.
    virtual std::shared_ptr<BoxRecord> read(BoxReader &reader) const = 0;
    virtual void write(BoxWriter &writer, const BoxRecord &record) const = 0;

    friend bool operator==(const BoxAdapter &a, const BoxAdapter &b) { return typeid(a) == typeid(b); }
};

inline size_t qHash(const BoxAdapter &adapter, size_t seed = 0) { return ::qHash(adapter.typeId(), seed); }

constexpr int kBoxMaxTypeId = 223;
constexpr quint8 kBoxRecordTypeBase = 32;
constexpr quint8 kBoxTextType = 4;

template <class T>
class TypedBoxAdapter : public BoxAdapter {
public:
    std::type_index recordType() const override { return typeid(T); }
    std::shared_ptr<BoxRecord> read(BoxReader &reader) const override { return readRecord(reader); }
    void write(BoxWriter &writer, const BoxRecord &record) const override
    {
        writeRecord(writer, static_cast<const T &>(record));
    }

protected:
    virtual std::shared_ptr<T> readRecord(BoxReader &reader) const = 0;
    virtual void writeRecord(BoxWriter &writer, const T &record) const = 0;
};

// The adapters of one store, by type id and by record class.
class BoxAdapterRegistry {
public:
    // Fails for a type id outside 0..223 or one already taken.
    void add(std::unique_ptr<BoxAdapter> adapter);
    const BoxAdapter *byTypeId(quint8 typeId) const { return m_byId[typeId].get(); }
    const BoxAdapter *forRecord(const BoxRecord &record) const;

private:
    std::array<std::unique_ptr<BoxAdapter>, kBoxMaxTypeId + 1> m_byId;
    std::unordered_map<std::type_index, const BoxAdapter *> m_byType;
};

// Reads a record encoding whose known fields are numbered 0 to N-1: the
// fields may come in any order, the last of a repeated number wins and
// unknown numbers are skipped.
template <int N>
class BoxFields {
public:
    explicit BoxFields(BoxReader &reader)
    {
        const int count = reader.readByte();
        for (int i = 0; i < count; ++i) {
            const int number = reader.readByte();
            // Texts, the common case, go straight into the record's block of texts.
            if (number < N && reader.peekByte() == kBoxTextType) {
                reader.readByte();
                reader.readText(m_block, &m_texts[number]);
                m_slots[number] = Slot::Text;
                continue;
            }
            // Of other values only what a field can be read as is kept.
            const BoxValue value = reader.readValue();
            if (number < N) {
                if (value.isNone())
                    m_slots[number] = Slot::None;
                else if (const bool *b = value.template getIf<bool>())
                    m_slots[number] = *b ? Slot::True : Slot::False;
                else
                    m_slots[number] = Slot::Other;
            }
        }
        m_block.finish();
    }

    QString text(int number)
    {
        present(number);
        if (m_slots[number] != Slot::Text)
            wrongKind(number, "a text");
        return std::move(m_texts[number]);
    }
    bool boolean(int number)
    {
        present(number);
        if (m_slots[number] != Slot::True && m_slots[number] != Slot::False)
            wrongKind(number, "a boolean");
        return m_slots[number] == Slot::True;
    }
    // A text or none; an absent field is none.
    OptText optionalText(int number)
    {
        if (m_slots[number] == Slot::Absent || m_slots[number] == Slot::None)
            return {};
        return text(number);
    }

private:
    enum class Slot : quint8 { Absent, Text, None, True, False, Other };

    void present(int number) const
    {
        if (m_slots[number] == Slot::Absent)
            throw BoxError(QStringLiteral("Record field %1 is missing.").arg(number));
    }
    [[noreturn]] static void wrongKind(int number, const char *what)
    {
        throw BoxError(QStringLiteral("Record field %1 is not %2.").arg(number).arg(QLatin1String(what)));
    }

    BoxTextBlock m_block;
    std::array<QString, N> m_texts;
    std::array<Slot, N> m_slots{};
};

// Writes a record encoding after its type byte: the field count, then the
// numbered fields.
class BoxFieldWriter {
public:
    BoxFieldWriter(BoxWriter &writer, quint8 fieldCount) : m_w(writer) { m_w.writeByte(fieldCount); }
    void text(quint8 number, const QString &value)
    {
        m_w.writeByte(number);
        m_w.writeByte(4);
        m_w.writeText(value);
    }
    void optionalText(quint8 number, const OptText &value)
    {
        if (value) {
            text(number, *value);
        } else {
            m_w.writeByte(number);
            m_w.writeByte(0);
        }
    }
    void boolean(quint8 number, bool value)
    {
        m_w.writeByte(number);
        m_w.writeByte(3);
        m_w.writeByte(value ? 1 : 0);
    }

private:
    BoxWriter &m_w;
};

}  // namespace lumeno
