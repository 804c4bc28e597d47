/*
 * Checks the repository's visitor operations together with the local visitors box. A successful
 * update must replace the records of widget visitors while keeping the heads of operator chats,
 * and a refused or failed one must leave the box alone. Tests that look at the box first fill it
 * with a known mix of both sorts. The whole class is skipped when the service does not offer the
 * visitor operations. One test uses a list of thousands of records to check order and error
 * reporting.
 */
#include "widget_fixture.h"

#include "data/box/box.h"

#include <QTest>

#include <functional>
#include <map>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Sets just the three fields these tests look at; the rest keep their defaults.
VisitorPtr visitor(const QString &id, const QString &au, const QString &widgetAu)
{
    auto v = std::make_shared<Visitor>();
    v->id = id;
    v->au = au;
    v->widgetAu = widgetAu;
    return v;
}

// Keeps the order of the records, so a comparison also notices a reordered box.
QStringList ausOf(const std::vector<std::shared_ptr<Visitor>> &list)
{
    QStringList out;
    for (const auto &v : list)
        out << v->au;
    return out;
}

}  // namespace

// The visitors operations of the widget repository. Their stand-in
// operations belong to the visitor side of the service.
class TestWidgetVisitors : public QObject {
    Q_OBJECT

    WidgetFixture m_fixture;
    WidgetRepository &repo() { return m_fixture.repository(); }
    // The order matters: the update test expects the two names in this order in the text it sends.
    const QStringList m_widgets{kShop, kBlog};

    // Leaves exactly three records: one operator chat, marked by the widget name "operatorsChat",
    // followed by two visitors of kShop that the service does not know. The first must survive an
    // update, the other two must not.
    void seedBox()
    {
        const auto box = repo().getVisitorsBox();
        box->clear();
        box->add(visitor(QStringLiteral("operator"), QStringLiteral("opjohn0002"), QStringLiteral("operatorsChat")));
        box->add(visitor(QStringLiteral("1"), QStringLiteral("stale00001"), kShop));
        box->add(visitor(QStringLiteral("2"), QStringLiteral("stale00002"), kShop));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        // A trial request finds out whether the service has these operations. A 404 skips the
        // entire class, as QSKIP does in this function, while any other HTTP error is passed on
        // and not mistaken for a missing feature. init() clears the trial request before the first
        // test.
        try {
            waitForResult(repo().getVisitorFromServer(kBrowser, QStringLiteral("visita0001"), kShop));
        } catch (const HttpError &e) {
            if (e.status() == 404)
                QSKIP("the stand-in has no visitor operations");
            throw;
        }
    }
    void init() { m_fixture.reset(); }

    // The box keeps the heads of operator chats first, then holds the very
    // records answered.
    void updateVisitorsRewritesTheBox()
    {
        seedBox();
        const auto list = waitForResult(repo().updateVisitors(kBrowser, m_widgets));
        QVERIFY(list);
        QVERIFY(!list->isEmpty());

        const Json got = m_fixture.only();
        QCOMPARE(text(got["path"]), QStringLiteral("conv/get.php"));
        QCOMPARE(keysOf(got["payload"]), (QStringList{"browser", "widget"}));
        // The list of widgets is sent as JSON text inside a string, not as a nested array. The
        // type is tested first, so that the comparison below cannot pass on a converted value.
        QVERIFY(got["payload"]["widget"].is_string());
        QCOMPARE(text(got["payload"]["widget"]), QStringLiteral(R"(["wishop0001","wiblog0002"])"));

        const auto stored = repo().getVisitorsBox()->records<Visitor>();
        // The extra one is the operator chat head, which is kept in front of the answered records.
        QCOMPARE(qsizetype(stored.size()), list->size() + 1);
        QCOMPARE(stored.front()->id, QStringLiteral("operator"));
        // Compares shared pointers, not contents: the box must hold the same objects as the
        // returned list, shifted by one for the head.
        for (qsizetype i = 0; i < list->size(); ++i)
            QVERIFY(stored[std::size_t(i) + 1] == list->at(i));
        QVERIFY(!ausOf(stored).contains(QStringLiteral("stale00001")));
    }

    // A list long enough to be read on several threads: the records come in
    // the server's order, and of two bad elements the first one is named,
    // as when they are read one after the other; the box is left as it was.
    void longListKeepsOrderAndNamesTheFirstBadElement()
    {
        Json list = Json::array();
        for (int i = 0; i < 3000; ++i) {
            // Adding 100000 keeps every au at the same length, from "vl100000" to "vl102999".
            const std::string au = "vl" + std::to_string(100000 + i);
            list.push_back(Json{{"id", std::to_string(i)}, {"au", au}, {"widget-au", "wishop0001"}, {"name", ""},
                                {"phone", ""}, {"mail", ""}, {"descr", ""}, {"tags", "[]"}, {"ip", ""}, {"os", ""},
                                {"browser", ""}, {"active-op", "[]"}, {"last-message-ts", "2026-01-01 10:00:00"},
                                {"last-message", ""}, {"last-action", "2026-01-01 10:00:00"}});
        }
        m_fixture.standIn().patchState(Json{{"visitors", list}});
        const auto whole = waitForResult(repo().updateVisitors(kBrowser, m_widgets));
        QVERIFY(whole);
        QCOMPARE(whole->size(), 3000);
        // The ids were numbered in sending order, so each one must equal its position.
        for (int i = 0; i < 3000; ++i)
            QCOMPARE(whole->at(i)->id, QString::number(i));

        // Seeds after the successful update, so the box has a known content to be compared with
        // after the failing one.
        seedBox();
        // Two different defects, a missing key and a number in place of a text. They lie 800
        // elements apart, so a reader working in parallel may well meet the later one first and
        // must still report data[2100].
        list[2100].erase("au");
        list[2900]["ip"] = 7;
        m_fixture.standIn().patchState(Json{{"visitors", list}});
        try {
            waitForResult(repo().updateVisitors(kBrowser, m_widgets));
            QFAIL("a bad element was taken");
        } catch (const json::ParseError &e) {
            QVERIFY2(QByteArray(e.what()).contains("data[2100]"), e.what());
        }
        // The 2100 good records before the first bad one must not have reached the box either.
        QCOMPARE(ausOf(repo().getVisitorsBox()->records<Visitor>()),
                 (QStringList{"opjohn0002", "stale00001", "stale00002"}));
    }

    void refusedUpdateKeepsTheBox_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refuse") << "refuse" << "none";
        QTest::newRow("malformed") << "malformed" << "ReplyFormatError";
        QTest::newRow("drop") << "drop" << "HttpError";
    }

    void refusedUpdateKeepsTheBox()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        // The three seeded records are the reference: after each fault the same aus must remain in
        // the same order.
        seedBox();
        m_fixture.standIn().fault(QStringLiteral("conv/get.php"), fault);
        QCOMPARE(describe(repo().updateVisitors(kBrowser, m_widgets)), expected);
        QCOMPARE(ausOf(repo().getVisitorsBox()->records<Visitor>()),
                 (QStringList{"opjohn0002", "stale00001", "stale00002"}));
    }

    void visitorFromServerIsNotStored()
    {
        seedBox();
        const VisitorPtr answer =
            waitForResult(repo().getVisitorFromServer(kBrowser, QStringLiteral("visita0001"), kShop));
        QVERIFY(answer);
        QCOMPARE(answer->au, QStringLiteral("visita0001"));
        const Json got = m_fixture.only();
        QCOMPARE(text(got["path"]), QStringLiteral("vi/get-vi.php"));
        QCOMPARE(keysOf(got["payload"]), (QStringList{"browser", "au", "wiau"}));
        QCOMPARE(text(got["payload"]["wiau"]), kShop);
        // Still the three seeded records, so the fetched visitor was handed to the caller without
        // being added.
        QCOMPARE(repo().getVisitorsBox()->size(), 3);
    }

    void visitorStatics()
    {
        const auto visits = waitForResult(repo().getVisitorStatics(kBrowser, QStringLiteral("visita0001")));
        QVERIFY(visits);
        const Json got = m_fixture.only();
        // This query goes out as mode 0 with its arguments in the address, unlike the
        // single-visitor fetch, which sends a payload.
        QCOMPARE(text(got["mode"]), QStringLiteral("0"));
        QCOMPARE(text(got["operation"]),
                 QStringLiteral("vi/get-vi-statics.php?browser=%1&viAu=visita0001").arg(kBrowser));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        // Two operations with three faults give six rows. The update has its own fault test above,
        // because there the box must be checked too.
        for (const auto &[operation, path] : {std::pair{"getVisitorFromServer", "vi/get-vi.php"},
                                              std::pair{"getVisitorStatics", "vi/get-vi-statics.php"}}) {
            QTest::addRow("%s refused", operation) << operation << path << "refuse" << "none";
            QTest::addRow("%s malformed", operation) << operation << path << "malformed" << "ReplyFormatError";
            QTest::addRow("%s dropped", operation) << operation << path << "drop" << "HttpError";
        }
    }

    void faults()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        m_fixture.standIn().fault(path, fault);
        // The two operations have different result types, so each lambda reduces its outcome to a
        // text before it goes into the map, and only the row's own operation is run.
        const std::map<QString, std::function<QString()>> calls{
            {"getVisitorFromServer",
             [&] { return describe(repo().getVisitorFromServer(kBrowser, QStringLiteral("visita0001"), kShop)); }},
            {"getVisitorStatics",
             [&] { return describe(repo().getVisitorStatics(kBrowser, QStringLiteral("visita0001"))); }},
        };
        QCOMPARE(calls.at(operation)(), expected);
    }
};

QTEST_GUILESS_MAIN(TestWidgetVisitors)
#include "tst_widget_visitors.moc"
