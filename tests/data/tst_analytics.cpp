/*
 * Reads the "data" object of two analytics replies into records and writes it back, comparing
 * dumps so that a lost, added or altered key shows. A table then changes one member of a good
 * reply at a time and expects either the same round trip or a fault naming that member.
 */
#include "data/analytics.h"
#include "data/fixture.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::json;
using namespace lumeno::testing;

class TestAnalytics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenBackEqualsTheReply()
    {
        const Json op = fixtureJson("analytics_op_reply.json")["data"];
        QCOMPARE(dump(OpAnalyticsModel::fromJson(op).toJson()), dump(op));
        const Json wi = fixtureJson("analytics_wi_reply.json")["data"];
        const WidgetAnalyticsModel model = WidgetAnalyticsModel::fromJson(wi);
        // The satisfaction score is a text, since "—" is accepted in its place; the same 4.4 as a
        // JSON number is refused.
        QCOMPARE(model.ps, QStringLiteral("4.4"));
        QCOMPARE(model.mtc, qint64(801000));
        QCOMPARE(dump(model.toJson()), dump(wi));
    }

    void values_data()
    {
        QTest::addColumn<bool>("widget");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("failing");
        QTest::newRow("accepted 12") << false << "ac" << "12" << "<accepted>";
        // A real is refused for an integer count even when its fraction is zero.
        QTest::newRow("accepted 12.0") << false << "ac" << "12.0" << "ac";
        QTest::newRow("accepted as text") << false << "ac" << q("'12'") << "ac";
        QTest::newRow("activity null") << false << "at" << "null" << "at";
        QTest::newRow("participation missing") << false << "ppr" << "" << "ppr";
        QTest::newRow("satisfaction number") << true << "ps" << "4.4" << "ps";
        QTest::newRow("satisfaction text") << true << "ps" << q("'—'") << "<accepted>";
        QTest::newRow("end time missing") << true << "endTime" << "" << "endTime";
        QTest::newRow("new users real") << true << "mnv" << "37.5" << "mnv";
        // This is 2^53 + 1, which a double cannot hold, so the round trip passes only if the count
        // stays an integer throughout.
        QTest::newRow("all messages huge") << true << "am" << "9007199254740993" << "<accepted>";
    }
    void values()
    {
        QFETCH(bool, widget);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, failing);
        const Json reply = fixtureJson(widget ? "analytics_wi_reply.json" : "analytics_op_reply.json");
        const Json doc = withMember(reply["data"], key, value);
        // Accepted rows are also compared with their input inside the lambda. A mismatch there is
        // recorded and leaves just the lambda, so the outer comparison still runs.
        QCOMPARE(failingKey([&] {
                     if (widget)
                         QCOMPARE(dump(WidgetAnalyticsModel::fromJson(doc).toJson()), dump(doc));
                     else
                         QCOMPARE(dump(OpAnalyticsModel::fromJson(doc).toJson()), dump(doc));
                 }),
                 failing);
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
