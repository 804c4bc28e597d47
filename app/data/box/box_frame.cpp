#include "data/box/box_frame.h"

#include "data/box/box_error.h"
#include "data/box/box_io.h"
#include "data/box/box_utf8.h"
#include "data/in_parts.h"


#include <zlib.h>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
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

// The bytes of a file held in memory.
class MemoryBytes {
public:
    explicit MemoryBytes(QByteArrayView all) : m_all(all) {}
    qint64 size() const { return m_all.size(); }
    // n bytes from offset, fewer at the end of the file.
    QByteArrayView at(qint64 offset, qint64 n) const { return m_all.sliced(offset, std::min(n, size() - offset)); }
    // The same for a few bytes a probe looks at far ahead.
    QByteArrayView peek(qint64 offset, qint64 n) const { return at(offset, n); }
    // The reads of their own that peeks took.
    qint64 peekReads() const { return 0; }
    void release() {}

private:
    QByteArrayView m_all;
};

#ifndef Q_OS_WIN
// The bytes of a file read through positioned reads into a window that the
// thread keeps: mapping the file instead faults its pages in, which costs
// more than reading them on some systems, and what is checked and decoded
// next is then in the cache. A read that fails throws: it is no damage to
// cut away.
class WindowBytes {
public:
    WindowBytes(int fd, qint64 size, qint64 window)
        : m_fd(fd), m_size(size), m_window(std::max<qint64>(window, 8)), m_buffer(keptBuffer())
    {
    }
    qint64 size() const { return m_size; }
    QByteArrayView at(qint64 offset, qint64 n)
    {
        n = std::min(n, m_size - offset);
        if (offset < m_base || offset + n > m_base + m_filled)
            fill(offset, n);
        return QByteArrayView(m_buffer.constData() + (offset - m_base), n);
    }
    // A few bytes for a probe looking far ahead, read on their own when the
    // window does not hold them, so that it stays; valid until the next call.
    QByteArrayView peek(qint64 offset, qint64 n)
    {
        n = std::min<qint64>({n, m_size - offset, qint64(sizeof m_peeked)});
        if (offset >= m_base && offset + n <= m_base + m_filled)
            return QByteArrayView(m_buffer.constData() + (offset - m_base), n);
        read(offset, m_peeked, n);
        ++m_peekReads;
        return QByteArrayView(m_peeked, n);
    }
    qint64 peekReads() const { return m_peekReads; }
    // A window grown for a large frame is not kept.
    void release()
    {
        if (m_buffer.size() > 4 * m_window)
            m_buffer = QByteArray();
        m_filled = 0;
    }

private:
    static QByteArray &keptBuffer()
    {
        thread_local QByteArray kept;
        return kept;
    }
    void fill(qint64 offset, qint64 n)
    {
        const qint64 want = std::min(std::max<qint64>(n, m_window), m_size - offset);
        m_filled = 0;  // what it held is gone if the read fails
        if (m_buffer.size() < want) {
            m_buffer = QByteArray();  // nothing in it is worth copying
            m_buffer.resize(want);
        }
        read(offset, m_buffer.data(), want);
        m_base = offset;
        m_filled = want;
    }
    void read(qint64 offset, char *into, qint64 n) const
    {
        while (n > 0) {
            const ssize_t got = ::pread(m_fd, into, size_t(n), off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw BoxError(QString::fromLocal8Bit(std::strerror(errno)));
            if (got == 0)
                throw BoxError(QStringLiteral("The file ended before its size."));
            into += got;
            offset += got;
            n -= got;
        }
    }

    int m_fd;
    qint64 m_size;
    qint64 m_window;
    QByteArray &m_buffer;
    qint64 m_base = 0;
    qint64 m_filled = 0;
    qint64 m_peekReads = 0;
    char m_peeked[8];
};
#endif

// The length of the whole frame with a good checksum at offset, or 0.
template <class Bytes>
quint32 checkedFrameAt(Bytes &bytes, qint64 offset)
{
    const QByteArrayView head = bytes.at(offset, 4);
    if (head.size() < 4)
        return 0;
    const quint32 length = qFromLittleEndian<quint32>(head.data());
    if (length < kBoxFrameMinLength || length > quint64(bytes.size() - offset))
        return 0;
    return checkedBoxFrameLength(bytes.at(offset, length));
}

// Where a part of the file starts: the first offset from `from` on that
// holds a whole frame with a good checksum, or -1. Bytes inside a text can
// look like a frame too; the caller checks that the frames before lead here.
// The search gives up after checksumming about as many bytes as the share
// holds, so a file made to look like frames everywhere costs no more than
// the plain road.
template <class Bytes>
qint64 probableFrameStart(Bytes &bytes, qint64 from, qint64 to)
{
    // A frame's length and key kind, then those of the frames after it, must
    // fit before its checksum is worth computing.
    const auto fits = [&](qint64 q) {
        for (int i = 0; i < 4 && q < bytes.size(); ++i) {
            if (bytes.size() - q < kBoxFrameMinLength)
                return false;
            const QByteArrayView head = i == 0 ? bytes.at(q, 5) : bytes.peek(q, 5);
            const quint32 length = qFromLittleEndian<quint32>(head.data());
            if (length < kBoxFrameMinLength || length > quint64(bytes.size() - q))
                return false;
            if (head[4] != 0 && head[4] != 1)
                return false;
            q += length;
        }
        return true;
    };
    const qint64 budget = std::max<qint64>(to - from, 1 << 16);  // bytes checksummed before giving up
    // A read of its own for a look far ahead counts as this many bytes.
    constexpr qint64 kPeekCost = 1024;
    const qint64 peeksBefore = bytes.peekReads();
    qint64 spent = 0;
    for (qint64 q = from; q < to; ++q) {
        if (!fits(q)) {
            if ((bytes.peekReads() - peeksBefore) * kPeekCost > budget)
                return -1;
            continue;
        }
        const quint32 length = qFromLittleEndian<quint32>(bytes.at(q, 4).data());
        if (checkedFrameAt(bytes, q) == length)
            return q;
        spent += length;
        if (spent + (bytes.peekReads() - peeksBefore) * kPeekCost > budget)
            return -1;
    }
    return -1;
}

// decodeBoxFramesShared on bytes that each thread reads through a source of
// its own, made by newBytes(share) on that thread for shares of that many bytes.
template <class NewBytes>
qint64 decodeShared(qint64 size, const NewBytes &newBytes, const BoxAdapterRegistry &adapters,
                    const BoxFrameParts &newPart, const BoxFramePartTaker &take, int threads, qsizetype sharedFrom)
{
    using Bytes = decltype(newBytes(size));
    if (threads <= 0)
        threads = partThreads();
    if (threads < 2 || size < sharedFrom) {
        BoxTextCache texts;
        Bytes bytes = newBytes(size);
        const std::unique_ptr<BoxFramePart> part = newPart();
        qint64 p = 0;
        try {
            while (const quint32 length = checkedFrameAt(bytes, p)) {
                part->add(decodeCheckedBoxFrame(bytes.at(p, length), p, adapters, &texts));
                p += length;
            }
        } catch (...) {
            bytes.release();
            take(*part);
            throw;
        }
        bytes.release();
        take(*part);
        return p;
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
        std::exception_ptr error;  // or passed them and did not decode, or a read failed
        std::unique_ptr<BoxFramePart> part;
        std::atomic<bool> done{false};
    };
    const size_t shareCount = size_t(std::clamp<qint64>(size, 1, qint64(threads) * 16));
    std::vector<Share> shares(shareCount);
    for (size_t i = 0; i < shareCount; ++i) {
        shares[i].from = size * qint64(i) / qint64(shareCount);
        shares[i].to = size * qint64(i + 1) / qint64(shareCount);
        shares[i].part = newPart();
    }
    const auto walk = [&](Share &share, qint64 p, Bytes &bytes, BoxTextCache &texts) {
        share.start = p;
        try {
            while (p < share.to) {
                const quint32 length = checkedFrameAt(bytes, p);
                if (!length) {
                    share.stopped = true;
                    break;
                }
                share.part->add(decodeCheckedBoxFrame(bytes.at(p, length), p, adapters, &texts));
                p += length;
            }
        } catch (...) {
            share.error = std::current_exception();
        }
        share.end = p;
    };
    std::atomic<size_t> nextFree{0};
    std::atomic<bool> over{false};  // the outcome is known: nothing more is needed
    const auto decodeOne = [&](Bytes &bytes, BoxTextCache &texts) {
        const size_t i = nextFree.fetch_add(1);
        if (i >= shareCount || over.load())
            return false;
        Share &share = shares[i];
        qint64 start = 0;
        try {
            start = i == 0 ? 0 : probableFrameStart(bytes, share.from, share.to);
        } catch (...) {
            start = -1;  // the walk from the frames before meets the failure again, if it counts
        }
        if (start >= 0)
            walk(share, start, bytes, texts);
        share.done.store(true);
        share.done.notify_one();
        return true;
    };

    // The frames count only where the ones before lead to them; a share that
    // started elsewhere (or found no start) is walked again from there.
    qint64 outcome = -1;
    std::exception_ptr failure;
    const auto takeInOrder = [&](Bytes &bytes) {
        BoxTextCache texts;
        qint64 expected = 0;
        for (Share &share : shares) {
            while (!share.done.load()) {
                if (!decodeOne(bytes, texts))
                    share.done.wait(false);
            }
            if (expected >= share.to)
                continue;  // a frame before runs over this whole share
            if (share.start != expected) {
                share.stopped = false;
                share.error = nullptr;
                share.part = newPart();
                walk(share, expected, bytes, texts);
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
        Bytes bytes = newBytes(size / qint64(shareCount));
        if (i > 0) {
            BoxTextCache texts;
            while (decodeOne(bytes, texts)) {
            }
            bytes.release();
            return;
        }
        try {
            takeInOrder(bytes);
        } catch (...) {
            failure = std::current_exception();
        }
        bytes.release();
        over.store(true);
    });
    if (failure)
        std::rethrow_exception(failure);
    return outcome;
}

}  // namespace

qint64 decodeBoxFramesShared(QByteArrayView bytes, const BoxAdapterRegistry &adapters, const BoxFrameParts &newPart,
                             const BoxFramePartTaker &take, int threads, qsizetype sharedFrom)
{
    return decodeShared(
        bytes.size(), [bytes](qint64) { return MemoryBytes(bytes); }, adapters, newPart, take, threads, sharedFrom);
}

#ifndef Q_OS_WIN
qint64 decodeBoxFileShared(int fd, qint64 size, const BoxAdapterRegistry &adapters, const BoxFrameParts &newPart,
                           const BoxFramePartTaker &take, int threads, qsizetype sharedFrom, qsizetype window)
{
    return decodeShared(
        size,
        [=](qint64 share) {
            // A share and the end of its last frame in one read, mostly.
            return WindowBytes(fd, size, std::min<qint64>(window, std::max<qint64>(share + share / 4, 4096)));
        },
        adapters, newPart, take, threads, sharedFrom);
}
#endif

namespace {

class SinkPart : public BoxFramePart {
public:
    void add(BoxFrame &&frame) override { frames.push_back(std::move(frame)); }
    std::vector<BoxFrame> frames;
};

}  // namespace

namespace {

BoxFrameParts sinkParts()
{
    return [] { return std::make_unique<SinkPart>(); };
}

BoxFramePartTaker sinkTaker(const BoxFrameSink &sink)
{
    return [&sink](BoxFramePart &part) {
        for (BoxFrame &frame : static_cast<SinkPart &>(part).frames)
            sink(std::move(frame));
    };
}

}  // namespace

qint64 decodeBoxFramesShared(QByteArrayView bytes, const BoxAdapterRegistry &adapters, const BoxFrameSink &sink,
                             int threads, qsizetype sharedFrom)
{
    return decodeBoxFramesShared(bytes, adapters, sinkParts(), sinkTaker(sink), threads, sharedFrom);
}

#ifndef Q_OS_WIN
qint64 decodeBoxFileShared(int fd, qint64 size, const BoxAdapterRegistry &adapters, const BoxFrameSink &sink,
                           int threads, qsizetype sharedFrom, qsizetype window)
{
    return decodeBoxFileShared(fd, size, adapters, sinkParts(), sinkTaker(sink), threads, sharedFrom, window);
}
#endif

}  // namespace lumeno
