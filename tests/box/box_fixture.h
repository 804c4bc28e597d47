#pragma once

// A small record and helpers shared by the box tests.

#include "data/box/box_adapter.h"
#include "data/box/box_frame.h"
#include "data/box/box_store.h"
#include "data/box/record_adapters.h"
#include "data/box_record.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

namespace boxtest {

using namespace lumeno;

// Shaped like a quick reply, so the known frame vectors apply to it.
struct Note : BoxRecord {
    Note(QString i, QString t, std::optional<QString> c) : id(std::move(i)), title(std::move(t)), content(std::move(c)) {}
    QString id;
    QString title;
    std::optional<QString> content;
};

class NoteAdapter : public TypedBoxAdapter<Note> {
public:
    quint8 typeId() const override { return 2; }

protected:
    std::shared_ptr<Note> readRecord(BoxReader &reader) const override
    {
        BoxFields<3> f(reader);
        QString id = f.text(0);
        QString title = f.text(1);
        return std::make_shared<Note>(std::move(id), std::move(title), f.optionalText(2));
    }
    void writeRecord(BoxWriter &writer, const Note &note) const override
    {
        BoxFieldWriter w(writer, 3);
        w.text(0, note.id);
        w.text(1, note.title);
        w.optionalText(2, note.content);
    }
};

inline std::shared_ptr<Note> note(const QString &id, const QString &title = QStringLiteral("t"),
                                  std::optional<QString> content = QStringLiteral("c"))
{
    return std::make_shared<Note>(id, title, std::move(content));
}

inline std::shared_ptr<BoxAdapterRegistry> noteAdapters()
{
    auto r = std::make_shared<BoxAdapterRegistry>();
    r->add(std::make_unique<NoteAdapter>());
    return r;
}

// The console's own adapters: messages, visitors and quick replies.
inline std::shared_ptr<BoxAdapterRegistry> recordAdapters()
{
    auto r = std::make_shared<BoxAdapterRegistry>();
    r->add(std::make_unique<MessageAdapter>());
    r->add(std::make_unique<VisitorAdapter>());
    r->add(std::make_unique<QuickReplyAdapter>());
    return r;
}

inline std::unique_ptr<BoxStore> noteStore(const QString &folder)
{
    auto store = std::make_unique<BoxStore>(folder);
    store->registerAdapter(std::make_unique<NoteAdapter>());
    return store;
}

inline QByteArray hex(const char *spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The bytes of a value as the box writes them, for comparing records by content.
inline QByteArray encoded(const BoxValue &value, const BoxAdapterRegistry &adapters)
{
    QByteArray out;
    BoxWriter(out, adapters).writeValue(value);
    return out;
}

// A frame around raw key and value bytes, with a correct length and checksum.
inline QByteArray rawFrame(const QByteArray &keyAndValue)
{
    QByteArray f(4, '\0');
    f += keyAndValue;
    qToLittleEndian(quint32(f.size() + 4), f.data());
    const quint32 crc = boxCrc32(f);
    char c[4];
    qToLittleEndian(crc, c);
    return f + QByteArray(c, 4);
}

// A whole frame of a note that is valid UTF-8 too, so that a text can hold
// it: a frame for a thread to take as a start where there is none.
inline QByteArray frameThatIsText(const BoxAdapterRegistry &adapters)
{
    for (int i = 0;; ++i) {
        const BoxValue v = note(QStringLiteral("f%1").arg(i));
        const QByteArray frame = encodeBoxFrame(BoxKey(0u), &v, adapters);
        if (std::all_of(frame.begin(), frame.end(), [](char c) { return uchar(c) < 0x80; }))
            return frame;
    }
}

}  // namespace boxtest
