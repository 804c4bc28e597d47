#pragma once

#include "data/box/box_key.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace lumeno {

class BoxRecord;
class BoxValue;
struct BoxMapEntry;

using BoxList = std::vector<BoxValue>;
using BoxMap = std::vector<BoxMapEntry>;

// Milliseconds since the epoch, read as local time.
struct BoxDateTime {
    double msecs = 0;
    QDateTime toDateTime() const;
    friend bool operator==(const BoxDateTime &, const BoxDateTime &) = default;
};

// Milliseconds since the epoch with a zone flag: UTC or local.
struct BoxZonedDateTime {
    double msecs = 0;
    bool utc = false;
    QDateTime toDateTime() const;
    friend bool operator==(const BoxZonedDateTime &, const BoxZonedDateTime &) = default;
};

// An integer of any size, as its decimal text.
struct BoxBigInt {
    QString digits;
    friend bool operator==(const BoxBigInt &, const BoxBigInt &) = default;
};

// Keys of records that live in another box.
struct BoxRecordList {
    QString boxName;
    QList<BoxKey> keys;
    friend bool operator==(const BoxRecordList &, const BoxRecordList &) = default;
};

// One typed value of a box file. Integers are kept exactly in memory; the
// file holds them as doubles. Records compare by identity.
class BoxValue {
public:
    enum class Kind {
        None, Int, Double, Bool, Text, Bytes, IntList, DoubleList, BoolList, TextList,
        List, Map, RecordList, DateTime, BigInt, ZonedDateTime, Record
    };

    BoxValue();
    BoxValue(std::nullptr_t);  // NOLINT
    BoxValue(qint64 v);  // NOLINT: values convert from what they hold
    BoxValue(int v);  // NOLINT
    BoxValue(double v);  // NOLINT
    BoxValue(bool v);  // NOLINT
    BoxValue(QString v);  // NOLINT
    BoxValue(QByteArray v);  // NOLINT
    BoxValue(QList<qint64> v);  // NOLINT
    BoxValue(QList<double> v);  // NOLINT
    BoxValue(QList<bool> v);  // NOLINT
    BoxValue(QStringList v);  // NOLINT
    BoxValue(BoxList v);  // NOLINT
    BoxValue(BoxMap v);  // NOLINT
    BoxValue(BoxRecordList v);  // NOLINT
    BoxValue(BoxDateTime v);  // NOLINT
    BoxValue(BoxBigInt v);  // NOLINT
    BoxValue(BoxZonedDateTime v);  // NOLINT
    // A null record is the value none.
    BoxValue(std::shared_ptr<BoxRecord> v);  // NOLINT
    template <class T>
    BoxValue(std::shared_ptr<T> v) requires std::is_base_of_v<BoxRecord, T>;  // NOLINT
    BoxValue(const BoxValue &);
    BoxValue(BoxValue &&) noexcept;
    BoxValue &operator=(const BoxValue &);
    BoxValue &operator=(BoxValue &&) noexcept;
    ~BoxValue();
    BoxValue(const char *) = delete;  // say QStringLiteral

    Kind kind() const { return Kind(m_v.index()); }
    bool isNone() const { return kind() == Kind::None; }
    template <class T> bool holds() const { return std::holds_alternative<Held<T>>(m_v); }
    template <class T> const T &as() const
    {
        if constexpr (std::is_same_v<T, BoxRecordList>) {
            // One moved from holds no list: it reads as an empty one, as before.
            static const BoxRecordList none;
            const RecordListRef &ref = std::get<RecordListRef>(m_v);
            return ref ? *ref : none;
        } else {
            return std::get<T>(m_v);
        }
    }
    template <class T> T &as() requires(!std::is_same_v<T, BoxRecordList>) { return std::get<T>(m_v); }
    template <class T> const T *getIf() const
    {
        if constexpr (std::is_same_v<T, BoxRecordList>) {
            const auto *ref = std::get_if<RecordListRef>(&m_v);
            return ref ? &as<BoxRecordList>() : nullptr;
        } else {
            return std::get_if<T>(&m_v);
        }
    }
    template <class T> T *getIf() requires(!std::is_same_v<T, BoxRecordList>) { return std::get_if<T>(&m_v); }

    // The record this value holds, or null.
    const std::shared_ptr<BoxRecord> &record() const;
    template <class T> std::shared_ptr<T> recordAs() const { return std::dynamic_pointer_cast<T>(record()); }

    friend bool operator==(const BoxValue &a, const BoxValue &b);

private:
    // A list of another box's keys is rare and twice the size of every other
    // kind: held apart, and shared as it is never changed in place, it keeps
    // each value (one per record in every box's index) at 32 bytes, not 56.
    using RecordListRef = std::shared_ptr<const BoxRecordList>;
    template <class T>
    using Held = std::conditional_t<std::is_same_v<T, BoxRecordList>, RecordListRef, T>;

    std::variant<std::monostate, qint64, double, bool, QString, QByteArray, QList<qint64>,
                 QList<double>, QList<bool>, QStringList, BoxList, BoxMap, RecordListRef,
                 BoxDateTime, BoxBigInt, BoxZonedDateTime, std::shared_ptr<BoxRecord>>
        m_v;
};

// One entry of a map value: any typed value as key, any as value.
struct BoxMapEntry {
    BoxValue key;
    BoxValue value;
    friend bool operator==(const BoxMapEntry &, const BoxMapEntry &) = default;
};

// Defined here, where every alternative is complete (clang needs it).
inline BoxValue::BoxValue() = default;
inline BoxValue::BoxValue(std::nullptr_t) {}
inline BoxValue::BoxValue(qint64 v) : m_v(v) {}
inline BoxValue::BoxValue(int v) : m_v(qint64(v)) {}
inline BoxValue::BoxValue(double v) : m_v(v) {}
inline BoxValue::BoxValue(bool v) : m_v(v) {}
inline BoxValue::BoxValue(QString v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(QByteArray v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(QList<qint64> v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(QList<double> v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(QList<bool> v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(QStringList v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(BoxRecordList v) : m_v(std::make_shared<const BoxRecordList>(std::move(v))) {}
inline BoxValue::BoxValue(BoxDateTime v) : m_v(v) {}
inline BoxValue::BoxValue(BoxBigInt v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(BoxZonedDateTime v) : m_v(v) {}
inline BoxValue::BoxValue(std::shared_ptr<BoxRecord> v)
{
    if (v)
        m_v = std::move(v);
}
template <class T>
inline BoxValue::BoxValue(std::shared_ptr<T> v) requires std::is_base_of_v<BoxRecord, T>
    : BoxValue(std::shared_ptr<BoxRecord>(std::move(v))) {}
inline BoxValue::BoxValue(const BoxValue &) = default;
inline BoxValue::BoxValue(BoxValue &&) noexcept = default;
inline BoxValue &BoxValue::operator=(const BoxValue &) = default;
inline BoxValue &BoxValue::operator=(BoxValue &&) noexcept = default;
inline BoxValue::~BoxValue() = default;
inline BoxValue::BoxValue(BoxList v) : m_v(std::move(v)) {}
inline BoxValue::BoxValue(BoxMap v) : m_v(std::move(v)) {}

}  // namespace lumeno
