/*
 * Checks how a conversation is prepared for display: the date rows put between messages, the
 * one-line previews, and the data for a mail to a visitor. The clock is fixed at noon in a zone of
 * +03:30 before a test runs, so words such as today and the limit of 40 seconds give the same
 * result on any machine. Small helpers turn compact texts into messages and the resulting list
 * back into one text, which lets a row of a table show a whole conversation.
 */
#include "data/clock.h"
#include "ui/utils/core/message_display.h"

#include <QTest>

using namespace lumeno;

namespace {

// A fixed offset of 12600 seconds, so no time zone database is needed.
const QTimeZone kDisplayZone(3 * 3600 + 1800);
// 2026-12-15 12:00:00 in Tehran, on a whole second.
const qint64 kDisplayNow = QDateTime(QDate(2026, 12, 15), QTime(12, 0), kDisplayZone).toMSecsSinceEpoch() * 1000;

// Builds a message in which the id, type, time and data vary and the rest is constant. A time
// without a value stands for a message that has none.
MessagePtr message(const QString &id, const QString &type, const OptText &time, const QString &data = {})
{
    return std::make_shared<Message>(id, type, data, OptText(), OptText(QStringLiteral("v1")),
                                     OptText(QStringLiteral("v1")), time, OptText(QStringLiteral("firstDefault")));
}

// "id|type|time" items, newest first; a time "-" is none.
QList<MessagePtr> conversation(const QStringList &items)
{
    QList<MessagePtr> list;
    for (const QString &item : items) {
        // An item must have all three parts, as p[2] is read without a check.
        const QStringList p = item.split(QLatin1Char('|'));
        list << message(p[0], p[1], p[2] == QLatin1String("-") ? OptText() : OptText(p[2]));
    }
    return list;
}

// Ids in order, date rows as "[text]".
QString shape(const QList<MessagePtr> &list)
{
    // A date row is known by its type and shown by its text, since its id says nothing about the
    // day.
    QStringList out;
    for (const MessagePtr &m : list)
        out << (m->type == QLatin1String("TOOLTIP") ? QLatin1Char('[') + m->data + QLatin1Char(']') : m->id);
    return out.join(QLatin1Char(','));
}

}  // namespace

class TestMessageDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each row as well. The clock counts in microseconds, which is why kDisplayNow is
    // milliseconds times 1000.
    void init() { setClock(Clock{[] { return kDisplayNow; }, kDisplayZone}); }
    // The clock is shared by the process, so it is put back at the end.
    void cleanupTestCase() { resetClock(); }

    // Lists run from newest to oldest, so a date row follows the oldest message of its group and
    // ends up above it when the list is drawn from the bottom. Whether a row is due depends on the
    // time between neighbours and on the day, on the type, and on whether the time can be read.
    void dateRows_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << true << QStringList{} << "";
        QTest::newRow("one from today") << true << QStringList{"m1|TEXT|2026-12-15 09:00:00"} << "m1,[امروز]";
        QTest::newRow("one from today, english") << false << QStringList{"m1|TEXT|2026-12-15 09:00:00"}
                                                 << "m1,[Today]";
        QTest::newRow("one from an earlier day") << true << QStringList{"m1|TEXT|2026-12-10 10:00:00"}
                                                 << "m1,[19 آذر 1405]";
        // The two messages lie on different days but only ten minutes apart, so no row comes
        // between them, and the one row at the end carries the date of the older message.
        QTest::newRow("10 minutes across midnight")
            << true << QStringList{"m2|TEXT|2026-12-11 00:05:00", "m1|TEXT|2026-12-10 23:55:00"}
            << "m2,m1,[19 آذر 1405]";
        QTest::newRow("20 minutes on one day")
            << true << QStringList{"m2|TEXT|2026-12-10 10:20:00", "m1|TEXT|2026-12-10 10:00:00"}
            << "m2,m1,[19 آذر 1405]";
        QTest::newRow("another day")
            << true << QStringList{"m2|TEXT|2026-12-12 10:00:00", "m1|TEXT|2026-12-10 10:00:00"}
            << "m2,[21 آذر 1405],m1,[19 آذر 1405]";
        // m3 and m2 are 22.5 hours apart on different days and get a row between them; m2 and m1
        // share a day and thus one row.
        QTest::newRow("three over two days")
            << true
            << QStringList{"m3|TEXT|2026-12-11 09:00:00", "m2|TEXT|2026-12-10 10:30:00", "m1|TEXT|2026-12-10 10:00:00"}
            << "m3,[20 آذر 1405],m2,m1,[19 آذر 1405]";
        QTest::newRow("today after an old day")
            << true << QStringList{"m2|TEXT|2026-12-15 11:00:00", "m1|TEXT|2026-12-10 10:00:00"}
            << "m2,[امروز],m1,[19 آذر 1405]";
        // A time in the year 3023 marks a message as pending, and it gets no date of its own.
        QTest::newRow("pending gets none")
            << true << QStringList{"m2|TEXT|3023-06-04 10:03:00", "m1|TEXT|2026-12-10 10:00:00"}
            << "m2,m1,[19 آذر 1405]";
        QTest::newRow("pending alone") << true << QStringList{"m1|TEXT|3023-06-04 10:03:00"} << "m1";
        QTest::newRow("before gets none") << true << QStringList{"m1|before|2026-12-10 10:00:00"} << "m1";
        QTest::newRow("offline gets none")
            << true << QStringList{"m2|offline|2026-12-12 10:00:00", "m1|TEXT|2026-12-10 10:00:00"}
            << "m2,m1,[19 آذر 1405]";
        // 1403 is a leap year in the Persian calendar, so its last month has a 30th day.
        QTest::newRow("esfand of a leap year") << true << QStringList{"m1|TEXT|2025-03-20 08:00:00"}
                                               << "m1,[30 اسفند 1403]";
        // Times that cannot be read: no row, the message stays.
        QTest::newRow("no time") << true << QStringList{"m1|TEXT|-"} << "m1";
        // The unreadable time also costs m3 its row, although m1 is from another day; the row
        // after m1 is unaffected.
        QTest::newRow("unreadable in between")
            << true
            << QStringList{"m3|TEXT|2026-12-12 10:00:00", "m2|TEXT|soon", "m1|TEXT|2026-12-10 10:00:00"}
            << "m3,m2,m1,[19 آذر 1405]";
    }
    void dateRows()
    {
        QFETCH(bool, persian);
        QFETCH(QStringList, messages);
        QFETCH(QString, expected);
        const QList<MessagePtr> input = conversation(messages);
        const QList<MessagePtr> out =
            persian ? listMessageTabeling(input, AppLocalizationsFa()) : listMessageTabeling(input, AppLocalizationsEn());
        QCOMPARE(shape(out), expected);
        // The messages themselves are the same objects, in the same order.
        QList<MessagePtr> kept;
        for (const MessagePtr &m : out)
            if (m->type != QLatin1String("TOOLTIP"))
                kept << m;
        // The pointers are compared, not the contents, so a list of equal copies would fail.
        QCOMPARE(kept, input);
    }

    void dateRowIsADisplayOnlyMessage()
    {
        const auto out = listMessageTabeling(conversation({"m1|TEXT|2026-12-10 10:00:00"}), AppLocalizationsFa());
        QCOMPARE(out.size(), 2);
        // The row follows the message it dates, so it is at index 1.
        const Message &row = *out[1];
        QCOMPARE(row.id, QStringLiteral("0"));
        QCOMPARE(row.type, QStringLiteral("TOOLTIP"));
        // These fields hold a value that is an empty text, which is not the same as holding no
        // value; the channel below is the one that holds none.
        for (const OptText &field : {row.reply, row.from, row.visitor, row.time, row.department})
            QCOMPARE(field, OptText(QString()));
        QVERIFY(!row.channel.has_value());
    }

    // For a file the preview depends on the url inside its JSON data. Endings for pictures are
    // matched in lower case and may be followed by a query, as in a.jpg?x=1. Data that is not a
    // JSON object, or has no url that is a text, falls back to the word for a file instead of
    // failing.
    void previews_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("fa");
        QTest::addColumn<QString>("en");
        QTest::newRow("text") << "TEXT" << "سلام" << "سلام" << "سلام";
        QTest::newRow("png") << "FILE" << "{\"url\":\"https://w.test/f/a.png\",\"name\":\"a\"}" << "تصویر"
                             << "Picture";
        QTest::newRow("jpg") << "FILE" << "{\"url\":\"a.jpg?x=1\"}" << "تصویر" << "Picture";
        QTest::newRow("jpeg") << "FILE" << "{\"url\":\"a.jpeg\"}" << "تصویر" << "Picture";
        QTest::newRow("upper-case PNG") << "FILE" << "{\"url\":\"a.PNG\"}" << "فایل" << "File";
        QTest::newRow("pdf") << "FILE" << "{\"url\":\"a.pdf\"}" << "فایل" << "File";
        // The name is not consulted, even when it looks like a picture.
        QTest::newRow("picture name, no url") << "FILE" << "{\"name\":\"a.png\"}" << "فایل" << "File";
        QTest::newRow("url not a text") << "FILE" << "{\"url\":5}" << "فایل" << "File";
        QTest::newRow("file data not json") << "FILE" << "a.png" << "فایل" << "File";
        QTest::newRow("file data a list") << "FILE" << "[\"a.png\"]" << "فایل" << "File";
        QTest::newRow("article") << "article" << "{\"code\":\"x\"}" << "مقاله" << "Article";
        QTest::newRow("voice") << "VOICE" << "{\"url\":\"v.m4a\"}" << "صدا" << "Voice";
        QTest::newRow("other type") << "seen" << "data as is" << "data as is" << "data as is";
    }
    void previews()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, fa);
        QFETCH(QString, en);
        // One message serves both languages, so the difference can come only from the localization
        // passed in.
        const MessagePtr m = message(QStringLiteral("m1"), type, QString(), data);
        QCOMPARE(messagePreviewTextMode(m.get(), AppLocalizationsFa()), fa);
        QCOMPARE(messagePreviewTextMode(m.get(), AppLocalizationsEn()), en);
    }

    void noMessageNoPreview() { QCOMPARE(messagePreviewTextMode(nullptr, AppLocalizationsFa()), QString()); }

    // Now is 12:00:00, so 11:59:19 lies 41 seconds back and 11:59:20 exactly 40. The limit itself
    // does not count: more than 40 seconds must have passed. A widget, its mail switch and a
    // non-empty address are needed too.
    void mailData_data()
    {
        QTest::addColumn<bool>("withWidget");
        QTest::addColumn<bool>("mailOn");
        QTest::addColumn<OptText>("mail");
        QTest::addColumn<QString>("lastAction");
        QTest::addColumn<bool>("expected");
        const OptText mail(QStringLiteral("visitor@example.test"));
        QTest::newRow("41 s") << true << true << mail << "2026-12-15 11:59:19" << true;
        QTest::newRow("exactly 40 s") << true << true << mail << "2026-12-15 11:59:20" << false;
        QTest::newRow("trailing blanks") << true << true << mail << "2026-12-15 11:00:00   " << true;
        QTest::newRow("mail off") << true << false << mail << "2026-12-15 11:00:00" << false;
        QTest::newRow("no widget") << false << true << mail << "2026-12-15 11:00:00" << false;
        QTest::newRow("no address") << true << true << OptText() << "2026-12-15 11:00:00" << false;
        QTest::newRow("empty address") << true << true << OptText(QString()) << "2026-12-15 11:00:00" << false;
        // Ten minutes ahead is a negative wait, so it must not count as a long one.
        QTest::newRow("in the future") << true << true << mail << "2026-12-15 12:10:00" << false;
        // A last action that cannot be read gives no mail data, and no exception reaches the
        // caller.
        QTest::newRow("unreadable last action") << true << true << mail << "" << false;
        QTest::newRow("unreadable, mail off") << true << false << mail << "x" << false;
    }
    void mailData()
    {
        QFETCH(bool, withWidget);
        QFETCH(bool, mailOn);
        QFETCH(OptText, mail);
        QFETCH(QString, lastAction);
        QFETCH(bool, expected);
        MWidget widget;
        widget.config.mail = mailOn;
        widget.config.mailTitle = QStringLiteral("پاسخ تازه");
        widget.config.mailContent = QStringLiteral("Content");
        Visitor visitor;
        visitor.mail = mail;
        visitor.lastAction = lastAction;
        // The widget is passed as a pointer because it may be absent; null is a valid input here.
        const auto data = getMailDataFromWidgetAndVisitor(withWidget ? &widget : nullptr, visitor);
        QCOMPARE(data.has_value(), expected);
        // QCOMPARE leaves the function when it fails, so data holds a value whenever this line
        // dereferences it. Comparing the dumped text also fixes the order of the keys and keeps
        // the Persian title unescaped.
        if (expected)
            QCOMPARE(QString::fromStdString(data->dump()),
                     QStringLiteral("{\"mail\":\"visitor@example.test\",\"title\":\"پاسخ تازه\",\"content\":\"Content\"}"));
    }
};

QTEST_GUILESS_MAIN(TestMessageDisplay)
#include "tst_message_display.moc"
