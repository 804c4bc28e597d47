/*
 * Turns values into bytes and back: a type byte, then a payload whose form that byte fixes.
 * readValue and writeValue mirror each other, so a change to a branch of one needs the same change
 * in the other. Lists, maps and records come back into them for what they hold, records by way of
 * the adapter for their type id, while the reader's or writer's nesting count bounds the depth.
 * Failures are thrown, and a throw midway can leave the reader advanced or the writer's buffer
 * holding part of a value, so the caller must drop that work.
 */
#include "data/box/box_value.h"

#include "data/box/box_adapter.h"
#include "data/box/box_utf8.h"
#include "data/box_record.h"


#include <cmath>
#include <limits>

namespace lumeno {

namespace {

// Type bytes of the file format.
enum : quint8 {
    // These numbers are stored in the files: renumbering one makes existing bytes read as another
    // kind.
    kNone = 0, kInt = 1, kDouble = 2, kBool = 3, kText = 4, kBytes = 5, kIntList = 6,
    kDoubleList = 7, kBoolList = 8, kTextList = 9, kList = 10, kMap = 11, kRecordList = 12,
    kDateTime = 16, kBigInt = 17, kZonedDateTime = 18,
};

// Integers are stored as doubles, and a fraction is dropped towards zero: -2.7 gives -2. The range
// is tested before the cast because converting a double that does not fit is undefined behaviour.
qint64 truncatedInt(double v)
{
    // Doubles at or past 2^63 do not fit; NaN fails both tests.
    constexpr double limit = 9223372036854775808.0;
    if (!(v >= -limit && v < limit))
        throw BoxError(QStringLiteral("An integer value is out of range."));
    return qint64(std::trunc(v));
}

bool isDecimal(const QString &text)
{
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Refuses both the empty text and a lone "-", where i is already 1, the size. A leading "+"
    // fails in the loop.
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The single scalar kind of every element, or None when mixed, empty or other.
BoxValue::Kind commonScalarKind(const BoxList &list)
{
    if (list.empty())
        return BoxValue::Kind::None;
    const BoxValue::Kind k = list.front().kind();
    // Only these four kinds have a list form of their own that writeValue can switch to.
    if (k != BoxValue::Kind::Int && k != BoxValue::Kind::Double && k != BoxValue::Kind::Bool
        && k != BoxValue::Kind::Text)
        return BoxValue::Kind::None;
    for (const BoxValue &v : list) {
        // Kinds are not merged: 1 next to 2.5 is Int next to Double, so the list counts as mixed.
        if (v.kind() != k)
            return BoxValue::Kind::None;
    }
    return k;
}

// Every element must already be of the kind T stands for, which commonScalarKind establishes. L is
// there so that texts gather in a QStringList, the type the text list branch of writeValue asks
// for.
template <class T, class L = QList<T>>
BoxValue collected(const BoxList &list)
{
    L out;
    out.reserve(qsizetype(list.size()));
    for (const BoxValue &v : list)
        out.append(v.as<T>());
    return BoxValue(std::move(out));
}

template <class T, class F>
QList<T> readList(BoxReader &r, F readOne)
{
    const quint32 n = r.readUint32();
    QList<T> out;
    // The count comes from the bytes and may be far too large. Each element takes at least one
    // byte, so the bytes left cap the reservation: a count of 4000000000 with 20 bytes left
    // reserves 20, and the loop then throws at the frame's end.
    out.reserve(qMin<qsizetype>(n, r.remaining()));
    for (quint32 i = 0; i < n; ++i)
        out.append(readOne());
    return out;
}

[[noreturn]] void failUtf8()
{
    throw BoxError(QStringLiteral("A text is not valid UTF-8."));
}

}  // namespace

QDateTime BoxDateTime::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::LocalTime);
}

QDateTime BoxZonedDateTime::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), utc ? Qt::UTC : Qt::LocalTime);
}

const std::shared_ptr<BoxRecord> &BoxValue::record() const
{
    // The static empty pointer lets the function answer a reference that stays valid when the
    // value holds no record.
    static const std::shared_ptr<BoxRecord> none;
    const auto *r = std::get_if<std::shared_ptr<BoxRecord>>(&m_v);
    return r ? *r : none;
}

bool operator==(const BoxValue &a, const BoxValue &b)
{
    // Lists of keys compare by what they hold, not where.
    const auto *x = a.getIf<BoxRecordList>();
    const auto *y = b.getIf<BoxRecordList>();
    // A record list never equals a value of another kind; when neither side is one, the variants
    // compare themselves.
    if (x || y)
        return x && y && *x == *y;
    return a.m_v == b.m_v;
}

QString BoxReader::readUtf8(qsizetype n)
{
    const QByteArrayView bytes = readBytes(n);
    QString text;
    if (!(m_texts ? m_texts->decode(bytes, text) : decodeStrictUtf8(bytes, text)))
        failUtf8();
    return text;
}

void BoxReader::readText(BoxTextBlock &block, QString *into)
{
    // A shared or empty text is put in *into at once, while the others wait for the block's
    // finish(), so *into must not be relied on before that.
    if (!block.add(readBytes(readUint32()), into, m_texts))
        failUtf8();
}

BoxKey BoxReader::readKey()
{
    // Key 7 is the bytes 00 07 00 00 00; key "ab" is 01 02 61 62, where 02 is the length in bytes.
    switch (readByte()) {
    case 0:
        return BoxKey(readUint32());
    case 1:
        return BoxKey(readUtf8(readByte()));
    default:
        throw BoxError(QStringLiteral("Unknown key kind."));
    }
}

BoxValue BoxReader::readValue()
{
    const quint8 type = readByte();
    switch (type) {
    case kNone:
        return {};
    case kInt:
        return truncatedInt(readDouble());
    case kDouble:
        return readDouble();
    case kBool:
        // Any byte but 0 is true here, whereas the UTC flag of a zoned time is set by 1 alone.
        return readByte() != 0;
    case kText:
        return readText();
    case kBytes:
        // Copied out, so the value does not depend on the frame's bytes staying alive.
        return readBytes(readUint32()).toByteArray();
    case kIntList:
        return readList<qint64>(*this, [&] { return truncatedInt(readDouble()); });
    case kDoubleList:
        return readList<double>(*this, [&] { return readDouble(); });
    case kBoolList:
        return readList<bool>(*this, [&] { return readByte() != 0; });
    case kTextList:
        return QStringList(readList<QString>(*this, [&] { return readText(); }));
    case kList: {
        // Only lists, maps and records count as levels; the typed lists above hold scalars and
        // cannot go deeper.
        const BoxNesting down(m_nesting);
        const quint32 n = readUint32();
        BoxList list;
        list.reserve(qMin<qsizetype>(n, remaining()));
        for (quint32 i = 0; i < n; ++i)
            list.push_back(readValue());
        return list;
    }
    case kMap: {
        const BoxNesting down(m_nesting);
        const quint32 n = readUint32();
        BoxMap map;
        // An entry takes at least two bytes, the type bytes of its key and its value, hence half
        // of what remains.
        map.reserve(qMin<qsizetype>(n, remaining() / 2));
        for (quint32 i = 0; i < n; ++i) {
            BoxValue key = readValue();
            map.push_back({std::move(key), readValue()});
        }
        return map;
    }
    case kRecordList: {
        // The count stands before the box name, and the keys follow the name. Only keys are read
        // here, not the records they refer to.
        const quint32 n = readUint32();
        BoxRecordList refs;
        refs.boxName = readUtf8(readByte());
        refs.keys.reserve(qMin<qsizetype>(n, remaining()));
        for (quint32 i = 0; i < n; ++i)
            refs.keys.append(readKey());
        return refs;
    }
    case kDateTime:
        return BoxDateTime{readDouble()};
    case kBigInt: {
        BoxBigInt big{readUtf8(readByte())};
        if (!isDecimal(big.digits))
            throw BoxError(QStringLiteral("A big integer is not a decimal text."));
        return big;
    }
    case kZonedDateTime: {
        const double ms = readDouble();
        return BoxZonedDateTime{ms, readByte() == 1};
    }
    default:
        break;
    }
    // The type id is the distance from the base. The adapter reads its fields from this same
    // reader, so values nested in the record count against the same depth.
    if (type >= kBoxRecordTypeBase) {
        if (const BoxAdapter *adapter = m_adapters->byTypeId(type - kBoxRecordTypeBase)) {
            const BoxNesting down(m_nesting);
            return adapter->read(*this);
        }
        throw BoxError(QStringLiteral("No adapter is registered for type id %1.").arg(type - kBoxRecordTypeBase));
    }
    throw BoxError(QStringLiteral("Unknown type byte %1.").arg(type));
}

void BoxWriter::writeCount(qsizetype n)
{
    // The largest count that fits is 4294967295.
    if (n < 0 || quint64(n) > std::numeric_limits<quint32>::max())
        throw BoxError(QStringLiteral("A value is too large for a box."));
    writeUint32(quint32(n));
}

void BoxWriter::writeText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The count is in UTF-8 bytes, not characters: a two-byte letter counts 2.
    writeCount(utf8.size());
    writeBytes(utf8);
}

void BoxWriter::writeKey(const BoxKey &key)
{
    if (key.isInt()) {
        writeByte(0);
        writeUint32(key.intKey());
        return;
    }
    const QByteArray utf8 = key.textKey().toUtf8();
    // The length has to fit in one byte, so 128 two-byte letters, 256 bytes, are refused. Testing
    // before the first write keeps a refused key out of the buffer.
    if (utf8.size() > 255)
        throw BoxError(QStringLiteral("A text key is longer than 255 bytes."));
    writeByte(1);
    writeByte(quint8(utf8.size()));
    writeBytes(utf8);
}

void BoxWriter::writeValue(const BoxValue &value)
{
    using K = BoxValue::Kind;
    switch (value.kind()) {
    case K::None:
        writeByte(kNone);
        return;
    case K::Int:
        writeByte(kInt);
        // A double holds whole numbers exactly up to 2^53 either side of zero.
        writeDouble(double(value.as<qint64>()));
        return;
    case K::Double:
        writeByte(kDouble);
        writeDouble(value.as<double>());
        return;
    case K::Bool:
        writeByte(kBool);
        writeByte(value.as<bool>() ? 1 : 0);
        return;
    case K::Text:
        writeByte(kText);
        writeText(value.as<QString>());
        return;
    case K::Bytes:
        writeByte(kBytes);
        writeCount(value.as<QByteArray>().size());
        writeBytes(value.as<QByteArray>());
        return;
    case K::IntList:
        writeByte(kIntList);
        writeCount(value.as<QList<qint64>>().size());
        for (qint64 v : value.as<QList<qint64>>())
            writeDouble(double(v));
        return;
    case K::DoubleList:
        writeByte(kDoubleList);
        writeCount(value.as<QList<double>>().size());
        for (double v : value.as<QList<double>>())
            writeDouble(v);
        return;
    case K::BoolList:
        writeByte(kBoolList);
        writeCount(value.as<QList<bool>>().size());
        for (bool v : value.as<QList<bool>>())
            writeByte(v ? 1 : 0);
        return;
    case K::TextList:
        writeByte(kTextList);
        writeCount(value.as<QStringList>().size());
        for (const QString &v : value.as<QStringList>())
            writeText(v);
        return;
    case K::List: {
        const BoxList &list = value.as<BoxList>();
        // A list of one scalar kind takes that kind's own, more compact form.
        switch (commonScalarKind(list)) {
        // The three ints 1, 2, 3 take 5 + 3 * 8 = 29 bytes as an int list, against 5 + 3 * 9 = 32
        // with a type byte each. Such a list reads back as the typed kind, not as List. The call
        // recurses just once, since the collected value has a kind of its own.
        case K::Int:
            return writeValue(collected<qint64>(list));
        case K::Double:
            return writeValue(collected<double>(list));
        case K::Bool:
            return writeValue(collected<bool>(list));
        case K::Text:
            return writeValue(collected<QString, QStringList>(list));
        default:
            break;
        }
        // Empty lists, mixed lists and lists of other kinds get here, and each element carries its
        // own type byte.
        const BoxNesting down(m_nesting);
        writeByte(kList);
        writeCount(qsizetype(list.size()));
        for (const BoxValue &v : list)
            writeValue(v);
        return;
    }
    case K::Map: {
        // Taken before the type byte, so a map that is too deep throws without writing any of
        // itself.
        const BoxNesting down(m_nesting);
        writeByte(kMap);
        writeCount(qsizetype(value.as<BoxMap>().size()));
        for (const BoxMapEntry &e : value.as<BoxMap>()) {
            writeValue(e.key);
            writeValue(e.value);
        }
        return;
    }
    case K::RecordList: {
        const BoxRecordList &refs = value.as<BoxRecordList>();
        const QByteArray name = refs.boxName.toUtf8();
        if (name.size() > 255)
            throw BoxError(QStringLiteral("A box name is longer than 255 bytes."));
        writeByte(kRecordList);
        writeCount(refs.keys.size());
        writeByte(quint8(name.size()));
        writeBytes(name);
        for (const BoxKey &k : refs.keys)
            writeKey(k);
        return;
    }
    case K::DateTime:
        writeByte(kDateTime);
        writeDouble(value.as<BoxDateTime>().msecs);
        return;
    case K::BigInt: {
        const QString &digits = value.as<BoxBigInt>().digits;
        // The 255 includes a minus sign. Once isDecimal has passed, every character is ASCII, so
        // the number of characters is also the number of Latin-1 bytes and the length byte below
        // is right.
        if (!isDecimal(digits) || digits.size() > 255)
            throw BoxError(QStringLiteral("A big integer must be a decimal text of at most 255 digits."));
        writeByte(kBigInt);
        writeByte(quint8(digits.size()));
        writeBytes(digits.toLatin1());
        return;
    }
    case K::ZonedDateTime:
        writeByte(kZonedDateTime);
        writeDouble(value.as<BoxZonedDateTime>().msecs);
        writeByte(value.as<BoxZonedDateTime>().utc ? 1 : 0);
        return;
    case K::Record: {
        const BoxRecord &record = *value.record();
        const BoxAdapter *adapter = m_adapters->forRecord(record);
        if (!adapter)
            throw BoxError(QStringLiteral("No adapter is registered for this record."));
        const BoxNesting down(m_nesting);
        // Base and type id share one byte, so their sum must not pass 255; readValue subtracts the
        // base again.
        writeByte(quint8(kBoxRecordTypeBase + adapter->typeId()));
        // No length is stored for a record, so the adapter's read must consume exactly what its
        // write appends, or the next value starts at the wrong byte.
        adapter->write(*this, record);
        return;
    }
    }
}

}  // namespace lumeno
