// A box file as it may be found on disk: opened by the store (decoding,
// recovery of a damaged tail), written to and reopened; and decoded in
// shares on several threads, which must give what one thread gives. This
// build shares files of any size: the store's open, with its joining of the
// shares' entries, must hold what applying one thread's frames gives.
#include "data/box/box.h"
#include "data/box/box_error.h"
#include "data/box/box_frame.h"
#include "data/box/box_names.h"
#include "data/box/box_store.h"
#include "data/box/record_adapters.h"
#include "data/message.h"
#include "data/quick_reply.h"
#include "data/visitor.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

using namespace lumeno;

namespace {

struct Scratch {
    // On tmpfs where there is one: every input is a file write and a reopen.
    QTemporaryDir dir{QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/lumeno-fuzz-XXXXXX")
                                                               : QString()};
    BoxStore store{dir.path()};
    BoxAdapterRegistry adapters;
    Scratch()
    {
        registerRecordAdapters(store);
        adapters.add(std::make_unique<MessageAdapter>());
        adapters.add(std::make_unique<VisitorAdapter>());
        adapters.add(std::make_unique<QuickReplyAdapter>());
        // "Recovering corrupted box." for nearly every input says nothing here.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }
};

Scratch &scratch()
{
    static Scratch s;
    return s;
}

void touch(const BoxValue &value)
{
    if (const auto m = value.recordAs<Message>())
        (void)m->toJson();
    else if (const auto v = value.recordAs<Visitor>())
        (void)v->id.size();
    else if (const auto q = value.recordAs<QuickReply>())
        (void)q->toJson();
}

// A box's entries as their encoded values by key, its dead frames, the size
// of its file and its next integer key; or why it did not open.
struct Opened {
    std::map<BoxKey, QByteArray> entries;
    qint64 dead = 0;
    qint64 size = 0;
    BoxKey next;
    QString failure;
    friend bool operator==(const Opened &, const Opened &) = default;
};

QByteArray encoded(const BoxValue &value, const BoxAdapterRegistry &adapters)
{
    QByteArray out;
    BoxWriter(out, adapters).writeValue(value);
    return out;
}

// What an open must make of the file: its frames as one thread reads them,
// applied in order.
Opened applied(QByteArrayView file, const BoxAdapterRegistry &adapters)
{
    Opened out;
    qint64 highest = -1;
    try {
        out.size = decodeBoxFrames(file, adapters, [&](BoxFrame &&f) {
            const bool live = out.entries.count(f.key) > 0;
            out.dead += live ? 1 : 0;
            if (!f.value) {
                out.entries.erase(f.key);
                return;
            }
            out.entries[f.key] = encoded(*f.value, adapters);
            if (f.key.isInt())
                highest = std::max<qint64>(highest, f.key.intKey());
        });
    } catch (const BoxFrameError &e) {
        return Opened{{}, 0, 0, {}, QStringLiteral("Could not open box \"f\": %1").arg(e.message())};
    }
    out.next = BoxKey(quint32(highest + 1));
    return out;
}

// What the store's open made of it.
Opened opened(Box &box, const BoxAdapterRegistry &adapters)
{
    Opened out;
    for (const BoxKey &key : box.keys())
        out.entries[key] = encoded(*box.get(key), adapters);
    out.dead = box.deadFrameCount();
    out.size = QFile(box.paths().box).size();
    return out;
}

// The frames' keys and offsets, then where decoding stopped or failed.
template <class Decode>
std::vector<QString> framesOf(Decode &&decode)
{
    std::vector<QString> seen;
    try {
        const qint64 stop = decode([&](BoxFrame &&f) {
            seen.push_back(f.key.toString() + QLatin1Char('@') + QString::number(f.offset) + (f.value ? QString() : QStringLiteral("-")));
        });
        seen.push_back(QStringLiteral("stop %1").arg(stop));
    } catch (const BoxFrameError &e) {
        seen.push_back(QStringLiteral("error at %1").arg(e.offset()));
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    Scratch &s = scratch();
    const QByteArrayView file(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const auto one = framesOf([&](auto &&sink) { return decodeBoxFrames(file, s.adapters, sink); });
    const auto shared = framesOf([&](auto &&sink) { return decodeBoxFramesShared(file, s.adapters, sink, 3, 0); });
    if (one != shared)
        std::abort();
    const BoxPaths paths = boxPaths(s.dir.path(), QStringLiteral("f"));
    {
        QFile file(paths.box);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(bytes), qint64(size));
    }
    {
        // Read back through windows of a size the input picks, on one thread and on three.
        QFile file(paths.box);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            std::abort();
        const qsizetype window = size > 0 ? 8 + bytes[size - 1] % 120 : 8;
        for (const int threads : {1, 3}) {
            const auto read = framesOf([&](auto &&sink) {
                return decodeBoxFileShared(file.handle(), qint64(size), s.adapters, sink, threads, 0, window);
            });
            if (read != one)
                std::abort();
        }
    }
    const Opened expected = applied(file, s.adapters);
    std::shared_ptr<Box> box;
    try {
        box = s.store.open(QStringLiteral("f"));
    } catch (const BoxError &e) {
        // A frame that passes its checksum and does not decode.
        if (expected.failure != e.message())
            std::abort();
        return 0;
    }
    Opened got = opened(*box, s.adapters);
    for (const BoxValue &value : box->values())
        touch(value);
    // What was recovered must take new writes, and a reopen must show them.
    const auto reply = std::make_shared<QuickReply>(QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("c"));
    const BoxKey key = box->add(reply);
    got.next = key;
    if (!(got == expected))
        std::abort();
    const QList<BoxKey> keys = box->keys();
    if (keys.size() > 1)
        box->deleteKey(keys.front() == key ? keys.back() : keys.front());
    const int count = box->size();
    box->close();
    box = s.store.open(QStringLiteral("f"));
    if (box->size() != count || !box->contains(key))
        std::abort();
    box->close();
    return 0;
}
