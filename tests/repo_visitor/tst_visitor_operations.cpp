// The visitor and conversation operations against the stand-in service:
// what it receives, what the repository answers, and what the local
// visitors box holds afterwards.

#include "visitor_fixture.h"

#include "data/box/box_error.h"
#include "server/http_client.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

using namespace repotest;

namespace {

// Flattens an answer to one line, so that a whole visitor can be compared as text. An absent name
// prints as "-", and a null pointer gives "null", the text the visitor operations expect after a
// refusal.
QString describe(const VisitorPtr &v)
{
    return v ? QStringLiteral("visitor %1 %2 %3").arg(v->au, v->activeOp, v->name.value_or(QStringLiteral("-")))
             : QStringLiteral("null");
}

QString describe(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// The operation table is built once, but its functions capture this and read m_maryam and m_emma
// when they run. Each row therefore works on the visitors that init() or the test itself has just
// put there, and a test can swap them before calling run().
class TestVisitorOperations : public QObject, protected VisitorFixture {
    Q_OBJECT

    struct Operation {
        // Both expected answers are texts compared exactly with what run() returns, so each run
        // function has to turn its result, including the refused one, into a fixed form.
        QString whenOk;
        QString whenRefused;
        bool storesLocally;   // whether "Ok" writes to the visitors box
        std::function<QString()> run;
    };
    // Must be filled in initTestCase(), because operationAgainstEachAnswer_data() makes its rows
    // from it. The keys are also the lookup names in m_requests, so a new operation needs an entry
    // in requests.json as well.
    std::map<QString, Operation> m_operations;
    Json m_requests;  // per operation, the path and keys the service must receive
    VisitorPtr m_maryam;
    VisitorPtr m_emma;

    // Serves as the probe for a write: the caller compares the size before and after an operation.
    // Only a write that changes the length of the file shows up, so test values should not keep it
    // the same.
    qint64 visitorsFileSize() { return QFileInfo(visitorsBox()->paths().box).size(); }

    void defineOperations()
    {
        m_operations[QStringLiteral("getVisitorRate")] = {
            QStringLiteral("5"), QStringLiteral("0"), false,
            [this] { return waitForResult(repo().getVisitorRate(repo().broswerId(), kShop, kSara, kMaryam)); }};
        // The stored entry is named "stored", so the name expected here can only come from the
        // record the service sends back, not from the visitor passed in.
        m_operations[QStringLiteral("setActiveOp")] = {
            QStringLiteral("visitor visita0001 [\"firstDefault:opjohn0002\"] مریم احمدی"), QStringLiteral("null"),
            true, [this] {
                return describe(waitForResult(
                    repo().setActiveOp(m_maryam, QStringLiteral("[\"firstDefault:opjohn0002\"]"))));
            }};
        // Passes the ids of the visitor and widget instead of a visitor object, so it does not
        // depend on m_maryam. The ownership in the expected answer is the one the service holds.
        m_operations[QStringLiteral("setVisitorData")] = {
            QStringLiteral("visitor visita0001 [\"firstDefault:opsara0001\"] Maryam A."), QStringLiteral("null"),
            true, [this] {
                return describe(waitForResult(repo().setVisitorData(QStringLiteral("Maryam A."), kMaryam, kShop,
                                                                    QString(), QStringLiteral("m.a@example.test"),
                                                                    QString())));
            }};
        m_operations[QStringLiteral("setTags")] = {
            QStringLiteral("vip|پیگیری"), QStringLiteral("null"), true, [this] {
                // setTags() takes no separate list: it sends the JSON text found in the visitor,
                // so the field has to be set first. The answer is a parsed list, joined here with
                // a bar for the comparison.
                m_maryam->tags = QStringLiteral("[\"vip\",\"پیگیری\"]");
                const auto tags = waitForResult(repo().setTags(m_maryam));
                return tags ? tags->join(QLatin1Char('|')) : QStringLiteral("null");
            }};
        m_operations[QStringLiteral("getVisits")] = {
            QStringLiteral("visita0001:3 visitb0002:1 visitc0003:2"), QStringLiteral("null"), false, [this] {
                const auto list = waitForResult(repo().getVisits({kShop, kBlog}));
                if (!list)
                    return QStringLiteral("null");
                QStringList out;
                // One "au:count" pair per visitor, in reply order. A visitor without a visits list
                // counts as -1, so a missing list cannot pass for an empty one, which would give
                // 0.
                for (const VisitorPtr &v : *list)
                    out << QStringLiteral("%1:%2").arg(v->au).arg(v->visits ? v->visits->size() : -1);
                return out.join(QLatin1Char(' '));
            }};
        m_operations[QStringLiteral("blockVisitor")] = {
            QStringLiteral("true"), QStringLiteral("false"), true,
            [this] { return describe(waitForResult(repo().blockVisitor(m_emma))); }};
        m_operations[QStringLiteral("closeConversation")] = {
            QStringLiteral("true"), QStringLiteral("false"), true, [this] {
                return describe(waitForResult(repo().closeConversation(m_maryam, QStringLiteral("firstDefault"))));
            }};
        // Stores nothing locally: the service closes the conversations, but the visitors box must
        // keep its size even when the answer is true.
        m_operations[QStringLiteral("closeGroupOfConversation")] = {
            QStringLiteral("true"), QStringLiteral("false"), false, [this] {
                return describe(waitForResult(
                    repo().closeGroupOfConversation({{kShop, kMaryam}, {kBlog, kLucas}}, {kShop, kBlog})));
            }};
        m_operations[QStringLiteral("sendToAll")] = {
            QStringLiteral("true"), QStringLiteral("false"), false, [this] {
                // The last three texts are the vc, hd and hc filters, in the order
                // groupMessageFilters() varies them.
                return describe(waitForResult(repo().sendToAll(QStringLiteral("حراج کتاب تا جمعه"), kShop,
                                                               QStringLiteral("2"), QStringLiteral("1"),
                                                               QStringLiteral("0"))));
            }};
    }

    // The box as the session load leaves it: the sample conversations.
    void storeSampleHeads()
    {
        // storeVisitor() writes the entry with the ownership "[]". Setting activeOp changes the
        // object in memory, so save() must follow for the box file to hold the sample ownership
        // before a test measures or reads it.
        m_maryam = storeVisitor(kMaryam, kShop);
        m_maryam->activeOp = QStringLiteral("[\"firstDefault:opsara0001\"]");
        m_maryam->save();
        m_emma = storeVisitor(kEmma, kShop);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The preference files and box folders of all cases live under this directory, so nothing
        // else can work if it could not be created. A failure in this function stops the whole
        // run.
        QVERIFY(m_dir.isValid());
        startStandIn();
        defineOperations();
        // With LUMENO_SOURCE_DIR unset the path would start at "/tests", and the open below would
        // fail instead of leaving the expected requests empty.
        QFile file(qEnvironmentVariable("LUMENO_SOURCE_DIR") + QStringLiteral("/tests/repo_visitor/fixtures/requests.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_requests = json::parse(file.readAll().toStdString());
    }

    void init()
    {
        // Has to come before the heads are stored, because it switches to a new box folder. In the
        // other order they would land in the folder of the previous case and the test would start
        // with an empty box.
        freshCase();
        storeSampleHeads();
    }

    // Every operation against each answer of the service: the request is the
    // same whatever comes back; a refusal gives the failure answer; a broken
    // reply or connection throws; only an accepted change reaches the box.
    void operationAgainstEachAnswer_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        // Nine operations against four answers make 36 rows. The empty fault is the normal answer:
        // it is shown as "ok" in the row name, as in "setTags ok", and sets no fault in the test.
        for (const auto &[name, op] : m_operations) {
            for (const char *fault : {"", "refuse", "malformed", "drop"})
                QTest::addRow("%s %s", qPrintable(name), *fault ? fault : "ok") << name << QString::fromLatin1(fault);
        }
    }
    void operationAgainstEachAnswer()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        const Operation &op = m_operations.at(operation);
        const Json &expected = m_requests.at(operation.toStdString());
        const QString path = QString::fromStdString(expected["path"]);
        // Faults are registered by path, so this has to name the path the operation will call, and
        // has to happen before run().
        if (!fault.isEmpty())
            m_standIn.fault(path, fault);
        // Taken after init() has stored the sample heads, so their writes are not counted as the
        // operation's.
        const qint64 sizeBefore = visitorsFileSize();

        QString answer;
        QString thrown;
        // Turns the two expected exceptions into words that can be compared below. Any other
        // exception, such as BoxError, is not caught here and fails the row.
        try {
            answer = op.run();
        } catch (const HttpError &) {
            thrown = QStringLiteral("connection");
        } catch (const ReplyFormatError &) {
            thrown = QStringLiteral("format");
        }

        // Checked before the answer and for every fault, so even a dropped connection must have
        // delivered its request. With no envelope received, lastEnvelope() gives a null value and
        // the is_object() check fails with the full list of requests.
        const Json request = lastEnvelope();
        QVERIFY2(request.is_object(), json::dump(received()).c_str());
        QCOMPARE(QString::fromStdString(request.value("path", std::string())), path);
        QCOMPARE(QString::fromStdString(request.value("mode", std::string())), QStringLiteral("1"));
        // Compared as dumped text, so the order of the keys counts as well as their values. The
        // installation id differs from run to run, so the expected text holds BROWSER and
        // expectedPayload() fills in the id.
        QCOMPARE(QString::fromStdString(json::dump(request["payload"])),
                 expectedPayload(QString::fromStdString(json::dump(expected["payload"]))));

        if (fault == QLatin1String("drop")) {
            QCOMPARE(thrown, QStringLiteral("connection"));
        } else if (fault == QLatin1String("malformed")) {
            QCOMPARE(thrown, QStringLiteral("format"));
        } else {
            // Checked before the answer: after an exception the answer is still empty, and
            // comparing that first would hide the real cause. A refusal must come back as a value,
            // not as an exception.
            QCOMPARE(thrown, QString());
            QCOMPARE(answer, fault.isEmpty() ? op.whenOk : op.whenRefused);
        }
        // Two conditions must both hold for a write: "setTags ok" must change the file, while
        // "setTags refuse" and "getVisits ok" must leave it alone.
        const bool wrote = visitorsFileSize() != sizeBefore;
        QCOMPARE(wrote, fault.isEmpty() && op.storesLocally);
    }

    // Several entries may share an au: each operation says which one changes.
    void storedEntryThatChanges_data()
    {
        QTest::addColumn<QString>("operation");
        // Position of the entry that must change, in the order of storing. It has to be 0 or 1,
        // since the test finds the untouched twin at 1 - changed.
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("activeOp");
        QTest::addColumn<QString>("name");
        QTest::newRow("setActiveOp: the first") << "setActiveOp" << 0 << "[\"firstDefault:opjohn0002\"]"
                                                << "مریم احمدی";
        // Blocking touches the ownership only: the stored name stays.
        QTest::newRow("blockVisitor: the first") << "blockVisitor" << 0 << "blocked" << "stored";
        // The ownership stays "[]" although the service's record names an operator, so only the
        // contact data may be copied into the stored entry.
        QTest::newRow("setVisitorData: the last") << "setVisitorData" << 1 << "[]" << "Maryam A.";
    }
    void storedEntryThatChanges()
    {
        QFETCH(QString, operation);
        QFETCH(int, changed);
        QFETCH(QString, activeOp);
        QFETCH(QString, name);
        // The blockVisitor entry of the table works on m_emma and the others on Maryam, so the
        // stored twins must carry the matching au.
        const QString au = operation == QLatin1String("blockVisitor") ? kEmma : kMaryam;
        visitorsBox()->clear();
        // Both pointers share the first twin, so the operation gets that entry whichever of the
        // two it uses. The second twin follows at index 1, and Lucas at index 2 shows that other
        // visitors are left alone.
        m_maryam = m_emma = storeVisitor(au, kShop);
        storeVisitor(au, kShop);
        storeVisitor(kLucas, kBlog);
        m_operations.at(operation).run();

        // Opens the store again from its files, so the checks see what was really written and not
        // objects still in memory.
        const auto onDisk = visitorsOnDisk();
        QCOMPARE(int(onDisk.size()), 3);
        const VisitorPtr &hit = onDisk[changed];
        const VisitorPtr &other = onDisk[1 - changed];
        QCOMPARE(hit->activeOp, activeOp);
        QCOMPARE(hit->name.value_or(QString()), name);
        QCOMPARE(other->activeOp, QStringLiteral("[]"));
        QCOMPARE(other->name.value_or(QString()), QStringLiteral("stored"));
        QCOMPARE(onDisk[2]->activeOp, QStringLiteral("[]"));
        if (operation == QLatin1String("setVisitorData")) {
            // Absent fields come back as empty texts, and the note is gone.
            QCOMPARE(hit->phone, std::optional<QString>(QString()));
            QCOMPARE(hit->mail, std::optional<QString>(QStringLiteral("m.a@example.test")));
            QCOMPARE(hit->descr, QString());
            QCOMPARE(other->descr, QStringLiteral("note"));
        }
    }

    // The server has accepted the change when the box finds no entry.
    void acceptedChangeWithoutStoredEntry_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("blockVisitor") << "blockVisitor" << kEmma << "active-op" << "blocked";
        QTest::newRow("setVisitorData") << "setVisitorData" << kMaryam << "name" << "Maryam A.";
    }
    void acceptedChangeWithoutStoredEntry()
    {
        QFETCH(QString, operation);
        QFETCH(QString, au);
        QFETCH(QString, key);
        QFETCH(QString, value);
        visitorsBox()->clear();
        // Built but not stored, so blockVisitor() gets a valid visitor that the box does not know.
        // setVisitorData() needs no such object, as it works from ids.
        m_emma = visitor(kEmma, kShop);
        // The exception comes from the local step, after the service has answered. The next check
        // proves this order: the service already holds the new value although the caller sees an
        // error.
        QVERIFY_THROWS_EXCEPTION(BoxError, m_operations.at(operation).run());
        QCOMPARE(serverField(au, qPrintable(key)), value);
        QVERIFY(storedVisitors().empty());
    }

    // The box step of a new owner is not waited for: its failure does not
    // turn the server's answer into an error.
    void newOwnerWithoutStoredEntryStillAnswers()
    {
        visitorsBox()->clear();
        // The visitor is never added to the box, so the local step has nothing to update. In
        // contrast to blockVisitor() and setVisitorData(), the caller still gets the server's
        // record.
        const VisitorPtr answer =
            waitForResult(repo().setActiveOp(visitor(kMaryam, kShop), QStringLiteral("[\"firstDefault:waiting\"]")));
        QVERIFY(answer);
        QCOMPARE(answer->activeOp, QStringLiteral("[\"firstDefault:waiting\"]"));
        QVERIFY(storedVisitors().empty());
    }

    // A close tells acceptance from refusal; only an accepted one changes
    // the stored head, with the server's ownership fields.
    void closeConversationIsDistinguishable_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("activeOp");
        QTest::newRow("its only department") << "firstDefault" << "closed";
        // Maryam's conversation belongs to firstDefault only, so closing another department is
        // accepted but removes nothing. In the other two rows no department remains and the
        // ownership becomes "closed".
        QTest::newRow("another department") << "sales" << "[\"firstDefault:opsara0001\"]";
        QTest::newRow("all departments") << "allDelete" << "closed";
    }
    void closeConversationIsDistinguishable()
    {
        QFETCH(QString, department);
        QFETCH(QString, activeOp);
        QVERIFY(waitForResult(repo().closeConversation(m_maryam, department)));
        // The visitor passed in is updated in place, so memory is checked here and the box file
        // further down.
        QCOMPARE(m_maryam->activeOp, activeOp);
        // Compared with the service's own record, because the time of the close is not known in
        // advance. The message time below was never set by the fixture, so it too must come from
        // the reply.
        QCOMPARE(m_maryam->lastAction, serverField(kMaryam, "last-action"));
        QCOMPARE(m_maryam->lastMessageTs, std::optional<QString>(QStringLiteral("2024-05-12 10:02:30")));
        const auto onDisk = visitorsOnDisk();
        QCOMPARE(onDisk.front()->activeOp, activeOp);
    }
    void refusedCloseLeavesTheHeadAsItWas()
    {
        m_standIn.fault(QStringLiteral("chat/close.php"), QStringLiteral("refuse"));
        QVERIFY(!waitForResult(repo().closeConversation(m_maryam, QStringLiteral("allDelete"))));
        // Neither side may move on a refusal: the object in memory keeps its ownership, and so
        // does the record of the service.
        QCOMPARE(m_maryam->activeOp, QStringLiteral("[\"firstDefault:opsara0001\"]"));
        QCOMPARE(serverField(kMaryam, "active-op"),
                 QStringLiteral("[\"firstDefault:opsara0001\"]"));
    }
    void closeOfUnknownVisitorIsRefused()
    {
        QVERIFY(!waitForResult(repo().closeConversation(visitor(QStringLiteral("nobody0000"), kShop),
                                                        QStringLiteral("allDelete"))));
    }

    void tagsAreSavedWithTheVisitor()
    {
        m_operations.at(QStringLiteral("setTags")).run();
        QCOMPARE(serverField(kMaryam, "tags"), QStringLiteral("[\"vip\",\"پیگیری\"]"));
        QCOMPARE(visitorsOnDisk().front()->tags, QStringLiteral("[\"vip\",\"پیگیری\"]"));
    }
    void tagsThatAreNoListAreRefused()
    {
        // Plain text instead of a JSON list. The answer is then no list at all, and the service
        // keeps the tags it had.
        m_maryam->tags = QStringLiteral("vip");
        QCOMPARE(waitForResult(repo().setTags(m_maryam)), std::nullopt);
        QCOMPARE(serverField(kMaryam, "tags"), QStringLiteral("[\"خرید\",\"پیگیری\"]"));
    }

    // The visits list: every field of the head, the visits in reply order,
    // none of the fields the service keeps for itself.
    void visitsCarryTheHeadAndItsPages()
    {
        const auto list = waitForResult(repo().getVisits({kBlog}));
        QVERIFY(list);
        QCOMPARE(list->size(), 1);
        const VisitorPtr &v = list->front();
        QCOMPARE(v->au, kLucas);
        QCOMPARE(v->activeOp, QStringLiteral("closed"));
        QCOMPARE(v->phone, std::nullopt);  // an empty text reads as none
        QVERIFY(v->unread);
        QVERIFY(!v->isTyping);
        // The same count as "visitc0003:2" in the getVisits entry of the operation table.
        QCOMPARE(v->visits->size(), 2);
        QCOMPARE(v->visits->at(0).page, QStringLiteral("https://travel.example.test/lisbon"));
        QCOMPARE(v->visits->at(1).time, QStringLiteral("2024-05-10 18:01:02"));
    }

    void rateOfAnOperatorWithoutOneIsZero()
    {
        // An accepted reply that gives the same "0" as a refusal, so a caller cannot tell the two
        // apart from this answer.
        QCOMPARE(waitForResult(repo().getVisitorRate(repo().broswerId(), kShop, QStringLiteral("opjohn0002"), kMaryam)),
                 QStringLiteral("0"));
    }

    void groupCloseClosesOnlyListedWidgets()
    {
        // Emma's pair names kBlog, which is missing from the list of widgets to close, so her
        // conversation must stay open while Maryam's is closed.
        QVERIFY(waitForResult(repo().closeGroupOfConversation({{kShop, kMaryam}, {kBlog, kEmma}}, {kShop})));
        QCOMPARE(serverField(kMaryam, "active-op"), QStringLiteral("closed"));
        QCOMPARE(serverField(kEmma, "active-op"),
                 QStringLiteral("[\"firstDefault:opjohn0002\"]"));
    }

    // The group message reaches the visitors its filters select.
    void groupMessageFilters_data()
    {
        QTest::addColumn<QString>("vc");
        QTest::addColumn<QString>("hd");
        QTest::addColumn<QString>("hc");
        QTest::addColumn<QStringList>("reached");
        // Maryam has three visits and Emma one, as the getVisits entry shows. A vc of "2"
        // therefore keeps only Maryam, and "9" keeps nobody, yet the send still has to be answered
        // with true.
        QTest::newRow("everyone") << "0" << "0" << "0" << QStringList{kMaryam, kEmma};
        QTest::newRow("two visits or more") << "2" << "0" << "0" << QStringList{kMaryam};
        QTest::newRow("a phone or mail") << "0" << "1" << "1" << QStringList{kMaryam, kEmma};
        QTest::newRow("more visits than anyone") << "9" << "0" << "0" << QStringList{};
    }
    void groupMessageFilters()
    {
        QFETCH(QString, vc);
        QFETCH(QString, hd);
        QFETCH(QString, hc);
        QFETCH(QStringList, reached);
        QVERIFY(waitForResult(repo().sendToAll(QStringLiteral("New books this week"), kShop, vc, hd, hc)));
        QStringList got;
        const nlohmann::json state = m_standIn.state();
        // The service holds other messages too, so only those with the text just sent are
        // collected. The comparison below also fixes the order and would show a visitor reached
        // twice.
        for (const auto &m : state["messages"]) {
            if (m.value("data", std::string()) == "New books this week")
                got << QString::fromStdString(m.value("visitor", std::string()));
        }
        QCOMPARE(got, reached);
    }
    void groupMessageWithBadFlagsIsRefused()
    {
        // "two" is not a number; the service's refusal must arrive as false and not as an
        // exception.
        QVERIFY(!waitForResult(
            repo().sendToAll(QStringLiteral("x"), kShop, QStringLiteral("two"), QStringLiteral("1"), QStringLiteral("0"))));
    }
};

QTEST_GUILESS_MAIN(TestVisitorOperations)
#include "tst_visitor_operations.moc"
