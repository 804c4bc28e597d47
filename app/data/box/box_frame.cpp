#include "data/box/box_frame.h"

#include "data/box/box_io.h"

#include <zlib.h>

#include <limits>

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

}  // namespace lumeno
