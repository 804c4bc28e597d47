#pragma once

#include "data/box/box_key.h"
#include "data/box/box_value.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>

namespace lumeno {

class BoxAdapterRegistry;
class BoxTextCache;

// Frames: u32 length (the whole frame), key, typed value (absent for a
// deletion), CRC-32 of everything before it. All little-endian.
constexpr qsizetype kBoxFrameMinLength = 8;

quint32 boxCrc32(QByteArrayView bytes);

// Appends the frame of a key and its value, or of a deletion when value is
// null; answers the frame's length.
quint32 appendBoxFrame(QByteArray &out, const BoxKey &key, const BoxValue *value,
                       const BoxAdapterRegistry &adapters);
QByteArray encodeBoxFrame(const BoxKey &key, const BoxValue *value, const BoxAdapterRegistry &adapters);

struct BoxFrame {
    BoxKey key;
    std::optional<BoxValue> value;  // none for a deletion
    qint64 offset = 0;
    quint32 length = 0;
};

// Decodes the frames of a file in order and hands each to sink. Stops quietly
// at the first frame that is cut short or fails its checksum and answers that
// offset (the size of the file when all is whole). A frame that passes its
// checksum but does not decode throws BoxError.
template <class Sink>
qint64 decodeBoxFrames(QByteArrayView bytes, const BoxAdapterRegistry &adapters, Sink &&sink,
                       BoxTextCache *texts = nullptr);

// Takes the frames of one share of a file, in file order, on the thread that
// decodes that share.
class BoxFramePart {
public:
    virtual ~BoxFramePart() = default;
    virtual void add(BoxFrame &&frame) = 0;
};

// Decodes like decodeBoxFrames, answering the same offset and throwing the
// same error, with the file cut into shares that up to `threads` threads (0:
// as many as the machine has) check and decode at once, when it holds at
// least `sharedFrom` bytes. Each share's frames go to a part of its own,
// made by newPart on the calling thread; the parts whose frames count are
// handed to take in file order, on the calling thread, before the answer or
// the error. The frames of a part never handed to take do not count.
using BoxFrameParts = std::function<std::unique_ptr<BoxFramePart>()>;
using BoxFramePartTaker = std::function<void(BoxFramePart &)>;
#ifdef LUMENO_SHARE_ANY_SIZE
// The fuzz build: files of any size are shared, so that its small inputs take the threaded road.
constexpr qsizetype kBoxSharedDecodeFrom = 0;
#else
constexpr qsizetype kBoxSharedDecodeFrom = 1 << 20;
#endif
qint64 decodeBoxFramesShared(QByteArrayView bytes, const BoxAdapterRegistry &adapters, const BoxFrameParts &newPart,
                             const BoxFramePartTaker &take, int threads = 0,
                             qsizetype sharedFrom = kBoxSharedDecodeFrom);
// The same, with every frame that counts handed to sink in file order, on
// the calling thread.
using BoxFrameSink = std::function<void(BoxFrame &&)>;
qint64 decodeBoxFramesShared(QByteArrayView bytes, const BoxAdapterRegistry &adapters, const BoxFrameSink &sink,
                             int threads = 0, qsizetype sharedFrom = kBoxSharedDecodeFrom);

#ifndef Q_OS_WIN
// The same on a file open on a descriptor, `size` bytes long, read through
// positioned reads into a window of `window` bytes that each thread keeps
// rather than mapped: on some systems a mapping's page faults cost more than
// reading. A read that fails throws BoxError.
constexpr qsizetype kBoxReadWindow = 256 * 1024;
qint64 decodeBoxFileShared(int fd, qint64 size, const BoxAdapterRegistry &adapters, const BoxFrameParts &newPart,
                           const BoxFramePartTaker &take, int threads = 0, qsizetype sharedFrom = kBoxSharedDecodeFrom,
                           qsizetype window = kBoxReadWindow);
qint64 decodeBoxFileShared(int fd, qint64 size, const BoxAdapterRegistry &adapters, const BoxFrameSink &sink,
                           int threads = 0, qsizetype sharedFrom = kBoxSharedDecodeFrom,
                           qsizetype window = kBoxReadWindow);
#endif

// One frame whose checksum has passed: its key and value, read within it.
BoxFrame decodeCheckedBoxFrame(QByteArrayView frame, qint64 offset, const BoxAdapterRegistry &adapters,
                               BoxTextCache *texts = nullptr);
// The length of the whole frame at the start of bytes, or 0 when no whole
// frame with a good checksum is there.
quint32 checkedBoxFrameLength(QByteArrayView bytes);

template <class Sink>
qint64 decodeBoxFrames(QByteArrayView bytes, const BoxAdapterRegistry &adapters, Sink &&sink, BoxTextCache *texts)
{
    qint64 p = 0;
    while (const quint32 length = checkedBoxFrameLength(bytes.sliced(p))) {
        sink(decodeCheckedBoxFrame(bytes.sliced(p, length), p, adapters, texts));
        p += length;
    }
    return p;
}

}  // namespace lumeno
