/*
 * Checks how channel ids are built from two ids, which rooms a list of partner conversations leads
 * to, and how key names get their suffix. An id that already contains the joining mark is taken as
 * a finished channel and returned unchanged; otherwise the two ids are sorted and joined, so both
 * sides arrive at the same channel.
 */
#include "data/channels.h"

#include <QTest>

using namespace lumeno;

class TestChannels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void channelIds_data()
    {
        QTest::addColumn<bool>("pair");  // channelIdMaker2
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sorted as given") << false << "a2" << "b1" << "a2-b1";
        QTest::newRow("sorted when reversed") << false << "b1" << "a2" << "a2-b1";
        QTest::newRow("a is a channel") << false << "x-y" << "z" << "x-y";
        QTest::newRow("b is a channel") << false << "z" << "x-y" << "x-y";
        // The first id is returned as it stands, although "a-b" would sort before "q-r".
        QTest::newRow("both channels, a wins") << false << "q-r" << "a-b" << "q-r";
        QTest::newRow("whole ids compared, not lengths") << false << "ab" << "b" << "ab-b";
        QTest::newRow("prefix sorts first") << false << "abc" << "ab" << "ab-abc";
        QTest::newRow("digits before letters") << false << "visitor9" << "1widget" << "1widget-visitor9";
        // Ids compare by character code, not by locale: "Z" is 0x5A and "a" is 0x61. A
        // locale-aware order could give the two sides different channels.
        QTest::newRow("upper case before lower") << false << "a" << "Z" << "Z-a";
        QTest::newRow("equal ids") << false << "w" << "w" << "w-w";
        QTest::newRow("pair either way") << true << "op2" << "op1" << "op1aannnnnndddop2";
        QTest::newRow("a already a pair") << true << "xaannnnnndddy" << "z" << "xaannnnnndddy";
        QTest::newRow("b already a pair") << true << "z" << "xaannnnnndddy" << "xaannnnnndddy";
        QTest::newRow("a dash is no pair mark") << true << "a-b" << "c" << "a-baannnnnndddc";
    }
    void channelIds()
    {
        QFETCH(bool, pair);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QCOMPARE(pair ? channelIdMaker2(a, b) : channelIdMaker(a, b), expected);
    }

    void partnerRooms()
    {
        auto di = [](const QString &opAu) {
            Di d;
            d.au = QStringLiteral("w1");
            d.opAu = opAu;
            return d;
        };
        QCOMPARE(getChannelsFromPartnerDis({}, QStringLiteral("me")), QStringList());
        // Each partner gives two neighbouring entries, the pair id and its operators' chat.
        // Partners keep the order of the list, zed before abe; sorting happens only inside a pair
        // id, so "me" comes before "zed" but after "abe".
        QCOMPARE(getChannelsFromPartnerDis({di("zed"), di("abe")}, QStringLiteral("me")),
                 (QStringList{"meaannnnnndddzed", "meaannnnnndddzed-operatorsChat", "abeaannnnnndddme",
                              "abeaannnnnndddme-operatorsChat"}));
        // A pair id holding "-" is itself the room.
        QCOMPARE(getChannelsFromPartnerDis({di("a-b")}, QStringLiteral("c")),
                 (QStringList{"a-baannnnnndddc", "a-baannnnnndddc"}));
    }

    void addEndToKeys()
    {
        // The namespace is needed: inside this slot the bare name finds the slot itself, which
        // takes no arguments.
        QCOMPARE(lumeno::addEndToKeys({}), QStringList());
        // Order and duplicates are kept, so the result lines up with the input by index.
        QCOMPARE(lumeno::addEndToKeys({"w2", "w1", "w2"}), (QStringList{"w2onlineLi", "w1onlineLi", "w2onlineLi"}));
    }
};

QTEST_GUILESS_MAIN(TestChannels)
#include "tst_channels.moc"
