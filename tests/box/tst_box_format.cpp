/*
 * Checks the byte form of box frames in both directions: values go through the writer and are
 * compared with bytes written out by hand, and bytes go through the reader and are compared with
 * values, stops or errors. Most checks come in pairs, where a function ending in _data fills a
 * table and the function of the same name runs once for each row. Decoding has two ways to end
 * early, and the tests keep them apart: a frame that is cut short or fails its checksum ends the
 * reading quietly at its offset, while one that passes its checksum but does not decode throws
 * BoxFrameError. The later tests hold the decoders that use several threads to what one thread
 * reads, and the writer to refusing what could not be read back.
 */
#include "box_fixture.h"

#include "data/box/box_error.h"
#include "data/box/box_utf8.h"

#include <QTemporaryFile>
#include <QTest>

#include <cmath>
#include <limits>

using namespace boxtest;

// Test tables keep their cells as QVariant, so both types must be known to Qt's meta-type system
// before addColumn and QFETCH can use them. The macro has to stand outside any namespace, hence
// the full names.
Q_DECLARE_METATYPE(lumeno::BoxValue)
Q_DECLARE_METATYPE(lumeno::BoxKey)

namespace {

// Lists inside one another, `depth` of them, the innermost empty.
BoxValue nestedLists(int depth)
{
    // The innermost list is the first level, so the loop starts at 1 and adds depth - 1 lists
    // around it. A depth of 3 gives two passes and three lists; a depth of 1 gives the empty list
    // alone.
    BoxValue v{BoxList{}};
    for (int i = 1; i < depth; ++i)
        v = BoxValue(BoxList{std::move(v)});
    return v;
}

// Reads one value and demands that it use up the bytes. Without the check at the end, a reader
// that stopped too early would still pass wherever the value it had built looked right. With a
// text cache, the reader may share texts between calls that pass the same cache.
BoxValue readBack(const QByteArray &bytes, const BoxAdapterRegistry &adapters, BoxTextCache *texts = nullptr)
{
    BoxReader r(bytes, adapters, texts);
    BoxValue v = r.readValue();
    if (!r.atEnd())
        throw BoxError(QStringLiteral("bytes left"));
    return v;
}

}  // namespace

// The adapters held here know one record type, the note, with type id 2. Its type byte in the
// tables is 22 in hex, which is 32 + 2; a record of type id 9 would start with 29.
class TestBoxFormat : public QObject {
    Q_OBJECT
    std::shared_ptr<BoxAdapterRegistry> m_adapters = noteAdapters();

private Q_SLOTS:
    void knownFrames_data()
    {
        // A null value pointer asks the encoder for a deletion, so the deletion column decides
        // which of the two forms a row is about.
        QTest::addColumn<BoxKey>("key");
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<QByteArray>("expected");
        // The length comes first, little-endian, and counts itself and the checksum: 4 bytes of
        // length, 5 of key (kind 0 and a 32-bit number), 2 for the type byte and field count,
        // three fields of 7 bytes and 4 of checksum make 36, or 24 in hex.
        QTest::newRow("record under key 0") << BoxKey(0u) << false
            << hex("24 00 00 00 00 00 00 00 00 22 03 00 04 01 00 00 00 31 01 04 01 00 00 00 74 02 04 01 00 00 00 63 d4 e3 b6 63");
        // A deletion is a frame that ends after its key: 4 + 5 + 4 = 13 bytes, or 0d in hex.
        // Having no value bytes at all is what tells it from a frame holding none, which would
        // have a 00 after the key.
        QTest::newRow("deletion of key 0") << BoxKey(0u) << true << hex("0d 00 00 00 00 00 00 00 00 f9 f3 46 17");
        QTest::newRow("deletion of key 5") << BoxKey(5u) << true << hex("0d 00 00 00 00 05 00 00 00 cb 03 98 20");
        // A text key is kind 1, one byte of length and then the text. Here 4 + 1 + 1 + 3 + 4 is 13
        // again.
        QTest::newRow("deletion of text key") << BoxKey(QStringLiteral("abc")) << true
                                               << hex("0d 00 00 00 01 03 61 62 63 77 ed f6 f2");
    }
    void knownFrames()
    {
        QFETCH(BoxKey, key);
        QFETCH(bool, deletion);
        QFETCH(QByteArray, expected);
        const BoxValue value = note(QStringLiteral("1"));
        // Both sides are compared as hex so that a failure prints bytes that can be read against
        // the table.
        QCOMPARE(encodeBoxFrame(key, deletion ? nullptr : &value, *m_adapters).toHex(' '), expected.toHex(' '));

        std::vector<BoxFrame> frames;
        // The same bytes go back through the decoder. It returns the offset where it stopped, and
        // a stop at the file's size means that no tail was left unread.
        const qint64 stop = decodeBoxFrames(expected, *m_adapters, [&](BoxFrame &&f) { frames.push_back(std::move(f)); });
        QCOMPARE(stop, expected.size());
        QCOMPARE(frames.size(), size_t(1));
        QCOMPARE(frames[0].key, key);
        QCOMPARE(frames[0].length, quint32(expected.size()));
        QCOMPARE(frames[0].value.has_value(), !deletion);
        if (!deletion) {
            const auto n = frames[0].value->recordAs<Note>();
            QVERIFY(n);
            QCOMPARE(n->id, QStringLiteral("1"));
            QCOMPARE(n->title, QStringLiteral("t"));
            QCOMPARE(n->content, std::optional<QString>(QStringLiteral("c")));
        }
    }

    void crcIsZlibs()
    {
        // This is the well-known check value of CRC-32 for these nine digits. It pins the
        // polynomial, the bit order and the final inversion at once, which a test that only
        // compared the writer with the reader would not do.
        QCOMPARE(boxCrc32(QByteArrayLiteral("123456789")), 0xCBF43926u);
        QCOMPARE(boxCrc32(QByteArray()), 0u);
    }

    // Each typed value: the bytes the writer makes, and the value read back.
    void typedValues_data()
    {
        QTest::addColumn<BoxValue>("value");
        QTest::addColumn<QByteArray>("bytes");
        // What reading gives can differ in kind from what was written, so it has a column of its
        // own. The row helper fills it with the written value unless told otherwise.
        QTest::addColumn<BoxValue>("readAs");
        const auto row = [](const char *name, const BoxValue &v, const char *bytes, std::optional<BoxValue> as = {}) {
            QTest::newRow(name) << v << hex(bytes) << as.value_or(v);
        };
        row("none", BoxValue(), "00");
        // Integers are stored as doubles, little-endian, under type byte 01. The same eight bytes
        // under 02 would be a real, so the type byte alone keeps 42 and 42.0 apart.
        row("integer", BoxValue(qint64(42)), "01 00 00 00 00 00 00 45 40");
        row("negative integer", BoxValue(qint64(-3)), "01 00 00 00 00 00 00 08 c0");
        row("real", BoxValue(1.5), "02 00 00 00 00 00 00 f8 3f");
        row("true", BoxValue(true), "03 01");
        row("false", BoxValue(false), "03 00");
        row("text", BoxValue(QStringLiteral("hi")), "04 02 00 00 00 68 69");
        row("persian text", BoxValue(QStringLiteral("سلام")), "04 08 00 00 00 d8 b3 d9 84 d8 a7 d9 85");
        // The length of a text counts UTF-8 bytes and not letters: four Persian letters of 2
        // bytes, two spaces and an a make 11, or 0b in hex.
        row("persian text, odd length, mixed", BoxValue(QStringLiteral("سلم a ک")), "04 0b 00 00 00 d8 b3 d9 84 d9 85 20 61 20 da a9");
        row("empty text", BoxValue(QString()), "04 00 00 00 00");
        row("emoji", BoxValue(QString::fromUtf8("\xf0\x9f\x98\x80")), "04 04 00 00 00 f0 9f 98 80");
        // Nine ASCII letters before a two-byte one: the change of width falls just past the first
        // eight bytes, where code that takes a text in blocks of eight would have to switch over.
        row("ascii run then persian", BoxValue(QStringLiteral("abcdefghiس")), "04 0b 00 00 00 61 62 63 64 65 66 67 68 69 d8 b3");
        row("three-byte form", BoxValue(QString(QChar(0x20ac))), "04 03 00 00 00 e2 82 ac");
        // A U+FEFF at the start is part of the text. A decoder that took it for a byte order mark
        // would drop it and change what was stored.
        row("leading bom kept", BoxValue(QString(QChar(0xfeff)) + QLatin1Char('a')), "04 04 00 00 00 ef bb bf 61");
        row("bytes", BoxValue(QByteArray("\x01\xff", 2)), "05 02 00 00 00 01 ff");
        row("integers", BoxValue(QList<qint64>{1, 2}), "06 02 00 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40");
        row("reals", BoxValue(QList<double>{0.5}), "07 01 00 00 00 00 00 00 00 00 00 e0 3f");
        row("booleans", BoxValue(QList<bool>{true, false}), "08 02 00 00 00 01 00");
        row("texts", BoxValue(QStringList{QStringLiteral("a"), QString()}), "09 02 00 00 00 01 00 00 00 61 00 00 00 00");
        row("mixed list", BoxValue(BoxList{BoxValue(true), BoxValue(QStringLiteral("a"))}),
            "0a 02 00 00 00 03 01 04 01 00 00 00 61");
        // A none among texts keeps the general list form, 0a, where each element has its own type
        // byte. The list of texts, 09, has no way to mark an element as none.
        row("list with none", BoxValue(BoxList{BoxValue(QStringLiteral("a")), BoxValue()}),
            "0a 02 00 00 00 04 01 00 00 00 61 00");
        // A general list whose elements are alike is written in the shorter form of their kind, so
        // it reads back as a QStringList and not as a BoxList. Code that looks at the kind after a
        // round trip must expect this.
        row("list of one kind takes its own form", BoxValue(BoxList{BoxValue(QStringLiteral("a"))}),
            "09 01 00 00 00 01 00 00 00 61", BoxValue(QStringList{QStringLiteral("a")}));
        row("integers in a list of values", BoxValue(BoxList{BoxValue(qint64(1))}),
            "06 01 00 00 00 00 00 00 00 00 00 f0 3f", BoxValue(QList<qint64>{1}));
        // With no element to take a kind from, an empty list stays in the general form.
        row("empty list", BoxValue(BoxList{}), "0a 00 00 00 00");
        // After the count come the pairs, key then value, each with its own type byte. Keys may be
        // of different kinds within one map, here a text and an integer.
        row("map", BoxValue(BoxMap{{BoxValue(QStringLiteral("k")), BoxValue(qint64(1))}, {BoxValue(qint64(2)), BoxValue()}}),
            "0b 02 00 00 00 04 01 00 00 00 6b 01 00 00 00 00 00 00 f0 3f 01 00 00 00 00 00 00 00 40 00");
        // The count of keys comes before the box name, whose length is one byte. Each key then has
        // the form it has at the head of a frame: kind 0 with four bytes, or kind 1 with a length
        // byte and the text.
        row("records of another box", BoxValue(BoxRecordList{QStringLiteral("ab"), {BoxKey(7u), BoxKey(QStringLiteral("x"))}}),
            "0c 02 00 00 00 02 61 62 00 07 00 00 00 01 01 78");
        row("date", BoxValue(BoxDateTime{1000.0}), "10 00 00 00 00 00 40 8f 40");
        // A big integer is kept as decimal text with one byte of length: the sign and 20 digits
        // make 21, or 15 in hex.
        row("big integer", BoxValue(BoxBigInt{QStringLiteral("-12345678901234567890")}),
            "11 15 2d 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39 30");
        row("utc date", BoxValue(BoxZonedDateTime{1000.0, true}), "12 00 00 00 00 00 40 8f 40 01");
        row("local date", BoxValue(BoxZonedDateTime{1000.0, false}), "12 00 00 00 00 00 40 8f 40 00");
    }
    void typedValues()
    {
        QFETCH(BoxValue, value);
        QFETCH(QByteArray, bytes);
        QFETCH(BoxValue, readAs);
        // The two directions are checked apart. A mistake made alike in writer and reader would
        // survive a round trip, but not a comparison with fixed bytes.
        QCOMPARE(encoded(value, *m_adapters).toHex(' '), bytes.toHex(' '));
        QVERIFY(readBack(bytes, *m_adapters) == readAs);
    }

    // A list of another box's keys is held apart from the value: two alike
    // are equal wherever they lie, and one moved from reads as empty.
    void keyListsCompareByWhatTheyHold()
    {
        // The second key is a text, so the comparison also covers lists that mix the two kinds of
        // key.
        const BoxRecordList refs{QStringLiteral("ab"), {BoxKey(7u), BoxKey(QStringLiteral("x"))}};
        BoxValue a(refs);
        QVERIFY(a == BoxValue(refs));
        QVERIFY(!(a == BoxValue(BoxRecordList{QStringLiteral("ab"), {BoxKey(7u)}})));
        QVERIFY(!(a == BoxValue(QStringLiteral("ab"))));
        const BoxValue moved = std::move(a);
        QVERIFY(moved.as<BoxRecordList>() == refs);
        // The value moved from must keep its kind, so that as and getIf still work on it and find
        // a list without keys. Were the list held apart simply gone, these calls would have
        // nothing to refer to.
        QVERIFY(a.as<BoxRecordList>().keys.isEmpty());  // NOLINT(bugprone-use-after-move): on purpose
        QVERIFY(a.getIf<BoxRecordList>());
    }

    // Forms the program never writes but must read as stored.
    void foreignForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<BoxValue>("expected");
        // The bytes are the double 3.9, which must read as 3. The next row is the same with the
        // sign bit set: rounding down would give -4 there, where truncation gives -3.
        QTest::newRow("integer truncates toward zero") << hex("01 33 33 33 33 33 33 0f 40") << BoxValue(qint64(3));
        QTest::newRow("negative integer truncates toward zero") << hex("01 33 33 33 33 33 33 0f c0") << BoxValue(qint64(-3));
        QTest::newRow("integer list truncates") << hex("06 01 00 00 00 33 33 33 33 33 33 0f 40") << BoxValue(QList<qint64>{3});
        QTest::newRow("any non-zero byte is true") << hex("03 02") << BoxValue(true);
        QTest::newRow("boolean list bytes") << hex("08 02 00 00 00 ff 00") << BoxValue(QList<bool>{true, false});
        QTest::newRow("zone byte other than 1 is local") << hex("12 00 00 00 00 00 40 8f 40 02") << BoxValue(BoxZonedDateTime{1000.0, false});
        QTest::newRow("nested list") << hex("0a 01 00 00 00 0a 01 00 00 00 00") << BoxValue(BoxList{BoxValue(BoxList{BoxValue()})});
        QTest::newRow("lists as deep as values nest")
            << hex("0a 01 00 00 00").repeated(kBoxMaxNesting - 1) + hex("0a 00 00 00 00") << nestedLists(kBoxMaxNesting);
        // foreignForms knows this row by its name and checks the note's fields, without looking at
        // the expected column. A new name here must be changed there too. The record holds fields
        // 0 and 1, the title being an empty text, and leaves out field 2.
        QTest::newRow("record inside a list")
            << hex("0a 01 00 00 00 22 02 00 04 01 00 00 00 31 01 04 00 00 00 00") << BoxValue();
    }
    void foreignForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(BoxValue, expected);
        const BoxValue v = readBack(bytes, *m_adapters);
        // A record is checked field by field: an empty title must read as a text, while the absent
        // content must read as no value at all.
        if (QByteArray(QTest::currentDataTag()) == "record inside a list") {
            const auto n = v.as<BoxList>().at(0).recordAs<Note>();
            QVERIFY(n);
            QCOMPARE(n->title, QString());
            QVERIFY(!n->content);  // an absent field is none
            return;
        }
        QVERIFY(v == expected);
    }

    void recordFieldsInAnyOrderLastWinsUnknownSkipped()
    {
        // Fields 2, 9 (unknown), 0, 1, 0 again.
        const QByteArray bytes = hex("22 05 02 04 01 00 00 00 63 09 03 01 00 04 01 00 00 00 61 01 04 01 00 00 00 74 00 04 01 00 00 00 62");
        // Read again with the texts remembered as an open does: new, then shared.
        BoxTextCache texts;
        // The first pass reads without a cache; the other three share one, so the later ones meet
        // texts that an earlier pass has already remembered. The cast gives the braces a single
        // element type, which the loop needs to deduce its list.
        for (BoxTextCache *cache : {static_cast<BoxTextCache *>(nullptr), &texts, &texts, &texts}) {
            const auto n = readBack(bytes, *m_adapters, cache).recordAs<Note>();
            QVERIFY(n);
            QCOMPARE(n->id, QStringLiteral("b"));
            QCOMPARE(n->title, QStringLiteral("t"));
            QCOMPARE(n->content, std::optional<QString>(QStringLiteral("c")));
        }
    }

    // A record's texts are read into one allocation; each still acts as a
    // string of its own: a change to one, or the end of the others, leaves it be.
    void recordTextsStandAlone()
    {
        // The title takes two bytes a letter in UTF-8 and the others one, so an offset into the
        // shared allocation counted in bytes instead of letters would show up as a wrong text.
        const BoxValue v = note(QStringLiteral("n-1"), QStringLiteral("سلام دنیا، این متن برای آزمودن است"),
                                QStringLiteral("content"));
        QByteArray bytes;
        BoxWriter(bytes, *m_adapters).writeValue(v);
        for (const bool cached : {false, true}) {
            BoxTextCache texts;
            auto n = readBack(bytes, *m_adapters, cached ? &texts : nullptr).recordAs<Note>();
            QVERIFY(n);
            // A QString read from an allocation shared with others must still end in a null
            // character, since callers may hand constData to code that looks for it. The next text
            // must not start where that null belongs.
            for (const QString *text : {&n->id, &n->title, &*n->content})
                QCOMPARE(text->constData()[text->size()], QChar(u'\0'));
            // The copy shares its letters with n->id. The append and the prepend must each make
            // room elsewhere: growing in place would run over the neighbouring text or change the
            // copy.
            const QString id = n->id;
            n->id.append(QStringLiteral(" and more"));
            n->title.prepend(QLatin1Char('>'));
            QCOMPARE(id, QStringLiteral("n-1"));
            QCOMPARE(n->id, QStringLiteral("n-1 and more"));
            QCOMPARE(n->title, QStringLiteral(">سلام دنیا، این متن برای آزمودن است"));
            QCOMPARE(n->content, std::optional<QString>(QStringLiteral("content")));
            // The copy is taken before the record is let go. From then on id and content must keep
            // their letters alive by themselves, and content must still be able to grow.
            QString content = *n->content;
            n.reset();
            content.append(QStringLiteral(" grows alone"));
            QCOMPARE(content, QStringLiteral("content grows alone"));
            QCOMPARE(id, QStringLiteral("n-1"));
        }
    }

    // Frames that pass their checksum but do not decode fail with an error.
    void undecodableFrames_data()
    {
        QTest::addColumn<QByteArray>("keyAndValue");
        QTest::addColumn<QString>("reason");
        // Reads past the end of a frame share this one reason, whether it was a key, a text, a
        // count or a number that ran short.
        const QString range = QStringLiteral("Not enough bytes available.");
        QTest::newRow("unknown key kind") << hex("02 00 00 00 00 00") << QStringLiteral("Unknown key kind.");
        QTest::newRow("integer key cut short") << hex("00 00 00") << range;
        QTest::newRow("text key longer than frame") << hex("01 05 61 62") << range;
        // Type bytes 13 and 31 lie in the gaps between the known kinds: 0c is followed by 10, and
        // records begin at 32.
        QTest::newRow("type byte 13") << hex("00 00 00 00 00 0d") << QStringLiteral("Unknown type byte 13.");
        QTest::newRow("type byte 31") << hex("00 00 00 00 00 1f") << QStringLiteral("Unknown type byte 31.");
        QTest::newRow("no adapter for type id 9") << hex("00 00 00 00 00 29 00") << QStringLiteral("No adapter is registered for type id 9.");
        QTest::newRow("text longer than frame") << hex("00 00 00 00 00 04 05 00 00 00 61") << range;
        // The count claims 4294967295 booleans where one byte is left. It has to be measured
        // against the frame and must not be believed.
        QTest::newRow("list count past frame") << hex("00 00 00 00 00 08 ff ff ff ff 01") << range;
        QTest::newRow("double cut short") << hex("00 00 00 00 00 02 00 00 00") << range;
        QTest::newRow("lone continuation byte") << hex("00 00 00 00 00 04 01 00 00 00 80") << QStringLiteral("A text is not valid UTF-8.");
        // The bytes c0 af spell U+002F, the slash, in two bytes where one is enough. UTF-8 allows
        // just the shortest form of each character, so this must fail and not read as a slash.
        QTest::newRow("overlong slash") << hex("00 00 00 00 00 04 02 00 00 00 c0 af") << QStringLiteral("A text is not valid UTF-8.");
        // The bytes ed a0 80 would be U+D800, half of a surrogate pair, which UTF-8 does not allow
        // on its own.
        QTest::newRow("encoded surrogate") << hex("00 00 00 00 00 04 03 00 00 00 ed a0 80") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("overlong three-byte form") << hex("00 00 00 00 00 04 03 00 00 00 e0 80 af") << QStringLiteral("A text is not valid UTF-8.");
        // The bytes f4 90 80 80 would be U+110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << hex("00 00 00 00 00 04 04 00 00 00 f4 90 80 80") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("lead byte f5") << hex("00 00 00 00 00 04 04 00 00 00 f5 80 80 80") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("bad byte after an ascii run") << hex("00 00 00 00 00 04 0a 00 00 00 61 62 63 64 65 66 67 68 69 ff") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("missing continuation") << hex("00 00 00 00 00 04 02 00 00 00 d8 41") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("sequence cut at end") << hex("00 00 00 00 00 04 01 00 00 00 d8") << QStringLiteral("A text is not valid UTF-8.");
        // A good two-byte letter comes first, so the fault lies inside a run of such letters,
        // where a fast path must check as strictly as the slow one. The bytes c1 81 are an
        // overlong form of the letter A.
        QTest::newRow("overlong form in a two-byte run") << hex("00 00 00 00 00 04 04 00 00 00 d8 b3 c1 81") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("missing continuation in a two-byte run") << hex("00 00 00 00 00 04 06 00 00 00 d8 b3 d9 84 d9 41") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("two-byte run cut at end") << hex("00 00 00 00 00 04 05 00 00 00 d8 b3 d9 84 d9") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("bad utf-8 in a text key") << hex("01 01 ff 00") << QStringLiteral("A text is not valid UTF-8.");
        QTest::newRow("integer is not a number") << hex("00 00 00 00 00 01 00 00 00 00 00 00 f8 7f") << QStringLiteral("An integer value is out of range.");
        // The double here is exactly 2^63, one more than the largest qint64. Converting it would
        // be undefined behaviour in C++, so the range must be checked before the cast.
        QTest::newRow("integer past 2^63") << hex("00 00 00 00 00 01 00 00 00 00 00 00 e0 43") << QStringLiteral("An integer value is out of range.");
        QTest::newRow("big integer not decimal") << hex("00 00 00 00 00 11 02 31 78") << QStringLiteral("A big integer is not a decimal text.");
        // The first 00 after the key is a whole value, none. The second belongs to nothing, and
        // the frame fails although its value could be read.
        QTest::newRow("bytes after the value") << hex("00 00 00 00 00 00 00") << QStringLiteral("Bytes are left over after the value.");
        QTest::newRow("record says 3 fields, holds 2")
            << hex("00 00 00 00 00 22 03 00 04 01 00 00 00 31 01 04 01 00 00 00 74") << range;
        QTest::newRow("record without field count") << hex("00 00 00 00 00 22") << range;
        QTest::newRow("record missing a required field")
            << hex("00 00 00 00 00 22 01 00 04 01 00 00 00 31") << QStringLiteral("Record field 1 is missing.");
        QTest::newRow("required text given as none")
            << hex("00 00 00 00 00 22 02 00 04 01 00 00 00 31 01 00") << QStringLiteral("Record field 1 is not a text.");
        // An optional field may be absent or none, but when it holds something that must be a
        // text: the boolean is refused and not read as an absent content.
        QTest::newRow("optional text given as a boolean")
            << hex("00 00 00 00 00 22 03 00 04 01 00 00 00 31 01 04 00 00 00 00 02 03 01") << QStringLiteral("Record field 2 is not a text.");
        // Lists, maps and records inside one another (a record of one field
        // of a number it does not know), the innermost none.
        const auto nested = [](const char *level, int depth) {
            // Key 0, then the opening bytes of one level repeated, then a none as the innermost
            // value. Each level declares exactly one element, so the next level is that element.
            return hex("00 00 00 00 00") + hex(level).repeated(depth) + hex("00");
        };
        const QString deep = QStringLiteral("Values nest more than %1 deep.").arg(kBoxMaxNesting);
        // Exactly at the limit the nesting is accepted. The frame still fails, but because the
        // innermost note lacks field 0, and that reason shows that the depth was not what stopped
        // it.
        QTest::newRow("records as deep as values nest") << nested("22 01 09", kBoxMaxNesting)
                                                        << QStringLiteral("Record field 0 is missing.");
        QTest::newRow("lists one deeper than values nest") << nested("0a 01 00 00 00", kBoxMaxNesting + 1) << deep;
        QTest::newRow("maps one deeper than values nest") << nested("0b 01 00 00 00 00", kBoxMaxNesting + 1) << deep;
        QTest::newRow("records one deeper than values nest") << nested("22 01 09", kBoxMaxNesting + 1) << deep;
        // Far past the limit the reader must give up at the limit itself. One that went down the
        // whole way, and checked the depth afterwards, could run out of stack first.
        QTest::newRow("records 20,000 deep") << nested("22 01 09", 20000) << deep;
        QTest::newRow("lists, maps and records 20,000 deep")
            << nested("0a 01 00 00 00 0b 01 00 00 00 00 22 01 09", 7000) << deep;
    }
    void undecodableFrames()
    {
        QFETCH(QByteArray, keyAndValue);
        QFETCH(QString, reason);
        // A good deletion of 13 bytes goes in front, so the error must carry the offset 13. With
        // the bad frame at the start, an offset that was never set would look right.
        const QByteArray good = encodeBoxFrame(BoxKey(1u), nullptr, *m_adapters);
        const QByteArray file = good + rawFrame(keyAndValue);
        try {
            decodeBoxFrames(file, *m_adapters, [](BoxFrame &&) {});
            QFAIL("decoding did not fail");
        } catch (const BoxFrameError &e) {
            QCOMPARE(e.reason(), reason);
            QCOMPARE(e.offset(), good.size());
        }
    }

    // Frames cut short or failing their checksum end decoding quietly.
    void damagedTailStops_data()
    {
        QTest::addColumn<QByteArray>("tail");
        // The deletion of key 5 from knownFrames, 13 bytes with a good checksum, which each row
        // below damages in its own way or replaces.
        const QByteArray frame = hex("0d 00 00 00 00 05 00 00 00 cb 03 98 20");
        QTest::newRow("three bytes left") << frame.first(3);
        QTest::newRow("last byte lost") << frame.first(frame.size() - 1);
        // A frame needs at least 8 bytes for its length and checksum. A length of 7 or 0 is
        // therefore no frame, and a reader that stepped on by 0 would never come to an end.
        QTest::newRow("length 7") << hex("07 00 00 00 00 00 00 00 00 00 00 00 00");
        QTest::newRow("length 0") << hex("00 00 00 00 00 00 00 00");
        QTest::newRow("length past the end") << hex("0e 00 00 00 00 05 00 00 00 cb 03 98 20");
        QTest::newRow("bad checksum") << hex("0d 00 00 00 00 05 00 00 00 cb 03 98 21");
        QByteArray flipped = frame;
        // Byte 6 is the second byte of the key, after four bytes of length, the kind and the first
        // key byte. The key would read as 261 instead of 5, and the checksum is what catches it.
        flipped[6] = char(0x01);
        QTest::newRow("flipped key byte") << flipped;
    }
    void damagedTailStops()
    {
        QFETCH(QByteArray, tail);
        const BoxValue v = note(QStringLiteral("1"));
        // A note of 36 bytes and a deletion of 13, so decoding must stop at 49 having handed over
        // two frames.
        const QByteArray head = encodeBoxFrame(BoxKey(0u), &v, *m_adapters) + encodeBoxFrame(BoxKey(0u), nullptr, *m_adapters);
        // A good frame after the damage must not be reached, for decoding does not look for a new
        // start. Its first byte, 24 in hex, also runs into the tail: after three bytes left over,
        // 0d 00 00 24 reads as a length far past the end, and after a lost last byte it lands in
        // the checksum.
        const QByteArray after = encodeBoxFrame(BoxKey(9u), &v, *m_adapters);
        int frames = 0;
        const qint64 stop = decodeBoxFrames(head + tail + after, *m_adapters, [&](BoxFrame &&) { ++frames; });
        QCOMPARE(stop, head.size());
        QCOMPARE(frames, 2);
    }

    // Frames checked and decoded by several threads end where one thread ends,
    // hand over the same frames in the same order and fail with the same error,
    // wherever the damage lies among the threads' shares, and whatever frames
    // the texts hold for a thread to take as a start.
    void sharedDecodeAgreesWithOneThread_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("damage");
        for (const char *damage : {"none", "checksum", "cut", "undecodable", "too deep", "frames in a text"}) {
            if (QByteArrayView(damage) == "none" || QByteArrayView(damage) == "frames in a text") {
                // No frame has the number -1, so the file is built without damage to a single
                // frame.
                QTest::addRow("%s", damage) << -1 << QString::fromLatin1(damage);  // not at one frame
                continue;
            }
            // The first and the last frame, one early on and two neighbours in the middle, so that
            // with different numbers of threads the damage falls to different shares.
            for (const int at : {0, 7, 20, 21, 39})
                QTest::addRow("%s at frame %d", damage, at) << at << QString::fromLatin1(damage);
        }
    }
    void sharedDecodeAgreesWithOneThread()
    {
        QFETCH(int, at);
        QFETCH(QString, damage);
        // A frame whose bytes are also a text, so that it can lie inside a note and pass there for
        // the start of a frame.
        const QByteArray fake = frameThatIsText(*m_adapters);
        QByteArray file;
        for (int i = 0; i < 40; ++i) {
            QByteArray frame;
            if (damage == u"frames in a text" && i % 5 != 4) {
                // The title holds 4 to 6 copies, 4 + i % 3, so the frames differ in length and the
                // false starts do not fall at even distances. The content adds letters of several
                // widths, a quote, a backslash, a line break and a null before one more copy.
                const BoxValue v = note(QString::number(i), QString::fromUtf8(fake.repeated(4 + i % 3)),
                                        QStringLiteral("سلام 👋🏽 \"\\\n") + QChar(0) + QString::fromUtf8(fake));
                frame = encodeBoxFrame(BoxKey(quint32(i)), &v, *m_adapters);
            } else if (i % 5 == 4) {
                // Each fifth frame deletes the number before its own, so frame 9 deletes key 8.
                // Decoding hands over frames as they lie and does not mind whether the key was
                // ever written.
                frame = encodeBoxFrame(BoxKey(quint32(i - 1)), nullptr, *m_adapters);
            } else {
                const BoxValue v = note(QString::number(i));
                frame = encodeBoxFrame(i % 3 ? BoxKey(quint32(i)) : BoxKey(QStringLiteral("k%1").arg(i)), &v, *m_adapters);
            }
            // The first two kinds of damage end the decoding quietly at this frame. The last two
            // put in a whole frame with a good checksum, so decoding must fail there with an
            // error.
            if (i == at && damage == u"checksum")
                frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5a);
            else if (i == at && damage == u"cut")
                frame.chop(2);
            else if (i == at && damage == u"undecodable")
                frame = rawFrame(hex("00 00 00 00 00 22 01 00 04 01 00 00 00 31"));
            else if (i == at && damage == u"too deep")
                frame = rawFrame(hex("00 00 00 00 00") + hex("22 01 09").repeated(20000) + hex("00"));
            file += frame;
        }
        // Turns a decoding into a list of texts: one for each frame, its key and the note's id or
        // the key alone for a deletion, then the stop or the error. Comparing two such lists
        // compares frames, order and outcome at once, and also shows frames handed over before an
        // error.
        const auto run = [&](auto &&decode) {
            QStringList seen;
            QString outcome;
            try {
                const qint64 stop = decode([&](BoxFrame &&f) {
                    seen << f.key.toString() + (f.value ? QStringLiteral("=") + f.value->recordAs<Note>()->id : QString());
                });
                outcome = QStringLiteral("stop %1").arg(stop);
            } catch (const BoxFrameError &e) {
                outcome = QStringLiteral("error at %1: %2").arg(e.offset()).arg(e.reason());
            }
            return seen << outcome;
        };
        // The reading on one thread is the measure; the shared decoders are compared with it and
        // not with a result of their own.
        const QStringList one = run([&](auto &&sink) { return decodeBoxFrames(file, *m_adapters, sink); });
        for (const int threads : {2, 3, 8}) {
            const QStringList shared = run([&](auto &&sink) {
                return decodeBoxFramesShared(file, *m_adapters, sink, threads, 0);
            });
            QCOMPARE(shared, one);
        }
#ifndef Q_OS_WIN
        // Read from the file through windows smaller than a frame, as large
        // as a few, and larger than the file: frames and looks ahead cross them.
        QTemporaryFile onDisk;
        QVERIFY(onDisk.open());
        QCOMPARE(onDisk.write(file), file.size());
        QVERIFY(onDisk.flush());
        // The smallest frame here is 13 bytes, so a window of 8 cannot hold even that one, and a
        // frame has to be put together from several reads.
        for (const qsizetype window : {qsizetype(8), qsizetype(50), qsizetype(300), kBoxReadWindow}) {
            // One thread is tried here as well, since reading through windows is a road of its own
            // even when nothing is shared.
            for (const int threads : {1, 3, 8}) {
                const QStringList read = run([&](auto &&sink) {
                    return decodeBoxFileShared(int(onDisk.handle()), file.size(), *m_adapters, sink, threads, 0, window);
                });
                QVERIFY2(read == one, qPrintable(QStringLiteral("window %1, %2 threads").arg(window).arg(threads)));
            }
        }
#endif
        // If the roads all stopped early at the same place, the comparisons above would still
        // hold. An undamaged file must be read to its end.
        if (damage == u"none")
            QCOMPARE(one.last(), QStringLiteral("stop %1").arg(file.size()));
    }

#ifndef Q_OS_WIN
    // A file that cannot be read fails: it is not a damaged tail to cut away.
    void unreadableFileFails()
    {
        for (const int threads : {1, 3}) {
            try {
                // The handle -1 is not an open file, yet the size claims 4000 bytes. Returning a
                // stop offset here would tell the caller that the rest is damage, and good data
                // could be cut off.
                decodeBoxFileShared(-1, 4000, *m_adapters, [](BoxFrame &&) {}, threads, 0);
                QFAIL("reading did not fail");
            } catch (const BoxFrameError &) {
                // This handler comes before the one for BoxError, so that a frame error is not
                // counted as the plain BoxError the test waits for. Reaching that last handler,
                // empty as it is, is the success.
                QFAIL("a read failure taken for a frame that does not decode");
            } catch (const BoxError &) {
            }
        }
    }
#endif

    void writerRefusals_data()
    {
        QTest::addColumn<BoxKey>("key");
        QTest::addColumn<BoxValue>("value");
        // The length of a text key is one byte, so 255 is the most it can say. A length of 256
        // would wrap round to 0 and the key's letters would be read as the value.
        QTest::newRow("text key of 256 bytes") << BoxKey(QString(256, QLatin1Char('k'))) << BoxValue();
        QTest::newRow("big integer not decimal") << BoxKey(0u) << BoxValue(BoxBigInt{QStringLiteral("12a")});
        struct Stray : BoxRecord {};
        // Stray is declared here and no adapter knows it, so the writer finds no type id to write.
        QTest::newRow("record without adapter") << BoxKey(0u) << BoxValue(std::make_shared<Stray>());
        // A frame no open could read.
        QTest::newRow("lists one deeper than values nest") << BoxKey(0u) << nestedLists(kBoxMaxNesting + 1);
        // One empty map to begin with and kBoxMaxNesting more around it make one level too many.
        // The nesting runs through the map's value, with none as the key.
        BoxValue maps{BoxMap{}};
        for (int i = 0; i < kBoxMaxNesting; ++i)
            maps = BoxValue(BoxMap{{BoxValue(), std::move(maps)}});
        QTest::newRow("maps one deeper than values nest") << BoxKey(0u) << maps;
        // The loop adds kBoxMaxNesting lists, which alone would be allowed. The note counts as a
        // level too and takes the value over the limit.
        BoxValue inLists(note(QStringLiteral("1")));
        for (int i = 0; i < kBoxMaxNesting; ++i)
            inLists = BoxValue(BoxList{std::move(inLists), BoxValue()});
        QTest::newRow("a note inside as many lists as values nest") << BoxKey(0u) << inLists;
    }
    void writerRefusals()
    {
        QFETCH(BoxKey, key);
        QFETCH(BoxValue, value);
        // Bytes already in the buffer belong to earlier frames. Starting with some shows that a
        // refused frame is taken back to where it began, and that the buffer is not just emptied.
        QByteArray out("keep");
        QVERIFY_THROWS_EXCEPTION(BoxError, appendBoxFrame(out, key, &value, *m_adapters));
        QCOMPARE(out, QByteArray("keep"));  // nothing half-written is left
    }

    // What nests as deep as values may is written and read back.
    void valuesAsDeepAsTheyNestAreWritten()
    {
        // Starting at 1 puts kBoxMaxNesting - 1 lists around the note, so the note itself is the
        // last level allowed. One more pass would give the value that writerRefusals expects to be
        // refused.
        BoxValue inLists(note(QStringLiteral("1")));
        for (int i = 1; i < kBoxMaxNesting; ++i)
            inLists = BoxValue(BoxList{std::move(inLists), BoxValue()});
        for (const BoxValue &value : {nestedLists(kBoxMaxNesting), inLists}) {
            const QByteArray frame = encodeBoxFrame(BoxKey(0u), &value, *m_adapters);
            std::optional<BoxValue> read;
            QCOMPARE(decodeBoxFrames(frame, *m_adapters, [&](BoxFrame &&f) { read = std::move(f.value); }), frame.size());
            QVERIFY(read);
            // The value read is written again and the bytes are compared, which takes in the
            // fields of the note at the bottom as well.
            QCOMPARE(encoded(*read, *m_adapters), encoded(value, *m_adapters));
        }
    }

    void textKeyOf255BytesIsWritten()
    {
        // The longest key that fits: its length byte is ff, and the whole frame is 4 + 2 + 255 + 4
        // = 265 bytes.
        const BoxKey key(QString(255, QLatin1Char('k')));
        const QByteArray frame = encodeBoxFrame(key, nullptr, *m_adapters);
        QCOMPARE(frame.size(), 4 + 2 + 255 + 4);
        QCOMPARE(frame.mid(4, 2), hex("01 ff"));
    }

    void adapterRegistry()
    {
        BoxAdapterRegistry r;
        r.add(std::make_unique<NoteAdapter>());
        // A second adapter for type id 2 is refused and does not replace the first, as records of
        // that id could otherwise be read by either.
        QVERIFY_THROWS_EXCEPTION(BoxError, r.add(std::make_unique<NoteAdapter>()));
        // A record's type byte is 32 plus its type id. For 224 that is 256, which no longer fits
        // in a byte; 223 is the last that does.
        struct Far : NoteAdapter {
            quint8 typeId() const override { return 224; }
        };
        QVERIFY_THROWS_EXCEPTION(BoxError, r.add(std::make_unique<Far>()));
        // The refused adapters must leave the registry as it was: id 2 is still found, and an id
        // nobody registered gives null. A record leads to the same adapter object as its type id
        // does.
        QVERIFY(r.byTypeId(2));
        QVERIFY(!r.byTypeId(3));
        QCOMPARE(r.forRecord(*note(QStringLiteral("1"))), r.byTypeId(2));

        const NoteAdapter a;
        const NoteAdapter b;
        // Other has the same type id as its base but is a class of its own. Equality therefore has
        // to look at the class, while the hash comes from the type id, so equal adapters have
        // equal hashes.
        struct Other : NoteAdapter {};
        const Other c;
        QVERIFY(a == b);
        QVERIFY(!(a == c));
        QCOMPARE(qHash(a), ::qHash(quint8(2)));
    }
};

// Runs the tests with a QCoreApplication, without a display. The moc file is included after it
// because the class with Q_OBJECT is declared in a source file; without that include its
// meta-object code would be missing when linking.
QTEST_GUILESS_MAIN(TestBoxFormat)
#include "tst_box_format.moc"
