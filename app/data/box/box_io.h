#pragma once

#include "data/box/box_error.h"
#include "data/box/box_key.h"
#include "data/box/box_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <cstring>

namespace lumeno {

class BoxAdapterRegistry;
class BoxTextBlock;
class BoxTextCache;

// How deep lists, maps and records may lie inside one another: far past any
// value the console stores (a record of texts is one deep). Reading and
// writing go down one call per level, so this bounds their stack too: a
// frame that nests deeper does not decode, and none is written.
constexpr int kBoxMaxNesting = 64;

// One level down while it lasts; past the bound it throws BoxError.
class BoxNesting {
public:
    explicit BoxNesting(int &depth) : m_depth(depth)
    {
        if (m_depth >= kBoxMaxNesting)
            throw BoxError(QStringLiteral("Values nest more than %1 deep.").arg(kBoxMaxNesting));
        ++m_depth;
    }
    ~BoxNesting() { --m_depth; }
    BoxNesting(const BoxNesting &) = delete;
    BoxNesting &operator=(const BoxNesting &) = delete;

private:
    int &m_depth;
};

// Reads the bytes of one frame, little-endian, never past the frame's end.
class BoxReader {
public:
    BoxReader(QByteArrayView bytes, const BoxAdapterRegistry &adapters, BoxTextCache *texts = nullptr)
        : m_p(bytes.data()), m_end(bytes.data() + bytes.size()), m_adapters(&adapters), m_texts(texts) {}

    qsizetype remaining() const { return m_end - m_p; }
    bool atEnd() const { return m_p == m_end; }
    const BoxAdapterRegistry &adapters() const { return *m_adapters; }

    quint8 peekByte() const
    {
        need(1);
        return quint8(*m_p);
    }
    quint8 readByte()
    {
        need(1);
        return quint8(*m_p++);
    }
    quint32 readUint32()
    {
        need(4);
        const quint32 v = qFromLittleEndian<quint32>(m_p);
        m_p += 4;
        return v;
    }
    double readDouble()
    {
        need(8);
        const quint64 bits = qFromLittleEndian<quint64>(m_p);
        m_p += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QByteArrayView readBytes(qsizetype n)
    {
        need(n);
        QByteArrayView v(m_p, n);
        m_p += n;
        return v;
    }
    // n bytes of UTF-8; malformed UTF-8 fails the read.
    QString readUtf8(qsizetype n);
    QString readText() { return readUtf8(readUint32()); }
    // A text read into a record's block of texts, set when the block is finished.
    void readText(BoxTextBlock &block, QString *into);
    BoxKey readKey();
    BoxValue readValue();

private:
    void need(qsizetype n) const
    {
        if (n < 0 || n > m_end - m_p)
            throw BoxRangeError();
    }

    const char *m_p;
    const char *m_end;
    const BoxAdapterRegistry *m_adapters;
    BoxTextCache *m_texts;
    int m_nesting = 0;  // lists, maps and records being read
};

// Appends little-endian bytes to a buffer.
class BoxWriter {
public:
    BoxWriter(QByteArray &out, const BoxAdapterRegistry &adapters) : m_out(&out), m_adapters(&adapters) {}

    QByteArray &buffer() { return *m_out; }
    const BoxAdapterRegistry &adapters() const { return *m_adapters; }

    void writeByte(quint8 v) { m_out->append(char(v)); }
    void writeUint32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out->append(b, 4);
    }
    void writeDouble(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        m_out->append(b, 8);
    }
    void writeBytes(QByteArrayView v) { m_out->append(v); }
    // A count of 32 bits, refusing what does not fit.
    void writeCount(qsizetype n);
    void writeText(const QString &text);
    void writeKey(const BoxKey &key);
    void writeValue(const BoxValue &value);

private:
    QByteArray *m_out;
    const BoxAdapterRegistry *m_adapters;
    int m_nesting = 0;  // lists, maps and records being written
};

}  // namespace lumeno
