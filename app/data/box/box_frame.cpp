#include "data/box/box_frame.h"

#include "data/box/box_io.h"
#include "data/box/box_utf8.h"
#include "data/in_parts.h"

#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

namespace lumeno {

quint32 boxCrc32(QByteArrayView bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto *p = reinterpret_cast<const Bytef *>(bytes.data());
    qsizetype left = bytes.size();
    while (left > 0) {
        const uInt chunk = uInt(qMin<qsizetype>(left, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return quint32(crc);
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

qint64 decodeBoxFramesShared(QByteArrayView bytes, const BoxAdapterRegistry &adapters, const BoxFrameSink &sink,
                             int threads, qsizetype sharedFrom)
{
    if (threads <= 0)
        threads = std::min(QThread::idealThreadCount(), 8);
    if (threads < 2 || bytes.size() < sharedFrom) {
        BoxTextCache texts;
        return decodeBoxFrames(bytes, adapters, sink, &texts);
    }

    // Where each frame would start, by the lengths alone; their checksums are
    // tested below, and nothing after the first that fails counts.
    struct Span {
        qint64 offset;
        quint32 length;
    };
    std::vector<Span> spans;
    spans.reserve(size_t(bytes.size() / 128));
    qint64 p = 0;
    while (bytes.size() - p >= 4) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.data() + p);
        if (length < kBoxFrameMinLength || length > quint64(bytes.size() - p))
            break;
        spans.push_back({p, length});
        p += length;
    }
    const qint64 scanned = p;

    struct Part {
        size_t begin = 0;
        size_t end = 0;
        std::vector<BoxFrame> frames;
        size_t stoppedAt = std::numeric_limits<size_t>::max();  // first frame that failed its checksum
        std::exception_ptr error;                                 // or the one that did not decode
    };
    const size_t partCount = std::min<size_t>(size_t(threads), std::max<size_t>(spans.size(), 1));
    std::vector<Part> parts(partCount);
    for (size_t i = 0; i < partCount; ++i) {
        parts[i].begin = spans.size() * i / partCount;
        parts[i].end = spans.size() * (i + 1) / partCount;
    }
    const auto work = [&](Part &part) {
        BoxTextCache texts;
        part.frames.reserve(part.end - part.begin);
        for (size_t i = part.begin; i < part.end; ++i) {
            const QByteArrayView frame = bytes.sliced(spans[i].offset, spans[i].length);
            if (checkedBoxFrameLength(frame) != spans[i].length) {
                part.stoppedAt = i;
                return;
            }
            try {
                part.frames.push_back(decodeCheckedBoxFrame(frame, spans[i].offset, adapters, &texts));
            } catch (...) {
                part.error = std::current_exception();
                part.stoppedAt = i;
                return;
            }
        }
    };
    runInParts(partCount, [&](size_t i) { work(parts[i]); });

    for (Part &part : parts) {
        for (BoxFrame &frame : part.frames)
            sink(std::move(frame));
        if (part.error)
            std::rethrow_exception(part.error);
        if (part.stoppedAt < spans.size())
            return spans[part.stoppedAt].offset;
    }
    return scanned;
}

}  // namespace lumeno
