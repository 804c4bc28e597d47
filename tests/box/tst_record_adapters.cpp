/*
 * Checks how visitors, messages and quick replies are turned into box frames and back. Fixed
 * frames pin the stored format in both directions, round trips show which fields survive, and
 * damaged records must fail with a definite reason. Records are held by shared pointers, so
 * content is often compared by encoding both sides again and not by comparing the pointers. The
 * last test leaves single frames behind and runs the process-wide store on a folder it has to
 * create.
 */
#include "box_fixture.h"

#include "data/box/box_error.h"
#include "data/box/record_adapters.h"

#include <QDir>
#include <QTest>

using namespace boxtest;

namespace {

// Holds the awkward cases together: a name outside ASCII, a phone that is none, and a trailing
// space in lastAction. unread and visits are set to something other than what a freshly read
// visitor has, so that a test can see they were not stored.
VisitorPtr fullVisitor()
{
    auto v = std::make_shared<Visitor>(
        QStringLiteral("id"), QStringLiteral("au"), QStringLiteral("wi"), QStringLiteral("نام"), std::nullopt,
        QStringLiteral("m@x"), QStringLiteral("d"), QStringLiteral("[\"a\"]"), QStringLiteral("1.2.3.4"), QStringLiteral("os"),
        QStringLiteral("br"), QStringLiteral("[]"), QStringLiteral("2024-01-01 10:00:00"), std::nullopt,
        QStringLiteral("2024-01-01 10:00:01 "), true, QStringLiteral("typing"));
    v->pageInfo = QStringLiteral("https://x kja:hd Home");
    v->unread = false;
    v->visits = QList<Visit>{};
    return v;
}

}  // namespace

class TestRecordAdapters : public QObject {
    Q_OBJECT
    std::shared_ptr<BoxAdapterRegistry> m_adapters = recordAdapters();

    // Meant for bytes holding a single frame; with several, the last one would win. If no value
    // was decoded, v.value() throws and the test fails there.
    BoxValue decodeValue(const QByteArray &frame)
    {
        std::optional<BoxValue> v;
        decodeBoxFrames(frame, *m_adapters, [&](BoxFrame &&f) { v = std::move(f.value); });
        return v.value();
    }

private Q_SLOTS:
    // The expected bytes are written out and not produced by the encoder. A change made to encoder
    // and decoder alike would still pass a round trip, but it fails here, and it would also make
    // existing box files unreadable.
    void knownFrames_data()
    {
        QTest::addColumn<BoxValue>("record");
        QTest::addColumn<quint32>("key");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("quick reply") << BoxValue(std::make_shared<QuickReply>(QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("c")))
            << 0u << hex("24 00 00 00 00 00 00 00 00 22 03 00 04 01 00 00 00 31 01 04 01 00 00 00 74 02 04 01 00 00 00 63 d4 e3 b6 63");
        QTest::newRow("message") << BoxValue(std::make_shared<Message>(QStringLiteral("a"), QStringLiteral("TEXT"), QStringLiteral("hi"),
                                                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt))
            << 5u << hex("32 00 00 00 00 05 00 00 00 20 08 00 04 01 00 00 00 61 01 04 04 00 00 00 54 45 58 54 02 04 02 00 00 00 68 69 03 00 04 00 05 00 06 00 07 00 10 21 f9 eb");
    }
    void knownFrames()
    {
        QFETCH(BoxValue, record);
        QFETCH(quint32, key);
        QFETCH(QByteArray, frame);
        QCOMPARE(encodeBoxFrame(BoxKey(key), &record, *m_adapters).toHex(' '), frame.toHex(' '));
        // Comparing the two values directly would compare pointers to different objects, so both
        // are encoded and their bytes compared.
        QCOMPARE(encoded(decodeValue(frame), *m_adapters), encoded(record, *m_adapters));
    }

    // channel and draftFrom are given values before encoding, so finding them unset afterwards
    // proves that they are left out of the frame. The other fields must come back equal.
    void messageReadsBackWithoutChannel()
    {
        auto m = std::make_shared<Message>(QStringLiteral("id"), QStringLiteral("EDIT"), QStringLiteral("متن"), QStringLiteral("7"),
                                           QStringLiteral("op"), QStringLiteral("vi"), QStringLiteral("2024-01-01 10:00:00"),
                                           QStringLiteral("sales"));
        m->channel = OptText(QStringLiteral("a-b"));
        m->draftFrom = QStringLiteral("op");
        const BoxValue value(m);
        const auto back = decodeValue(encodeBoxFrame(BoxKey(0u), &value, *m_adapters)).recordAs<Message>();
        QVERIFY(back);
        QCOMPARE(back->id, m->id);
        QCOMPARE(back->type, m->type);
        QCOMPARE(back->data, m->data);
        QCOMPARE(back->reply, m->reply);
        QCOMPARE(back->from, m->from);
        QCOMPARE(back->time, m->time);
        QCOMPARE(back->visitor, m->visitor);
        QCOMPARE(back->department, m->department);
        QVERIFY(!back->channel);    // unset, not none
        QVERIFY(!back->draftFrom);
    }

    // A file's card and a form's fields are read again with the message, from its stored data.
    void messageDataReadBack()
    {
        // The text in data is JSON. Reading the message fills file from it, including size as a
        // number; for the type "fields" it fills the list of name and value pairs instead.
        auto file = std::make_shared<Message>(QStringLiteral("f"), QStringLiteral("FILE"),
                                              QStringLiteral("{\"name\":\"a.pdf\",\"url\":\"https://x/a.pdf\",\"size\":5}"),
                                              std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        auto form = std::make_shared<Message>(QStringLiteral("g"), QStringLiteral("fields"),
                                              QStringLiteral("[{\"name\":\"نام\",\"value\":\"مریم\"}]"), std::nullopt,
                                              std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        const BoxValue fileValue(file);
        const BoxValue formValue(form);
        // Decoding builds new messages, so file and fields must have been filled while reading and
        // cannot be left over from the originals.
        const auto fileBack = decodeValue(encodeBoxFrame(BoxKey(0u), &fileValue, *m_adapters)).recordAs<Message>();
        const auto formBack = decodeValue(encodeBoxFrame(BoxKey(1u), &formValue, *m_adapters)).recordAs<Message>();
        QVERIFY(fileBack && formBack);
        QCOMPARE(fileBack->file.name, QStringLiteral("a.pdf"));
        QCOMPARE(fileBack->file.url, QStringLiteral("https://x/a.pdf"));
        QCOMPARE(fileBack->file.size, qint64(5));
        QCOMPARE(formBack->fields, (QList<MessageField>{{QStringLiteral("نام"), QStringLiteral("مریم")}}));
        // Nothing of what was read is stored beside the data.
        QCOMPARE(encoded(BoxValue(fileBack), *m_adapters), encoded(fileValue, *m_adapters));
    }

    void visitorFieldsAndWhatIsNotStored()
    {
        const VisitorPtr v = fullVisitor();
        const BoxValue value(v);
        const QByteArray bytes = encoded(value, *m_adapters);
        QCOMPARE(bytes.left(2), hex("21 12"));  // type byte 33, 18 fields
        QVERIFY(bytes.contains(hex("0f 03 01")));        // isTyping true
        QVERIFY(bytes.contains(hex("04 00 05 04")));     // phone none, then mail
        // value points to the same visitor as v, so this change shows in the next encoding without
        // building a new BoxValue.
        v->name.reset();
        QVERIFY(encoded(value, *m_adapters).contains(hex("03 00 04 00")));  // name none, phone none
        // The name must be back before the round trip, since bytes was taken while it was still
        // set and is compared with the result below.
        v->name = QStringLiteral("نام");

        const auto back = decodeValue(encodeBoxFrame(BoxKey(0u), &value, *m_adapters)).recordAs<Visitor>();
        QVERIFY(back);
        QCOMPARE(encoded(BoxValue(back), *m_adapters), bytes);
        // A reader that trimmed texts would lose the final space and fail here.
        QCOMPARE(back->lastAction, v->lastAction);  // trailing space kept
        QCOMPARE(back->pageInfo, v->pageInfo);
        QVERIFY(back->isTyping);
        QVERIFY(back->unread);   // never stored: read back as unread
        QVERIFY(!back->visits);  // never stored: unset
    }

    // Two kinds of damage are told apart. Some records end before the bytes they announce, which
    // gives the range message; others can be read in full but lack a field or hold one of the
    // wrong kind, and then the reason names the field number.
    void shortRecordsFail_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("reason");
        const QString range = QStringLiteral("Not enough bytes available.");
        // A message whose count says 8 but that holds 7 fields.
        QTest::newRow("message with 7 of 8 fields")
            << hex("20 08 00 04 01 00 00 00 61 01 04 01 00 00 00 54 02 04 00 00 00 00 03 00 04 00 05 00 06 00") << range;
        // Only the type byte is there, so reading already stops at the field count.
        QTest::newRow("visitor without field count") << hex("21") << range;
        // The count says 2 and both fields are there, so the bytes run out nowhere. It fails only
        // when the quick reply asks for field 2, its content.
        QTest::newRow("quick reply missing content")
            << hex("22 02 00 04 01 00 00 00 31 01 04 01 00 00 00 74") << QStringLiteral("Record field 2 is missing.");
        // Field 1 is present but none. A message's type is not optional, unlike its reply, so none
        // is refused here.
        QTest::newRow("message type as none")
            << hex("20 03 00 04 01 00 00 00 61 01 00 02 04 00 00 00 00") << QStringLiteral("Record field 1 is not a text.");
    }
    void shortRecordsFail()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, reason);
        try {
            // The bytes are framed with rawFrame because encodeBoxFrame starts from a proper
            // record and could not produce these.
            decodeBoxFrames(rawFrame(hex("00 00 00 00 00") + record), *m_adapters, [](BoxFrame &&) {});
            QFAIL("decoding did not fail");
        } catch (const BoxFrameError &e) {
            QCOMPARE(e.reason(), reason);
        }
    }

    void visitorTypingMustBeABoolean()
    {
        QByteArray bytes = encoded(BoxValue(fullVisitor()), *m_adapters);
        // The pattern is found because fullVisitor sets isTyping to true. Changing that value
        // there would leave nothing to replace.
        const qsizetype at = bytes.indexOf(hex("0f 03 01"));
        bytes.replace(at, 3, hex("0f 00 00"));  // none in place of the flag, then a stray byte
        // The three bytes 0f 03 01 first become 0f 00 00 and, with the last one removed, 0f 00.
        // Field 15 is now none and the fields after it still line up, so the flag is the only
        // thing wrong.
        bytes.remove(at + 2, 1);
        try {
            decodeBoxFrames(rawFrame(hex("00 00 00 00 00") + bytes), *m_adapters, [](BoxFrame &&) {});
            QFAIL("decoding did not fail");
        } catch (const BoxFrameError &e) {
            QCOMPARE(e.reason(), QStringLiteral("Record field 15 is not a boolean."));
        }
    }

    void initBoxStoreMakesTheFolderAndRegisters()
    {
        QTemporaryDir dir;
        // Two levels of this path do not exist yet and it ends in a slash; initBoxStore has to
        // cope with both.
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Documents/deeper")) + QLatin1Char('/');
        initBoxStore(folder);
        QVERIFY(QDir(folder).exists());
        auto box = boxStore().open(QStringLiteral("op-visitors"));
        box->add(fullVisitor());
        // One box may hold records of different types. records<T>() picks out those of type T,
        // hence one of each below although the box has three.
        box->add(std::make_shared<QuickReply>(QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("c")));
        box->add(std::make_shared<Message>());
        // absolutePath drops the trailing slash, so the two spellings of the folder compare equal.
        QCOMPARE(QFileInfo(box->paths().box).absolutePath(), QDir(folder).absolutePath());
        // Closing and opening again forces all three records to be read back from the file.
        box->close();
        box = boxStore().open(QStringLiteral("op-visitors"));
        QCOMPARE(box->records<Visitor>().size(), size_t(1));
        QCOMPARE(box->records<QuickReply>().size(), size_t(1));
        QCOMPARE(box->records<Message>().size(), size_t(1));
        QVERIFY_THROWS_EXCEPTION(BoxError, registerRecordAdapters(boxStore()));  // each type id once
        // boxStore() outlives this test, while dir deletes its folder at the end of the scope, so
        // the boxes are closed before that.
        boxStore().closeAll();
    }
};

QTEST_GUILESS_MAIN(TestRecordAdapters)
#include "tst_record_adapters.moc"
