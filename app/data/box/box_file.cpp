// The file side of a box: opening with recovery, appending and compaction.
#include "data/box/box.h"

#include "data/box/box_error.h"
#include "data/box/box_files.h"
#include "data/box/box_frame.h"
#include "data/box/box_lock.h"
#include "data/box/box_utf8.h"
#include "data/owner_only.h"

#include <QDebug>
#include <QScopeGuard>

#include <algorithm>

namespace lumeno {

namespace {

constexpr qsizetype kCompactionBuffer = 64000;
constexpr QIODevice::OpenMode kBoxFileMode = QIODevice::ReadWrite | QIODevice::Unbuffered;

}  // namespace

std::shared_ptr<Box> Box::open(const QString &folder, const QString &name,
                               std::shared_ptr<const BoxAdapterRegistry> adapters)
{
    const QString stem = boxFileStem(name);
    std::shared_ptr<Box> box(new Box(stem, boxPaths(folder, stem), std::move(adapters)));
    box->load(name);
    return box;
}

void Box::load(const QString &originalName)
{
    // The lock comes first: a second program must not touch the files of a
    // box that is open, its compaction file included.
    m_lock = BoxLock::acquire(m_paths.lock);
    try {
        const bool hasBox = QFile::exists(m_paths.box);
        const bool hasCompaction = QFile::exists(m_paths.compaction);
        if (hasBox && hasCompaction) {
            // A compaction that did not finish; the box file is whole.
            if (!QFile::remove(m_paths.compaction))
                throw BoxError(QStringLiteral("Could not remove %1.").arg(m_paths.compaction));
        } else if (hasCompaction) {
            QString error;
            if (!replaceBoxFile(m_paths.compaction, m_paths.box, &error))
                throw BoxError(QStringLiteral("Could not restore %1: %2").arg(m_paths.compaction, error));
            qDebug("Restoring compacted file.");
        }
        m_file.setFileName(m_paths.box);
        if (!m_file.open(kBoxFileMode, kOwnerOnlyFile))
            throw BoxError(m_file.errorString());
        // Boxes hold visitors' personal data; earlier versions made them readable by all.
        if (m_file.permissions() != kOwnerOnlyFile)
            m_file.setPermissions(kOwnerOnlyFile);
        const qint64 size = m_file.size();
        const BoxFrameParts newPart = [this] { return newLoadPart(); };
        const BoxFramePartTaker take = [this](BoxFramePart &part) { takeLoadPart(part); };
#ifdef Q_OS_WIN
        // The file is read through a mapping of the system's cache: a copy
        // would cost a fresh buffer as large as the file on every open. The
        // lock keeps this program's other instances from cutting it meanwhile.
        uchar *mapped = size > 0 ? m_file.map(0, size) : nullptr;
        const auto unmap = [&] {
            if (mapped)
                m_file.unmap(mapped);
            mapped = nullptr;
        };
        const auto unmapOnError = qScopeGuard(unmap);
        QByteArray copy;
        if (!mapped && size > 0) {
            m_file.unsetError();
            copy = m_file.readAll();
            if (m_file.error() != QFileDevice::NoError)
                throw BoxError(m_file.errorString());
        }
        const QByteArrayView bytes = mapped ? QByteArrayView(mapped, size) : QByteArrayView(copy);
        const qint64 stop = decodeBoxFramesShared(bytes, *m_adapters, newPart, take);
        unmap();  // a mapped file cannot be cut on every system
#else
        // Read in windows that the decoding threads keep, not mapped: the
        // faults of a mapping cost more than the reads. The lock keeps this
        // program's other instances from cutting the file meanwhile.
        const qint64 stop = decodeBoxFileShared(m_file.handle(), size, *m_adapters, newPart, take);
#endif
        if (stop < size) {
            qDebug("Recovering corrupted box.");
            if (!m_file.resize(stop))
                throw BoxError(m_file.errorString());
        }
        m_appendPos = stop;
        m_open = true;
    } catch (const BoxError &e) {
        m_intEntries.clear();
        m_textEntries.clear();
        releaseFiles();
        throw BoxError(QStringLiteral("Could not open box \"%1\": %2").arg(originalName, e.message()));
    }
}

void Box::releaseFiles()
{
    if (m_file.isOpen())
        m_file.close();
    m_lock.reset();
}

void Box::appendToFile(const QByteArray &buffer)
{
    m_file.unsetError();
    if (m_file.seek(m_appendPos) && m_file.write(buffer) == buffer.size()) {
        m_appendPos += buffer.size();
        return;
    }
    const QString error = m_file.errorString();
    // A part of the buffer may have reached the file: cut it, or the next
    // open would read frames that were rolled back.
    m_file.unsetError();
    m_file.resize(m_appendPos);
    throw BoxError(QStringLiteral("Could not write box \"%1\": %2").arg(m_name, error));
}

void Box::appendToFile(const std::vector<QByteArray> &parts)
{
    m_file.unsetError();
    qint64 written = 0;
    bool ok = m_file.seek(m_appendPos);
    for (const QByteArray &part : parts) {
        if (!ok)
            break;
        ok = m_file.write(part) == part.size();
        written += part.size();
    }
    if (ok) {
        m_appendPos += written;
        return;
    }
    const QString error = m_file.errorString();
    m_file.unsetError();
    m_file.resize(m_appendPos);
    throw BoxError(QStringLiteral("Could not write box \"%1\": %2").arg(m_name, error));
}

void Box::compact()
{
    ensureOpen();
    std::vector<Entry *> live;
    live.reserve(m_intEntries.size() + m_textEntries.size());
    for (auto &[k, e] : m_intEntries)
        live.push_back(&e);
    for (auto &[k, e] : m_textEntries)
        live.push_back(&e);
    std::sort(live.begin(), live.end(), [](const Entry *a, const Entry *b) { return a->offset < b->offset; });

    QFile out(m_paths.compaction);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered, kOwnerOnlyFile))
        throw BoxError(QStringLiteral("Could not compact box: %1").arg(out.errorString()));
    const auto fail = [&](const QString &why) {
        out.close();
        throw BoxError(QStringLiteral("Could not compact box: %1").arg(why));
    };

    // Frames are copied as they are, through one read and one write buffer.
    QByteArray window;
    qint64 windowStart = 0;
    QByteArray pending;
    pending.reserve(kCompactionBuffer);
    std::vector<qint64> newOffsets;
    newOffsets.reserve(live.size());
    qint64 newSize = 0;
    for (const Entry *e : live) {
        newOffsets.push_back(newSize);
        qint64 pos = e->offset;
        const qint64 end = e->offset + e->length;
        while (pos < end) {
            if (pos < windowStart || pos >= windowStart + window.size()) {
                if (!m_file.seek(pos))
                    fail(m_file.errorString());
                window = m_file.read(kCompactionBuffer);
                windowStart = pos;
                if (window.isEmpty())
                    fail(QStringLiteral("Unexpected EOF."));
            }
            const qint64 take = qMin(end, windowStart + window.size()) - pos;
            pending.append(window.constData() + (pos - windowStart), take);
            pos += take;
            if (pending.size() >= kCompactionBuffer) {
                if (out.write(pending) != pending.size())
                    fail(out.errorString());
                pending.clear();
            }
        }
        newSize += e->length;
    }
    if (out.write(pending) != pending.size() || !syncBoxFile(out))
        fail(out.errorString());
    out.close();

    m_file.close();
    QString error;
    const bool replaced = replaceBoxFile(m_paths.compaction, m_paths.box, &error);
    if (!m_file.open(kBoxFileMode)) {
        // Without its file the box cannot go on; what is stored stays stored.
        close();
        throw BoxError(QStringLiteral("Could not reopen box \"%1\" after compaction.").arg(m_name));
    }
    if (!replaced) {
        QFile::remove(m_paths.compaction);
        throw BoxError(QStringLiteral("Could not compact box: %1").arg(error));
    }
    for (size_t i = 0; i < live.size(); ++i)
        live[i]->offset = newOffsets[i];
    m_appendPos = newSize;
    m_dead = 0;
}

}  // namespace lumeno
