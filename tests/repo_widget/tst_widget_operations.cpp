#include "widget_fixture.h"

#include "data/box/box_store.h"

#include <QTest>

#include <functional>
#include <map>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Gives the ids in list order, so comparing two results checks length, order and identity at once.
// Entries are dereferenced without a check and must not be null.
QStringList idsOf(const QList<QuickReplyPtr> &list)
{
    QStringList out;
    for (const auto &reply : list)
        out << reply->id;
    return out;
}

// Counterpart for the service's own JSON records. It returns the same type as the overload above,
// which lets a list from the repository or the box be compared directly with the service's state.
QStringList idsOf(const Json &list)
{
    QStringList out;
    for (const auto &reply : list)
        out << text(reply["id"]);
    return out;
}

// The add cases pass a null id here, because an add request carries no "id" key; update cases must
// give the id of the reply to change.
QuickReply reply(QString id, QString title, QString content)
{
    return QuickReply(std::move(id), std::move(title), std::move(content));
}

}  // namespace

class TestWidgetOperations : public QObject {
    Q_OBJECT

    WidgetFixture m_fixture;
    WidgetRepository &repo() { return m_fixture.repository(); }

private slots:
    // Qt Test runs none of the test functions when this one fails, so they can all assume a
    // running service.
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Qt Test calls this before every data row as well as every plain test, so a row starts with
    // no requests left from the previous row.
    void init() { m_fixture.reset(); }

    void getWidgetSendsTheGetForm()
    {
        const auto widget = waitForResult(repo().getWidget(kBrowser, kShop));
        // QVERIFY returns from the test on failure, so the dereferences below are not reached with
        // an empty optional.
        QVERIFY(widget);
        QCOMPARE(widget->au, kShop);
        QCOMPARE(widget->name, QStringLiteral("فروشگاه کتاب"));
        QCOMPARE(widget->config.departements.size(), 2);

        const Json got = m_fixture.only();
        QCOMPARE(text(got["mode"]), QStringLiteral("0"));
        // The two-argument arg() fills both places in one pass, so a percent sign inside the first
        // value would not be taken for a place marker. This operation travels as mode 0 with its
        // arguments in the query string, unlike the writes below, which are checked through "path"
        // and "payload".
        QCOMPARE(text(got["operation"]), QStringLiteral("wi/get.php?browser=%1&au=%2").arg(kBrowser, kShop));
    }

    void getDiAnswersTheMembers()
    {
        const QList<Di> members = waitForResult(repo().getDi(kBrowser, kShop));
        // Checked before the indexing below, which needs both entries. The creator is expected
        // first, then the operator.
        QCOMPARE(members.size(), 2);
        QCOMPARE(members[0].grade, QStringLiteral("creator"));
        QCOMPARE(members[0].opAu, QStringLiteral("opsara0001"));
        QCOMPARE(members[1].grade, QStringLiteral("operator"));
        QCOMPARE(members[1].opAu, QStringLiteral("opjohn0002"));
        for (const Di &member : members)
            QCOMPARE(member.au, kShop);

        const Json got = m_fixture.only();
        QCOMPARE(text(got["operation"]), QStringLiteral("wi/get-di.php?browser=%1&au=%2").arg(kBrowser, kShop));
    }

    // The service names a new widget; its sender becomes the creator.
    void newEditAndDeleteAWidget()
    {
        MWidget widget;
        widget.name = QStringLiteral("Cafe");
        widget.title = QStringLiteral("سلام");
        widget.content = QStringLiteral("Ask us");
        widget.config.lang = QStringLiteral("en");
        // The expected text is taken from a copy before the call, so widget itself stays as it was
        // filled in, whatever toString() does to the object it is called on.
        const QString configText = MWidget(widget).config.toString();

        // The last argument is the sender. It goes out as "au", while "wi" stays empty because the
        // widget has no identifier yet; for the edit further down both keys carry the widget's own
        // au.
        const auto created = waitForResult(repo().newWidget(kBrowser, widget, QStringLiteral("opjohn0002")));
        QVERIFY(created);
        QCOMPARE(created->au.size(), 10);
        QCOMPARE(created->name, widget.name);
        QCOMPARE(created->config.lang, QStringLiteral("en"));

        // Read before getDi() below sends a second request.
        Json got = m_fixture.only();
        QCOMPARE(text(got["path"]), QStringLiteral("wi/new.php"));
        QCOMPARE(text(got["mode"]), QStringLiteral("1"));
        // QStringList equality depends on order, and this list is not alphabetical, so the order
        // of the keys is fixed by the check as well as their names.
        QCOMPARE(keysOf(got["payload"]),
                 (QStringList{"browser", "au", "wi", "name", "title", "content", "config"}));
        QCOMPARE(text(got["payload"]["browser"]), kBrowser);
        QCOMPARE(text(got["payload"]["au"]), QStringLiteral("opjohn0002"));
        QCOMPARE(text(got["payload"]["wi"]), QString());
        QCOMPARE(text(got["payload"]["title"]), widget.title);
        QCOMPARE(text(got["payload"]["config"]), configText);

        // Asking for the members shows that the service really registered the sender as the sole
        // creator, which the answer to newWidget() alone would not prove.
        const QList<Di> members = waitForResult(repo().getDi(kBrowser, created->au));
        QCOMPARE(members.size(), 1);
        QCOMPARE(members[0].grade, QStringLiteral("creator"));
        QCOMPARE(members[0].opAu, QStringLiteral("opjohn0002"));

        // Starts a new stretch of recorded requests. Without it the creation and the member query
        // would still be there when only() looks for the edit.
        m_fixture.mark();
        // Editing a copy keeps created as the reference for the identifier and for the fields that
        // are not changed.
        MWidget edited = *created;
        edited.title = QStringLiteral("Cafe support");
        QVERIFY(waitForResult(repo().updateWidget(kBrowser, edited, created->au)));
        got = m_fixture.only();
        QCOMPARE(text(got["path"]), QStringLiteral("wi/edit.php"));
        QCOMPARE(keysOf(got["payload"]),
                 (QStringList{"browser", "au", "wi", "name", "title", "content", "config"}));
        QCOMPARE(text(got["payload"]["au"]), created->au);
        QCOMPARE(text(got["payload"]["wi"]), created->au);
        // Fetched again, since updateWidget() only answers whether the edit succeeded. This extra
        // request is why another mark() comes before the delete.
        QCOMPARE(waitForResult(repo().getWidget(kBrowser, created->au))->title, edited.title);

        m_fixture.mark();
        // Deletion is called on the remote source that the repository exposes, not on the
        // repository itself.
        QVERIFY(waitForResult(repo().remote().deleteWi(kBrowser, created->au)));
        got = m_fixture.only();
        QCOMPARE(text(got["path"]), QStringLiteral("wi/delete.php"));
        QCOMPARE(keysOf(got["payload"]), (QStringList{"browser", "wi"}));
        QCOMPARE(text(got["payload"]["wi"]), created->au);
        // A deleted widget shows itself differently in the two reads: getWidget() gives an empty
        // optional, getDi() an empty list.
        QVERIFY(!waitForResult(repo().getWidget(kBrowser, created->au)));
        QVERIFY(waitForResult(repo().getDi(kBrowser, created->au)).isEmpty());
    }

    void widgetRefusals()
    {
        // Each operation reports an unknown widget in its own result type, without throwing: an
        // empty optional, an empty list, or false for the edit and the delete.
        QVERIFY(!waitForResult(repo().getWidget(kBrowser, QStringLiteral("nosuchwid0"))));
        QVERIFY(waitForResult(repo().getDi(kBrowser, QStringLiteral("nosuchwid0"))).isEmpty());
        MWidget stranger;
        stranger.au = QStringLiteral("nosuchwid0");
        QVERIFY(!waitForResult(repo().updateWidget(kBrowser, stranger, stranger.au)));
        QVERIFY(!waitForResult(repo().remote().deleteWi(kBrowser, stranger.au)));
    }

    // Each write answers the whole list, and the widget's box then holds
    // exactly that list.
    void quickReplyWrites_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("size");
        // The sizes follow from the three replies the service starts with: get leaves 3, add makes
        // 3 + 1 = 4, update keeps 3 and delete leaves 3 - 1 = 2.
        QTest::newRow("get") << "get" << "quick-reply/get.php" << QStringList{"browser", "au"} << 3;
        QTest::newRow("add") << "add" << "quick-reply/add.php" << QStringList{"browser", "au", "title", "content"}
                             << 4;
        QTest::newRow("update") << "update" << "quick-reply/update.php"
                                << QStringList{"browser", "au", "id", "title", "content"} << 3;
        QTest::newRow("delete") << "delete" << "quick-reply/delete.php" << QStringList{"browser", "au", "id"} << 2;
    }

    void quickReplyWrites()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(int, size);

        // Puts a reply in the box that the service does not have. If an operation merged its
        // answer into the box instead of replacing the content, "old" would remain and the id
        // comparison below would fail.
        repo().saveQuickReply(kShop, {std::make_shared<QuickReply>(reply("old", "stale", "stale"))});
        const QString title = QStringLiteral("ساعت کاری");
        const QString content = QStringLiteral("Saturday to Wednesday");
        // Each call sits in a lambda so that just the row's operation is started; building the
        // tasks here directly would send all four requests and spoil the check of the single one.
        // The lambdas capture by reference, so title and content must live until the wait has
        // ended.
        const std::map<QString, std::function<QCoro::Task<std::optional<QList<QuickReplyPtr>>>()>> calls{
            {"get", [&] { return repo().getQuickReplies(kBrowser, kShop); }},
            {"add", [&] { return repo().addQuickReply(kBrowser, kShop, reply({}, title, content)); }},
            {"update",
             [&] { return repo().updateQuickReply(kBrowser, kShop, reply("qr00000002", title, content)); }},
            {"delete", [&] { return repo().deleteQuickReply(kBrowser, kShop, QStringLiteral("qr00000002")); }},
        };
        // at() throws for a row whose operation has no entry in the map, so a misspelt name cannot
        // pass unnoticed.
        const auto list = waitForResult(calls.at(operation)());
        QVERIFY(list);
        QCOMPARE(list->size(), size);

        const Json got = m_fixture.only();
        QCOMPARE(text(got["path"]), path);
        QCOMPARE(keysOf(got["payload"]), keys);
        QCOMPARE(text(got["payload"]["browser"]), kBrowser);
        QCOMPARE(text(got["payload"]["au"]), kShop);
        // The key list of the row decides which values are checked: get and delete send no title
        // or content, get and add no id.
        if (keys.contains("title")) {
            QCOMPARE(text(got["payload"]["title"]), title);
            QCOMPARE(text(got["payload"]["content"]), content);
        }
        if (keys.contains("id"))
            QCOMPARE(text(got["payload"]["id"]), QStringLiteral("qr00000002"));

        // Taken after the operation, so the answer and the box are compared with what the service
        // now holds and not with constants.
        const Json server = m_fixture.state()["quick-replies"][kShop.toStdString()];
        QCOMPARE(idsOf(*list), idsOf(server));
        const QList<QuickReplyPtr> boxed = repo().internalGetQuickReplies(kShop);
        QCOMPARE(idsOf(boxed), idsOf(server));
        // The id lists were found equal just above, so both sides have the same length and the
        // index stays in range on the JSON side too.
        for (qsizetype i = 0; i < boxed.size(); ++i) {
            QCOMPARE(boxed[i]->title, text(server[std::size_t(i)]["title"]));
            QCOMPARE(boxed[i]->content, text(server[std::size_t(i)]["content"]));
        }
    }

    // A refused or failed quick-reply operation leaves the box as it was.
    void quickRepliesKeepTheBoxOnFailure_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        // A refusal is a valid answer and gives an empty optional, while an unreadable reply and a
        // dropped connection surface as exceptions, which describe() reports by type name.
        QTest::newRow("refuse") << "refuse" << "none";
        QTest::newRow("malformed") << "malformed" << "ReplyFormatError";
        QTest::newRow("drop") << "drop" << "HttpError";
    }

    void quickRepliesKeepTheBoxOnFailure()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        // The service has no reply with this id, so any write of a server list to the box would
        // make it disappear.
        repo().saveQuickReply(kShop, {std::make_shared<QuickReply>(reply("kept", "kept", "kept"))});
        m_fixture.standIn().fault(QStringLiteral("quick-reply/delete.php"), fault);
        QCOMPARE(describe(repo().deleteQuickReply(kBrowser, kShop, QStringLiteral("qr00000001"))), expected);
        QCOMPARE(idsOf(repo().internalGetQuickReplies(kShop)), QStringList{"kept"});
    }

    void quickReplyRefusedForAnUnknownReply()
    {
        // A refusal gives an empty optional rather than an empty list, so a caller can tell it
        // from a widget whose last reply was just deleted.
        QVERIFY(!waitForResult(repo().deleteQuickReply(kBrowser, kShop, QStringLiteral("nosuchid00"))));
        QVERIFY(!waitForResult(repo().updateQuickReply(kBrowser, kShop, reply("nosuchid00", "t", "c"))));
    }

    void quickRepliesOfAWidgetNeverFetched()
    {
        // The box answers directly, with no task to wait for, and an unknown widget reads as an
        // empty list.
        QVERIFY(repo().internalGetQuickReplies(QStringLiteral("neverseen0")).isEmpty());
    }

    void botEmbedding()
    {
        const auto embedding = waitForResult(
            repo().setBotEmbedding(kBrowser, kShop, QStringLiteral("تو دستیار فروشگاه هستی.")));
        QVERIFY(embedding);
        QCOMPARE(keysOf(*embedding), (QStringList{"id", "public_id"}));
        // Index 0 has to be the kShop widget, since that is the one the embedding was set on.
        const Json stored = m_fixture.state()["widgets"][0]["embedding"];
        QCOMPARE((*embedding)["id"], stored["id"]);
        QCOMPARE((*embedding)["public_id"], stored["public_id"]);

        const Json got = m_fixture.only();
        QCOMPARE(text(got["path"]), QStringLiteral("bot/embedding.php"));
        // The widget goes under "wi" here, whereas the quick-reply operations send it under "au".
        QCOMPARE(keysOf(got["payload"]), (QStringList{"browser", "wi", "prompt"}));
        QCOMPARE(text(got["payload"]["prompt"]), QStringLiteral("تو دستیار فروشگاه هستی."));
    }

    void widgetAnalytics()
    {
        const auto model = waitForResult(repo().getAnalytics(kBrowser, kShop, 1700000000, 1700086400));
        QVERIFY(model);
        QVERIFY(!model->startTime.isEmpty());

        const Json got = m_fixture.only();
        QCOMPARE(text(got["path"]), QStringLiteral("analytics/wi.php"));
        QCOMPARE(keysOf(got["payload"]), (QStringList{"browser", "wi", "st", "et"}));
        // The times are given as integers but sent as JSON strings. They are compared as raw JSON
        // because text() also renders numbers, as the upload tests use it for a size, and would
        // hide a change of type. The span is 1700086400 - 1700000000 = 86400 seconds, one day.
        QCOMPARE(got["payload"]["st"], Json("1700000000"));
        QCOMPARE(got["payload"]["et"], Json("1700086400"));
    }

    void ipLookup_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("city");
        QTest::newRow("known") << "203.0.113.7" << true << "35.6892" << "Tehran";
        // A field the service leaves out is expected as the text "null", not as an empty string or
        // an absent key.
        QTest::newRow("entries missing read as null") << "192.0.2.5" << true << "null" << "Shiraz";
        QTest::newRow("fail") << "10.0.0.1" << false << "" << "";
    }

    void ipLookup()
    {
        QFETCH(QString, ip);
        QFETCH(bool, found);
        QFETCH(QString, lat);
        QFETCH(QString, city);
        const auto info = waitForResult(repo().getInformationOfIp(ip));
        QCOMPARE(bool(info), found);
        if (info) {
            // All six keys are required even for the row with missing entries, so callers can look
            // up any of them without testing for presence.
            QCOMPARE(info->keys(), (QStringList{"city", "country", "isp", "lat", "lon", "regionName"}));
            QCOMPARE(info->value("lat"), lat);
            QCOMPARE(info->value("city"), city);
        }
        // Checked for the failing row as well: the lookup is sent to the service in every case.
        const Json got = m_fixture.only();
        QCOMPARE(text(got["operation"]), QStringLiteral("util/ip-information.php?ip=") + ip);
    }

    // Each operation's answer to a refusal, a reply that is not JSON and a
    // dropped connection.
    void faults_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        // The refused column differs because the result types do: optionals read as "none", the
        // member list as "empty" and the two yes-or-no operations as "false". The other faults
        // raise the same exceptions for every operation, so they need no column.
        const struct {
            const char *operation;
            const char *path;
            const char *refused;
        } ops[] = {
            {"getWidget", "wi/get.php", "none"},
            {"getDi", "wi/get-di.php", "empty"},
            {"newWidget", "wi/new.php", "none"},
            {"updateWidget", "wi/edit.php", "false"},
            {"deleteWi", "wi/delete.php", "false"},
            {"getQuickReplies", "quick-reply/get.php", "none"},
            {"addQuickReply", "quick-reply/add.php", "none"},
            {"updateQuickReply", "quick-reply/update.php", "none"},
            {"setBotEmbedding", "bot/embedding.php", "none"},
            {"getAnalytics", "analytics/wi.php", "none"},
            {"getInformationOfIp", "util/ip-information.php", "none"},
        };
        // Eleven operations with four faults each make 44 rows. Deleting a quick reply is covered
        // by quickRepliesKeepTheBoxOnFailure() instead, which also looks at the box.
        for (const auto &op : ops) {
            QTest::addRow("%s refused", op.operation) << op.operation << op.path << "refuse" << op.refused;
            QTest::addRow("%s malformed", op.operation) << op.operation << op.path << "malformed"
                                                        << "ReplyFormatError";
            QTest::addRow("%s dropped", op.operation) << op.operation << op.path << "drop" << "HttpError";
            QTest::addRow("%s server error", op.operation) << op.operation << op.path << "error" << "HttpError";
        }
    }

    void faults()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        // Must come before the fault is set, because the getWidget rows break the very path this
        // request uses.
        const auto sample = waitForResult(repo().getWidget(kBrowser, kShop));
        QVERIFY(sample);
        MWidget widget = *sample;
        m_fixture.standIn().fault(path, fault);
        // The operations return different task types, so each lambda ends in describe() and yields
        // a text; that is what lets them share one map.
        const std::map<QString, std::function<QString()>> calls{
            {"getWidget", [&] { return describe(repo().getWidget(kBrowser, kShop)); }},
            {"getDi", [&] { return describe(repo().getDi(kBrowser, kShop)); }},
            {"newWidget", [&] { return describe(repo().newWidget(kBrowser, widget, "opsara0001")); }},
            {"updateWidget", [&] { return describe(repo().updateWidget(kBrowser, widget, "opsara0001")); }},
            {"deleteWi", [&] { return describe(repo().remote().deleteWi(kBrowser, kShop)); }},
            {"getQuickReplies", [&] { return describe(repo().getQuickReplies(kBrowser, kShop)); }},
            {"addQuickReply", [&] { return describe(repo().addQuickReply(kBrowser, kShop, reply({}, "t", "c"))); }},
            {"updateQuickReply",
             [&] { return describe(repo().updateQuickReply(kBrowser, kShop, reply("qr00000001", "t", "c"))); }},
            {"setBotEmbedding", [&] { return describe(repo().setBotEmbedding(kBrowser, kShop, "p")); }},
            {"getAnalytics", [&] { return describe(repo().getAnalytics(kBrowser, kShop, 0, 86400)); }},
            {"getInformationOfIp", [&] { return describe(repo().getInformationOfIp("203.0.113.7")); }},
        };
        QCOMPARE(calls.at(operation)(), expected);
    }
};

// A core application is enough, as nothing here needs a display. The include below is required
// because the Q_OBJECT class is declared in a source file, so its generated code must be compiled
// in here.
QTEST_GUILESS_MAIN(TestWidgetOperations)
#include "tst_widget_operations.moc"
