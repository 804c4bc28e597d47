#pragma once

#include "data/box/box_int_map.h"
#include "data/box/box_key.h"
#include "data/box/box_names.h"
#include "data/box/box_value.h"
#include "data/box_record.h"

#include <QFile>
#include <QList>
#include <QObject>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumeno {

class BoxAdapterRegistry;
class BoxFramePart;
class BoxLock;

// One change of a box: the key and its new value, or a removal.
struct BoxEvent {
    BoxKey key;
    BoxValue value;
    bool deleted = false;
};

// Change events waiting for delivery, in order. One array rather than a
// deque's small blocks: the twenty thousand events of a replaced list are
// one block, given back whole once delivered, and leave no holes between
// the records that outlive them.
class BoxEventQueue {
public:
    bool empty() const { return m_head == m_items.size(); }
    // Room for count more; the array still grows by doubling.
    void reserveMore(std::size_t count)
    {
        if (m_items.size() + count > m_items.capacity())
            m_items.reserve(std::max(m_items.size() + count, 2 * m_items.capacity()));
    }
    void push(BoxEvent event) { m_items.push_back(std::move(event)); }
    BoxEvent take();
    void clear();

private:
    std::vector<BoxEvent> m_items;
    std::size_t m_head = 0;
};

// A named box of entries, held wholly in memory and backed by one
// append-only file. Every call runs to its end before it returns; change
// events reach their listeners later, from the event loop, one at a time and
// in order. Operations on a closed box throw "Box has already been closed.".
class Box : public QObject, public std::enable_shared_from_this<Box> {
    Q_OBJECT
public:
    // Opens the box of that name in the folder. Throws BoxError when the name
    // is refused, another program holds the box, or a frame does not decode.
    static std::shared_ptr<Box> open(const QString &folder, const QString &name,
                                     std::shared_ptr<const BoxAdapterRegistry> adapters);
    ~Box() override;

    QString name() const { return m_name; }
    bool isOpen() const { return m_open; }
    const BoxPaths &paths() const { return m_paths; }

    // Entries in key order: integer keys ascending, then text keys.
    int size() const;
    bool isEmpty() const { return size() == 0; }
    bool contains(const BoxKey &key) const;
    std::optional<BoxValue> get(const BoxKey &key) const;
    QList<BoxKey> keys() const;
    std::vector<BoxValue> values() const;
    // The records of class T among the values, in key order.
    template <class T>
    std::vector<std::shared_ptr<T>> records() const
    {
        std::vector<std::shared_ptr<T>> out;
        forEachValue([&](const BoxValue &v) {
            if (auto r = v.recordAs<T>())
                out.push_back(std::move(r));
        });
        return out;
    }

    // The last record of class T, in key order, that `match` accepts; null
    // when there is none. Walks back from the end without copying the box.
    template <class T, class Match>
    std::shared_ptr<T> lastRecord(Match &&match) const;

    // Writes. Each call appends its frames at the end of the file, in one go;
    // when the write fails the box is left as it was and BoxError is thrown.
    BoxKey add(BoxValue value);
    QList<BoxKey> addAll(std::vector<BoxValue> values);
    void put(const BoxKey &key, BoxValue value);
    void putAll(std::vector<std::pair<BoxKey, BoxValue>> entries);
    // Nothing is written for keys that are not in the box.
    void deleteKey(const BoxKey &key);
    void deleteAll(const QList<BoxKey> &keys);
    // Answers the number of entries removed; the next add gets key 0.
    int clear();
    // Rewrites the file with only the live frames. Runs by itself when dead
    // frames pass their limit.
    void compact();
    // Closing a closed box does nothing.
    void close();

    int deadFrameCount() const { return int(m_dead); }

    // Listeners without arguments, called once per change event.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

Q_SIGNALS:
    void changed(const lumeno::BoxEvent &event);

private:
    friend class BoxRecord;
    struct Entry {
        BoxValue value;
        qint64 offset = 0;
        quint32 length = 0;
    };
    struct Op {
        std::optional<BoxKey> key;  // none: the next integer key
        std::optional<BoxValue> value;  // none: a deletion
    };
    struct Undo;
    class LoadPart;
    using IntEntries = BoxIntMap<Entry>;
    using TextEntries = std::map<QString, Entry>;

    Box(QString name, BoxPaths paths, std::shared_ptr<const BoxAdapterRegistry> adapters);
    void load(const QString &originalName);
    void ensureOpen() const;
    template <class F> void forEachValue(F &&f) const;
    Entry *find(const BoxKey &key);
    const Entry *find(const BoxKey &key) const;
    // Applies to memory without events; answers whether a live entry was replaced or removed.
    bool applyFrame(const BoxKey &key, std::optional<BoxValue> value, qint64 offset, quint32 length);
    // The same on any entries, with the counters they go with; attach(record, key) links a stored record.
    template <class Attach>
    static bool applyFrameTo(IntEntries &ints, TextEntries &texts, qint64 &highest, qint64 &dead, const BoxKey &key,
                             std::optional<BoxValue> value, qint64 offset, quint32 length, Attach &&attach);
    // What load hands the shared decoding: a part per share of the file, and
    // the taking of a part's entries into the box, in file order.
    std::unique_ptr<BoxFramePart> newLoadPart();
    void takeLoadPart(BoxFramePart &part);
    QList<BoxKey> write(std::vector<Op> ops);
    // A long run of additions of records not in any box, under the next keys.
    QList<BoxKey> appendRun(std::vector<BoxValue> values);
    void rollback(Undo &undo);
    void appendToFile(const QByteArray &buffer);
    // The parts one after the other, as one buffer of them would be.
    void appendToFile(const std::vector<QByteArray> &parts);
    void checkCompaction();
    void saveRecord(BoxRecord &record);
    void deleteRecord(BoxRecord &record);
    void attach(BoxRecord &record, const BoxKey &key);
    static void detach(const BoxValue &value);
    void queueEvents(std::vector<BoxEvent> events);
    void scheduleDelivery();
    void deliverEvents();
    void releaseFiles();

    QString m_name;
    BoxPaths m_paths;
    std::shared_ptr<const BoxAdapterRegistry> m_adapters;
    std::unique_ptr<BoxLock> m_lock;
    QFile m_file;
    bool m_open = false;
    qint64 m_appendPos = 0;
    qint64 m_highestIntKey = -1;
    qint64 m_dead = 0;
    IntEntries m_intEntries;
    TextEntries m_textEntries;
    BoxEventQueue m_pending;
    bool m_deliveryQueued = false;
    bool m_delivering = false;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextListenerId = 1;
};

template <class F>
void Box::forEachValue(F &&f) const
{
    ensureOpen();
    for (const auto &[k, e] : m_intEntries)
        f(e.value);
    for (const auto &[k, e] : m_textEntries)
        f(e.value);
}

template <class T, class Match>
std::shared_ptr<T> Box::lastRecord(Match &&match) const
{
    ensureOpen();
    const auto test = [&](const Entry &e) -> std::shared_ptr<T> {
        std::shared_ptr<T> r = e.value.template recordAs<T>();
        return r && match(*r) ? r : nullptr;
    };
    for (auto it = m_textEntries.rbegin(); it != m_textEntries.rend(); ++it) {
        if (auto r = test(it->second))
            return r;
    }
    std::shared_ptr<T> found;
    m_intEntries.findLast([&](const Entry &e) { return bool(found = test(e)); });
    return found;
}

}  // namespace lumeno

Q_DECLARE_METATYPE(lumeno::BoxEvent)
