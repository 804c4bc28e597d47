// A box file as it may be found on disk: opened by the store (decoding,
// recovery of a damaged tail), written to and reopened; and decoded in
// shares on several threads, which must give what one thread gives.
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

#include <cstdint>
#include <cstdlib>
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
    std::shared_ptr<Box> box;
    try {
        box = s.store.open(QStringLiteral("f"));
    } catch (const BoxError &) {
        return 0;  // a frame that passes its checksum and does not decode
    }
    for (const BoxValue &value : box->values())
        touch(value);
    // What was recovered must take new writes, and a reopen must show them.
    const auto reply = std::make_shared<QuickReply>(QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("c"));
    const BoxKey key = box->add(reply);
    const QList<BoxKey> keys = box->keys();
    if (keys.size() > 1)
        box->deleteKey(keys.front() == key ? keys.back() : keys.front());
    const int expected = box->size();
    box->close();
    box = s.store.open(QStringLiteral("f"));
    if (box->size() != expected || !box->contains(key))
        std::abort();
    box->close();
    return 0;
}
