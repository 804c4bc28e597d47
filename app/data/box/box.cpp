#include "data/box/box.h"

#include "data/box/box_adapter.h"
#include "data/box/box_error.h"
#include "data/box/box_frame.h"
#include "data/box/box_lock.h"
#include "data/in_parts.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <limits>

namespace lumeno {

namespace {

// Below this many additions one thread encodes as fast as threads start.
constexpr std::size_t kSharedEncodeFrom = 2000;

// The frames of a run of additions under consecutive keys, encoded on
// several threads: one buffer per part, the frames' lengths, and the first
// frame that could not be encoded with its error.
struct EncodedAdditions {
    std::vector<QByteArray> parts;
    std::vector<quint32> lengths;
    std::size_t failedAt = std::numeric_limits<std::size_t>::max();
    std::exception_ptr failure;
};

// valueAt(i) is the i-th addition's value.
template <class ValueAt>
EncodedAdditions encodeAdditions(std::size_t n, const ValueAt &valueAt, quint32 firstKey,
                                 const BoxAdapterRegistry &adapters)
{
    const std::size_t threads = std::size_t(partThreads());
    EncodedAdditions out;
    out.parts.resize(threads);
    out.lengths.resize(n);
    std::vector<std::size_t> failedAt(threads, out.failedAt);
    std::vector<std::exception_ptr> failures(threads);
    runInParts(threads, [&](std::size_t part) {
        const std::size_t begin = n * part / threads;
        const std::size_t end = n * (part + 1) / threads;
        QByteArray &bytes = out.parts[part];
        // Room for a head's frame at once: a part grows outside the thread's
        // own heap, which would stay mapped after it.
        bytes.reserve(qsizetype(end - begin) * 256);
        for (std::size_t i = begin; i < end; ++i) {
            try {
                out.lengths[i] = appendBoxFrame(bytes, BoxKey(quint32(firstKey + i)), &valueAt(i), adapters);
            } catch (...) {
                failedAt[part] = i;
                failures[part] = std::current_exception();
                return;
            }
        }
    });
    for (std::size_t part = 0; part < threads; ++part) {
        if (failures[part]) {
            out.failedAt = failedAt[part];
            out.failure = failures[part];
            break;
        }
    }
    return out;
}

// Whether one record comes twice: the second would find itself stored already.
bool repeatsRecord(const std::vector<BoxValue> &values)
{
    std::vector<const BoxRecord *> records;
    records.reserve(values.size());
    for (const BoxValue &v : values) {
        if (v.record())
            records.push_back(v.record().get());
    }
    std::sort(records.begin(), records.end());
    return std::adjacent_find(records.begin(), records.end()) != records.end();
}

}  // namespace

struct Box::Undo {
    struct Change {
        BoxKey key;
        std::optional<Entry> previous;
    };
    struct Link {
        std::shared_ptr<BoxRecord> record;
        std::shared_ptr<Box> box;
        BoxKey key;
    };
    std::vector<Change> changes;
    std::vector<Link> links;
    qint64 highest = -1;
    qint64 dead = 0;

    void keepLink(const std::shared_ptr<BoxRecord> &record)
    {
        links.push_back({record, record->m_box, record->m_key});
    }
};

Box::Box(QString name, BoxPaths paths, std::shared_ptr<const BoxAdapterRegistry> adapters)
    : m_name(std::move(name)), m_paths(std::move(paths)), m_adapters(std::move(adapters))
{
}

Box::~Box()
{
    releaseFiles();
}

void Box::ensureOpen() const
{
    if (!m_open)
        throw BoxError(QStringLiteral("Box has already been closed."));
}

int Box::size() const
{
    ensureOpen();
    return int(m_intEntries.size() + m_textEntries.size());
}

Box::Entry *Box::find(const BoxKey &key)
{
    if (key.isInt())
        return m_intEntries.find(key.intKey());
    const auto it = m_textEntries.find(key.textKey());
    return it == m_textEntries.end() ? nullptr : &it->second;
}

const Box::Entry *Box::find(const BoxKey &key) const
{
    return const_cast<Box *>(this)->find(key);
}

bool Box::contains(const BoxKey &key) const
{
    ensureOpen();
    return find(key) != nullptr;
}

std::optional<BoxValue> Box::get(const BoxKey &key) const
{
    ensureOpen();
    const Entry *e = find(key);
    return e ? std::optional<BoxValue>(e->value) : std::nullopt;
}

QList<BoxKey> Box::keys() const
{
    ensureOpen();
    QList<BoxKey> out;
    out.reserve(size());
    for (const auto &[k, e] : m_intEntries)
        out.append(BoxKey(k));
    for (const auto &[k, e] : m_textEntries)
        out.append(BoxKey(k));
    return out;
}

std::vector<BoxValue> Box::values() const
{
    std::vector<BoxValue> out;
    out.reserve(size());
    forEachValue([&](const BoxValue &v) { out.push_back(v); });
    return out;
}

void Box::attach(BoxRecord &record, const BoxKey &key)
{
    record.m_box = shared_from_this();
    record.m_key = key;
}

void Box::detach(const BoxValue &value)
{
    if (const auto &record = value.record())
        record->m_box.reset();
}

template <class Attach>
bool Box::applyFrameTo(IntEntries &ints, TextEntries &texts, qint64 &highest, qint64 &dead, const BoxKey &key,
                       std::optional<BoxValue> value, qint64 offset, quint32 length, Attach &&attach)
{
    // Keys mostly arrive in ascending order: a key past the last one is new.
    const std::optional<quint32> last = ints.lastKey();
    const bool pastLast = key.isInt() && value && !(last && key.intKey() <= *last);
    Entry *old = nullptr;
    if (!pastLast) {
        if (key.isInt()) {
            old = ints.find(key.intKey());
        } else {
            const auto it = texts.find(key.textKey());
            old = it == texts.end() ? nullptr : &it->second;
        }
    }
    if (!value) {
        if (!old)
            return false;
        detach(old->value);
        if (key.isInt())
            ints.erase(key.intKey());
        else
            texts.erase(key.textKey());
        ++dead;
        return true;
    }
    BoxRecord *const record = value->record().get();
    if (old) {
        if (old->value.record().get() != record)
            detach(old->value);
        *old = Entry{std::move(*value), offset, length};
        ++dead;
    } else if (key.isInt()) {
        ints.insertOrAssign(key.intKey(), Entry{std::move(*value), offset, length});
    } else {
        texts.emplace(key.textKey(), Entry{std::move(*value), offset, length});
    }
    if (key.isInt() && qint64(key.intKey()) > highest)
        highest = key.intKey();
    if (record)
        attach(*record, key);
    return old != nullptr;
}

bool Box::applyFrame(const BoxKey &key, std::optional<BoxValue> value, qint64 offset, quint32 length)
{
    return applyFrameTo(m_intEntries, m_textEntries, m_highestIntKey, m_dead, key, std::move(value), offset, length,
                        [this](BoxRecord &record, const BoxKey &k) { attach(record, k); });
}

// The entries that one share of the file sets, applied as if the box held
// nothing before them, with the keys whose first frame in the share found
// them absent: those may still be live from an earlier share.
class Box::LoadPart : public BoxFramePart {
public:
    // Records link to the box through an owner of the part's own, so that
    // the shares' threads do not all count references on one counter.
    explicit LoadPart(const std::shared_ptr<Box> &box)
        : m_box(std::make_shared<std::shared_ptr<Box>>(box), box.get()) {}

    void add(BoxFrame &&frame) override
    {
        const bool replaced = applyFrameTo(ints, texts, highest, dead, frame.key, std::move(frame.value), frame.offset,
                                           frame.length, [this](BoxRecord &record, const BoxKey &k) {
                                               record.m_box = m_box;
                                               record.m_key = k;
                                           });
        if (replaced)
            return;
        if (frame.key.isInt())
            firstAbsentInts.push_back(frame.key.intKey());
        else
            firstAbsentTexts.push_back(frame.key.textKey());
    }

    IntEntries ints;
    TextEntries texts;
    qint64 highest = -1;
    qint64 dead = 0;
    std::vector<quint32> firstAbsentInts;
    std::vector<QString> firstAbsentTexts;

private:
    std::shared_ptr<Box> m_box;
};

std::unique_ptr<BoxFramePart> Box::newLoadPart()
{
    return std::make_unique<LoadPart>(shared_from_this());
}

void Box::takeLoadPart(BoxFramePart &taken)
{
    LoadPart &part = static_cast<LoadPart &>(taken);
    // A key the share found absent, but live from before, was replaced or
    // removed by the share's first frame of it: the entry from before goes
    // as a deletion would take it.
    const std::optional<quint32> last = m_intEntries.lastKey();
    for (const quint32 key : part.firstAbsentInts) {
        if (last && key <= *last)  // past every key before is the common case, and no search
            applyFrame(BoxKey(key), std::nullopt, 0, 0);
    }
    for (const QString &key : part.firstAbsentTexts)
        applyFrame(BoxKey(key), std::nullopt, 0, 0);
    m_dead += part.dead;
    m_highestIntKey = std::max(m_highestIntKey, part.highest);
    // Keys mostly follow the box's last: then the share's tree joins as it stands.
    m_intEntries.append(std::move(part.ints));
    m_textEntries.merge(part.texts);
}

QList<BoxKey> Box::write(std::vector<Op> ops)
{
    ensureOpen();
    Undo undo;
    undo.highest = m_highestIntKey;
    undo.dead = m_dead;
    // Room at once: growing copies every change kept so far.
    undo.changes.reserve(ops.size());
    undo.links.reserve(ops.size());
    QByteArray buffer;
    std::vector<BoxEvent> events;
    QList<BoxKey> keys;
    // A long run of additions (a list replaced) is encoded on several
    // threads first; the walk below still checks and applies each in order.
    std::optional<EncodedAdditions> encoded;
    if (ops.size() >= kSharedEncodeFrom
        && m_highestIntKey + qint64(ops.size()) < qint64(std::numeric_limits<quint32>::max())
        && std::all_of(ops.cbegin(), ops.cend(), [](const Op &op) { return !op.key && op.value; })) {
        encoded = encodeAdditions(
            ops.size(), [&](std::size_t i) -> const BoxValue & { return *ops[i].value; }, quint32(m_highestIntKey + 1),
            *m_adapters);
        events.reserve(ops.size());
        keys.reserve(qsizetype(ops.size()));
    }
    qint64 encodedBytes = 0;
    try {
        for (std::size_t index = 0; index < ops.size(); ++index) {
            Op &op = ops[index];
            if (!op.key && m_highestIntKey >= qint64(std::numeric_limits<quint32>::max()))
                throw BoxError(QStringLiteral("Box \"%1\" has no integer keys left.").arg(m_name));
            const BoxKey key = op.key ? *op.key : BoxKey(quint32(m_highestIntKey + 1));
            Entry *old = find(key);
            if (!op.value && !old)
                continue;
            const std::shared_ptr<BoxRecord> record = op.value ? op.value->record() : nullptr;
            // A record of a closed box keeps its link: it still belongs there, as saving it says.
            if (record && record->m_box && record->m_box.get() != this)
                throw BoxError(QStringLiteral("The record is already stored in box \"%1\".").arg(record->m_box->name()));
            if (record && record->m_box.get() == this && !(record->m_key == key))
                throw BoxError(QStringLiteral("The record is already stored under key %1 of box \"%2\".")
                                   .arg(record->m_key.toString(), m_name));

            quint32 length = 0;
            qint64 offset = 0;
            if (encoded) {
                if (index == encoded->failedAt)
                    std::rethrow_exception(encoded->failure);
                offset = m_appendPos + encodedBytes;
                length = encoded->lengths[index];
                encodedBytes += length;
            } else {
                offset = m_appendPos + buffer.size();
                length = appendBoxFrame(buffer, key, op.value ? &*op.value : nullptr, *m_adapters);
            }
            undo.changes.push_back({key, old ? std::optional<Entry>(*old) : std::nullopt});
            if (old && old->value.record() && old->value.record() != record)
                undo.keepLink(old->value.record());
            if (record)
                undo.keepLink(record);
            events.push_back({key, op.value ? *op.value : BoxValue(), !op.value});
            keys.append(key);
            applyFrame(key, std::move(op.value), offset, length);
        }
        if (encoded) {
            buffer.reserve(encodedBytes);
            for (const QByteArray &part : encoded->parts)
                buffer.append(part);
            encoded.reset();
        }
        if (!buffer.isEmpty())
            appendToFile(buffer);
    } catch (...) {
        // Nothing was queued yet, so no listener hears of a change that is undone.
        rollback(undo);
        throw;
    }
    if (events.empty())
        return keys;
    queueEvents(std::move(events));
    checkCompaction();
    return keys;
}

void Box::rollback(Undo &undo)
{
    for (auto it = undo.changes.rbegin(); it != undo.changes.rend(); ++it) {
        if (it->previous) {
            if (it->key.isInt())
                m_intEntries.insertOrAssign(it->key.intKey(), std::move(*it->previous));
            else
                m_textEntries.insert_or_assign(it->key.textKey(), std::move(*it->previous));
        } else if (it->key.isInt()) {
            m_intEntries.erase(it->key.intKey());
        } else {
            m_textEntries.erase(it->key.textKey());
        }
    }
    for (auto it = undo.links.rbegin(); it != undo.links.rend(); ++it) {
        it->record->m_box = it->box;
        it->record->m_key = it->key;
    }
    m_highestIntKey = undo.highest;
    m_dead = undo.dead;
}

BoxKey Box::add(BoxValue value)
{
    return write({Op{std::nullopt, std::move(value)}}).front();
}

QList<BoxKey> Box::appendRun(std::vector<BoxValue> values)
{
    // Checked and encoded first, written, and only then taken into memory: a
    // failed write leaves the box as it was without an undo kept per entry,
    // and far less fresh memory is touched than by the general walk.
    const std::size_t n = values.size();
    const quint32 firstKey = quint32(m_highestIntKey + 1);
    EncodedAdditions encoded = encodeAdditions(
        n, [&](std::size_t i) -> const BoxValue & { return values[i]; }, firstKey, *m_adapters);
    if (encoded.failure)
        std::rethrow_exception(encoded.failure);
    appendToFile(encoded.parts);
    qint64 offset = m_appendPos;
    for (quint32 length : encoded.lengths)
        offset -= length;
    encoded.parts.clear();
    QList<BoxKey> keys;
    keys.reserve(qsizetype(n));
    m_pending.reserveMore(n);
    for (std::size_t i = 0; i < n; ++i) {
        const BoxKey key(quint32(firstKey + i));
        const quint32 length = encoded.lengths[i];
        if (const std::shared_ptr<BoxRecord> &record = values[i].record())
            attach(*record, key);
        m_pending.push({key, values[i], false});
        m_intEntries.insertOrAssign(key.intKey(), Entry{std::move(values[i]), offset, length});
        offset += length;
        keys.append(key);
    }
    if (n > 0)
        m_highestIntKey = qint64(firstKey) + qint64(n) - 1;
    scheduleDelivery();
    checkCompaction();
    return keys;
}

QList<BoxKey> Box::addAll(std::vector<BoxValue> values)
{
    ensureOpen();
    // A list replaced: when every value is new to the boxes and the keys
    // last, the short road (the general walk gives the same box and errors).
    if (values.size() >= kSharedEncodeFrom
        && m_highestIntKey + qint64(values.size()) < qint64(std::numeric_limits<quint32>::max())
        && (m_intEntries.empty() || qint64(*m_intEntries.lastKey()) <= m_highestIntKey)
        && std::none_of(values.cbegin(), values.cend(), [](const BoxValue &v) { return v.record() && v.record()->m_box; })
        && !repeatsRecord(values))
        return appendRun(std::move(values));
    std::vector<Op> ops;
    ops.reserve(values.size());
    for (BoxValue &v : values)
        ops.push_back({std::nullopt, std::move(v)});
    return write(std::move(ops));
}

void Box::put(const BoxKey &key, BoxValue value)
{
    write({Op{key, std::move(value)}});
}

void Box::putAll(std::vector<std::pair<BoxKey, BoxValue>> entries)
{
    std::vector<Op> ops;
    ops.reserve(entries.size());
    for (auto &[k, v] : entries)
        ops.push_back({k, std::move(v)});
    write(std::move(ops));
}

void Box::deleteKey(const BoxKey &key)
{
    write({Op{key, std::nullopt}});
}

void Box::deleteAll(const QList<BoxKey> &keys)
{
    std::vector<Op> ops;
    ops.reserve(keys.size());
    for (const BoxKey &k : keys)
        ops.push_back({k, std::nullopt});
    write(std::move(ops));
}

int Box::clear()
{
    ensureOpen();
    if (!m_file.resize(0))
        throw BoxError(QStringLiteral("Could not clear box \"%1\": %2").arg(m_name, m_file.errorString()));
    m_appendPos = 0;
    // Straight to the delivery queue: a list of ten thousand removals is
    // fresh memory for nothing.
    const int count = size();
    const auto removed = [&](const BoxKey &key, const Entry &e) {
        detach(e.value);
        m_pending.push({key, BoxValue(), true});
    };
    m_pending.reserveMore(std::size_t(count));
    for (const auto &[k, e] : m_intEntries)
        removed(BoxKey(k), e);
    for (const auto &[k, e] : m_textEntries)
        removed(BoxKey(k), e);
    m_intEntries.clear();
    m_textEntries.clear();
    m_dead = 0;
    m_highestIntKey = -1;
    scheduleDelivery();
    return count;
}

void Box::checkCompaction()
{
    // More than 60 dead frames and more than 15 % of the live entries.
    if (!(m_dead > 60 && m_dead * 100 > qint64(size()) * 15))
        return;
    try {
        compact();
    } catch (const BoxError &e) {
        // The write itself is stored; the next write tries again.
        qWarning().noquote() << e.message();
    }
}

void Box::saveRecord(BoxRecord &record)
{
    ensureOpen();
    put(record.m_key, record.shared_from_this());
}

void Box::deleteRecord(BoxRecord &record)
{
    ensureOpen();
    deleteKey(record.m_key);
}

void Box::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_pending.clear();
    // The records keep their link, so that saving one says the box is closed.
    m_intEntries.clear();
    m_textEntries.clear();
    releaseFiles();
}

int Box::addListener(std::function<void()> listener)
{
    const int id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Box::removeListener(int id)
{
    std::erase_if(m_listeners, [id](const auto &l) { return l.first == id; });
}

void Box::queueEvents(std::vector<BoxEvent> events)
{
    m_pending.reserveMore(events.size());
    for (BoxEvent &e : events)
        m_pending.push(std::move(e));
    scheduleDelivery();
}

void Box::scheduleDelivery()
{
    if (!m_deliveryQueued && !m_pending.empty()) {
        m_deliveryQueued = true;
        QMetaObject::invokeMethod(this, &Box::deliverEvents, Qt::QueuedConnection);
    }
}

BoxEvent BoxEventQueue::take()
{
    BoxEvent event = std::move(m_items[m_head++]);
    if (empty())
        clear();
    return event;
}

void BoxEventQueue::clear()
{
    // A small array is kept for the next events; a large one goes back.
    constexpr std::size_t kKept = 64;
    m_items.clear();
    if (m_items.capacity() > kKept)
        std::vector<BoxEvent>().swap(m_items);
    m_head = 0;
}

void Box::deliverEvents()
{
    m_deliveryQueued = false;
    if (m_delivering)
        return;  // a listener runs a nested event loop; the outer walk goes on
    const std::shared_ptr<Box> keep = shared_from_this();
    m_delivering = true;
    while (m_open && !m_pending.empty()) {
        const BoxEvent event = m_pending.take();
        try {
            Q_EMIT changed(event);
            const auto listeners = m_listeners;
            for (const auto &[id, listener] : listeners) {
                const bool stillThere = std::any_of(m_listeners.begin(), m_listeners.end(),
                                                    [id = id](const auto &l) { return l.first == id; });
                if (stillThere)
                    listener();
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "A listener of box" << m_name << "failed:" << e.what();
        }
    }
    m_delivering = false;
}

void BoxRecord::save()
{
    if (!m_box)
        throw BoxError(QStringLiteral("The record is not in a box."));
    m_box->saveRecord(*this);
}

void BoxRecord::deleteFromBox()
{
    if (!m_box)
        throw BoxError(QStringLiteral("The record is not in a box."));
    m_box->deleteRecord(*this);
}

}  // namespace lumeno
