#include "data/box/box_frame.h"

#include "data/box/box_io.h"
#include "data/box/box_utf8.h"
#include "data/in_parts.h"


#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <vector>

namespace lumeno {

quint32 boxCrc32(QByteArrayView bytes)
{
    // Straight to the sized call: this runs once per frame, and the 32-bit
    // entry point only forwards to it.
    return quint32(crc32_z(0L, reinterpret_cast<const Bytef *>(bytes.data()), z_size_t(bytes.size())));
}

quint32 appendBoxFrame(QByteArray &out, const BoxKey &key, const BoxValue *value,
                       const BoxAdapterRegistry &adapters)
{
    const qsizetype start = out.size();
    BoxWriter w(out, adapters);
    w.writeUint32(0);  // the length, filled in below
    try {
        w.writeKey(key);
        if (value)
            w.writeValue(*value);
    } catch (...) {
        out.truncate(start);
        throw;
    }
    const qint64 length = out.size() - start + 4;
    if (length > std::numeric_limits<quint32>::max()) {
        out.truncate(start);
        throw BoxError(QStringLiteral("A value is too large for a box."));
    }
    qToLittleEndian(quint32(length), out.data() + start);
    w.writeUint32(boxCrc32(QByteArrayView(out).sliced(start)));
    return quint32(length);
}

QByteArray encodeBoxFrame(const BoxKey &key, const BoxValue *value, const BoxAdapterRegistry &adapters)
{
    QByteArray out;
    appendBoxFrame(out, key, value, adapters);
    return out;
}

quint32 checkedBoxFrameLength(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return 0;
    const quint32 length = qFromLittleEndian<quint32>(bytes.data());
    if (length < kBoxFrameMinLength || length > quint64(bytes.size()))
        return 0;
    const quint32 stored = qFromLittleEndian<quint32>(bytes.data() + length - 4);
    if (boxCrc32(bytes.first(length - 4)) != stored)
        return 0;
    return length;
}

BoxFrame decodeCheckedBoxFrame(QByteArrayView frame, qint64 offset, const BoxAdapterRegistry &adapters,
                               BoxTextCache *texts)
{
    BoxFrame out;
    out.offset = offset;
    out.length = quint32(frame.size());
    BoxReader r(frame.sliced(4, frame.size() - 8), adapters, texts);
    try {
        out.key = r.readKey();
        if (!r.atEnd()) {
            out.value = r.readValue();
            if (!r.atEnd())
                throw BoxError(QStringLiteral("Bytes are left over after the value."));
        }
    } catch (const BoxError &e) {
        throw BoxFrameError(offset, e.message());
    }
    return out;
}

namespace {

// Where a part of the file starts: the first offset from `from` on that
// holds a whole frame with a good checksum, or -1. Bytes inside a text can
// look like a frame too; the caller checks that the frames before lead here.
// The search gives up after checksumming about as many bytes as the share
// holds, so a file made to look like frames everywhere costs no more than
// the plain road.
qint64 probableFrameStart(QByteArrayView bytes, qint64 from, qint64 to)
{
    // A frame's length and key kind, then those of the frames after it, must
    // fit before its checksum is worth computing.
    const auto fits = [&](qint64 q) {
        for (int i = 0; i < 4 && q < bytes.size(); ++i) {
            if (bytes.size() - q < kBoxFrameMinLength)
                return false;
            const quint32 length = qFromLittleEndian<quint32>(bytes.data() + q);
            if (length < kBoxFrameMinLength || length > quint64(bytes.size() - q))
                return false;
            if (bytes[q + 4] != 0 && bytes[q + 4] != 1)
                return false;
            q += length;
        }
        return true;
    };
    const qint64 budget = std::max<qint64>(to - from, 1 << 16);  // bytes checksummed before giving up
    qint64 spent = 0;
    for (qint64 q = from; q < to; ++q) {
        if (!fits(q))
            continue;
        const quint32 length = qFromLittleEndian<quint32>(bytes.data() + q);
        if (checkedBoxFrameLength(bytes.sliced(q)) == length)
            return q;
        spent += length;
        if (spent > budget)
            return -1;
    }
    return -1;
}

}  // namespace

qint64 decodeBoxFramesShared(QByteArrayView bytes, const BoxAdapterRegistry &adapters, const BoxFrameParts &newPart,
                             const BoxFramePartTaker &take, int threads, qsizetype sharedFrom)
{
    if (threads <= 0)
        threads = partThreads();
    if (threads < 2 || bytes.size() < sharedFrom) {
        BoxTextCache texts;
        const std::unique_ptr<BoxFramePart> part = newPart();
        qint64 stop = 0;
        try {
            stop = decodeBoxFrames(bytes, adapters, [&](BoxFrame &&frame) { part->add(std::move(frame)); }, &texts);
        } catch (...) {
            take(*part);
            throw;
        }
        take(*part);
        return stop;
    }

    // The file is cut into shares of bytes, many per thread, so that a thread
    // the machine holds back leaves little for the others to wait on. A
    // thread finds the first frame in its share, then checks and decodes
    // frames in one pass until one starts past its share. Walking the lengths alone first
    // would read the file twice, the first time one cache miss per frame.
    // This thread takes the shares in order as they are done, decoding
    // shares of its own while the next is not, so taking overlaps decoding.
    struct Share {
        qint64 from = 0;  // the bytes where this share's frames start
        qint64 to = 0;
        qint64 start = -1;  // where its first frame was found, or -1
        qint64 end = 0;     // where its frames end: past `to`, or where one failed
        bool stopped = false;  // a frame failed its length or checksum at `end`
        std::exception_ptr error;  // or passed them and did not decode
        std::unique_ptr<BoxFramePart> part;
        std::atomic<bool> done{false};
    };
    const size_t shareCount = size_t(std::clamp<qsizetype>(bytes.size(), 1, qsizetype(threads) * 16));
    std::vector<Share> shares(shareCount);
    for (size_t i = 0; i < shareCount; ++i) {
        shares[i].from = bytes.size() * qint64(i) / qint64(shareCount);
        shares[i].to = bytes.size() * qint64(i + 1) / qint64(shareCount);
        shares[i].part = newPart();
    }
    const auto walk = [&](Share &share, qint64 p, BoxTextCache &texts) {
        share.start = p;
        while (p < share.to) {
            const quint32 length = checkedBoxFrameLength(bytes.sliced(p));
            if (!length) {
                share.stopped = true;
                break;
            }
            try {
                share.part->add(decodeCheckedBoxFrame(bytes.sliced(p, length), p, adapters, &texts));
            } catch (...) {
                share.error = std::current_exception();
                break;
            }
            p += length;
        }
        share.end = p;
    };
    std::atomic<size_t> nextFree{0};
    std::atomic<bool> over{false};  // the outcome is known: nothing more is needed
    const auto decodeOne = [&](BoxTextCache &texts) {
        const size_t i = nextFree.fetch_add(1);
        if (i >= shareCount || over.load())
            return false;
        Share &share = shares[i];
        const qint64 start = i == 0 ? 0 : probableFrameStart(bytes, share.from, share.to);
        if (start >= 0)
            walk(share, start, texts);
        share.done.store(true);
        share.done.notify_one();
        return true;
    };

    // The frames count only where the ones before lead to them; a share that
    // started elsewhere (or found no start) is walked again from there.
    qint64 outcome = -1;
    std::exception_ptr failure;
    const auto takeInOrder = [&] {
        BoxTextCache texts;
        qint64 expected = 0;
        for (Share &share : shares) {
            while (!share.done.load()) {
                if (!decodeOne(texts))
                    share.done.wait(false);
            }
            if (expected >= share.to)
                continue;  // a frame before runs over this whole share
            if (share.start != expected) {
                share.stopped = false;
                share.error = nullptr;
                share.part = newPart();
                walk(share, expected, texts);
            }
            take(*share.part);
            share.part.reset();
            if (share.error) {
                failure = share.error;
                return;
            }
            if (share.stopped) {
                outcome = share.end;
                return;
            }
            expected = share.end;
        }
        outcome = expected;
    };
    runInParts(size_t(threads), [&](size_t i) {
        if (i > 0) {
            BoxTextCache texts;
            while (decodeOne(texts)) {
            }
            return;
        }
        try {
            takeInOrder();
        } catch (...) {
            failure = std::current_exception();
        }
        over.store(true);
    });
    if (failure)
        std::rethrow_exception(failure);
    return outcome;
}

namespace {

class SinkPart : public BoxFramePart {
public:
    void add(BoxFrame &&frame) override { frames.push_back(std::move(frame)); }
    std::vector<BoxFrame> frames;
};

}  // namespace

qint64 decodeBoxFramesShared(QByteArrayView bytes, const BoxAdapterRegistry &adapters, const BoxFrameSink &sink,
                             int threads, qsizetype sharedFrom)
{
    return decodeBoxFramesShared(
        bytes, adapters, [] { return std::make_unique<SinkPart>(); },
        [&](BoxFramePart &part) {
            for (BoxFrame &frame : static_cast<SinkPart &>(part).frames)
                sink(std::move(frame));
        },
        threads, sharedFrom);
}

}  // namespace lumeno
