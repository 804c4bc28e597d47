/*
 * Exercises the preference store and the repositories above it against real files in a temporary
 * folder. A value goes from a repository into the process-wide store behind preferences(), which
 * keeps it in memory and writes it to a JSON file off the event loop; flush() brings the file up
 * to date. A test imitates a program restart by calling usePreferenceFile() again with the same
 * path. Later tests spoil the file on purpose or install another credential store, to see what is
 * kept, refused or asked for again. The clock is global too, so tests that pin it reset it.
 */
#include "data/clock.h"
#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "wait_for.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUuid>

#include <nlohmann/json.hpp>

using namespace lumeno;

class TestPreferences : public QObject {
    Q_OBJECT
private:
    // One folder serves the whole run; tests are kept apart by file name, not by folder.
    QTemporaryDir m_dir;
    QString m_file;

    nlohmann::json fileContent()
    {
        // Writes happen in the background, so without this flush the parse could meet an older
        // file or none.
        preferences().flush();
        QFile f(m_file);
        f.open(QIODevice::ReadOnly);
        return nlohmann::json::parse(f.readAll().toStdString());
    }

    void writeFile(const QByteArray &content, QString path = {})
    {
        // Opening for writing truncates, so the file ends up with exactly `content`. The
        // destructor closes it, so a store opened after this call sees the complete bytes.
        QFile f(path.isEmpty() ? m_file : path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private Q_SLOTS:
    void init()
    {
        // A name never used before gives the test a store without old values, and lets it find its
        // own kept-aside files by that name.
        m_file = m_dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json"));
        usePreferenceFile(m_file);
        // Set after the file is chosen, so that it lands in the new store. Even the test of
        // defaults runs with this one value present.
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    }

    // Two kinds of default are pinned here. Some getters fill in a value, such as false, true or
    // "0"; others return nullopt, so that a caller can tell "never set" from a stored value.
    void defaultsOfANewInstallation()
    {
        auto &op = OperatorRepository::instance();
        auto &vi = VisitorRepository::instance();
        QCOMPARE(AppRepository::instance().dark(), false);
        QCOMPARE(op.status(), true);
        QCOMPARE(op.typingTime(QStringLiteral("typing")), QStringLiteral("0"));
        QCOMPARE(op.au(), std::nullopt);
        QCOMPARE(op.needToAddFCMToken(false), std::nullopt);
        QCOMPARE(op.serverTime(QStringLiteral("appStarted")), std::nullopt);
        QCOMPARE(vi.data(QStringLiteral("anything")), QString());
        QCOMPARE(vi.getLastVisitorChecked(QStringLiteral("vis"), QStringLiteral("op1")), QStringLiteral("0"));
        QCOMPARE(vi.sp().after(QStringLiteral("ch1")), QStringLiteral("1970-01-01 12:00:00"));
    }

    void writesAreReadBackAndReachTheFile()
    {
        auto &op = OperatorRepository::instance();
        // Called with an argument these methods write and return the new value; called without one
        // they read it back.
        QCOMPARE(AppRepository::instance().dark(true), true);
        QCOMPARE(op.status(false), false);
        QCOMPARE(op.au(QStringLiteral("opAu1")), std::optional<QString>(QStringLiteral("opAu1")));
        QVERIFY(op.setFirstStep(QStringLiteral("1")));
        QCOMPARE(AppRepository::instance().dark(), true);
        QCOMPARE(op.status(), false);
        QCOMPARE(op.au(), std::optional<QString>(QStringLiteral("opAu1")));

        // Keys in the file carry the prefix "lumeno.", which callers of preferences() leave out.
        // The rest of the key need not match the method: au() is kept under "opmyAu".
        const auto json = fileContent();
        QVERIFY(json.at("lumeno.darkMode") == true);
        QVERIFY(json.at("lumeno.status") == false);
        QVERIFY(json.at("lumeno.opmyAu") == "opAu1");
        QVERIFY(json.at("lumeno.opfirstStep") == "1");

        // A new store over the same file sees the same values.
        usePreferenceFile(m_file);
        QCOMPARE(AppRepository::instance().dark(), true);
        QCOMPARE(op.au(), std::optional<QString>(QStringLiteral("opAu1")));
    }

    void emptyWatermarkReadsAsTheStart()
    {
        auto &sp = VisitorRepository::instance().sp();
        // An empty text is not handed back as a watermark; it reads the same as a channel that has
        // never had one.
        sp.after(QStringLiteral("ch1"), QString());
        QCOMPARE(sp.after(QStringLiteral("ch1")), QStringLiteral("1970-01-01 12:00:00"));
        sp.after(QStringLiteral("ch1"), QStringLiteral("2026-12-15 10:00:00"));
        QCOMPARE(sp.after(QStringLiteral("ch1")), QStringLiteral("2026-12-15 10:00:00"));
        QVERIFY(fileContent().contains("lumeno.op-after-ch1"));
    }

    void lastCheckedIsNowInMilliseconds()
    {
        // The clock counts microseconds and the stamp milliseconds: 1765792800123456 / 1000 gives
        // 1765792800123, with the last three digits dropped.
        setClock(Clock{[] { return qint64(1765792800123456); }, QTimeZone::utc()});
        VisitorRepository::instance().setLastVisitorChecked(QStringLiteral("vis"), QStringLiteral("op1"));
        QCOMPARE(VisitorRepository::instance().getLastVisitorChecked(QStringLiteral("vis"), QStringLiteral("op1")),
                 QStringLiteral("1765792800123"));
        // The key is the visitor followed directly by the operator: "vis" + "op1".
        QVERIFY(fileContent().contains("lumeno.visop1"));
        resetClock();
    }

    // The list reads stamps from a table kept beside the store: after every
    // kind of change it must answer what the stored text says.
    void lastCheckedTableFollowsEveryChange()
    {
        auto &sp = VisitorRepository::instance().sp();
        // Picked so that joined keys collide. "visop1" is the key of ("vis", "op1") and also of
        // ("visop1", ""), and "op1" is that of ("", "op1"), so one write can change the answer for
        // more than one pair. "p1" is also the tail of "op1", so keys ending in one operator's
        // name can end in the other's too.
        const QStringList visitors{"vis", "vi2", "", "visop1"};
        const QStringList operators{"op1", "op2", "p1", ""};
        const auto agrees = [&](const char *step) {
            for (const QString &o : operators) {
                for (const QString &v : visitors) {
                    bool ok = false;
                    // The text getter is the reference. An absent stamp reads as "0" and so must
                    // give 0 from the table, while text that is not a number must give nullopt.
                    const qint64 stored = sp.getLastVisitorChecked(v, o).toLongLong(&ok);
                    const std::optional<qint64> read = sp.lastVisitorCheckedMillis(v, o);
                    if (read != (ok ? std::optional<qint64>(stored) : std::nullopt)) {
                        qWarning() << step << "visitor" << v << "operator" << o;
                        return false;
                    }
                }
            }
            // Leaves the first operator's table built, so the next change
            // must be carried into it rather than read afresh.
            sp.lastVisitorCheckedMillis(QString(), operators.first());
            return true;
        };
        setClock(Clock{[] { return qint64(1765792800123456); }, QTimeZone::utc()});
        QVERIFY(agrees("empty"));
        QCOMPARE(sp.lastVisitorCheckedMillis(QStringLiteral("vis"), QStringLiteral("op1")), std::optional<qint64>(0));
        sp.setLastVisitorChecked(QStringLiteral("vis"), QStringLiteral("op1"));
        QCOMPARE(sp.lastVisitorCheckedMillis(QStringLiteral("vis"), QStringLiteral("op1")),
                 std::optional<qint64>(1765792800123));
        QVERIFY(agrees("stamped"));
        // A later time, so the second stamp for the same pair has to replace 1765792800123 in a
        // table that is already built.
        setClock(Clock{[] { return qint64(1765792900000000); }, QTimeZone::utc()});
        sp.setLastVisitorChecked(QStringLiteral("vis"), QStringLiteral("op1"));
        sp.setLastVisitorChecked(QStringLiteral("vi2"), QStringLiteral("op2"));
        QVERIFY(agrees("stamped again"));
        // The same keys written by other roads: the two aus are simply joined.
        preferences().setString(QStringLiteral("vi2op1"), QStringLiteral("not a number"));
        // QString::toLongLong skips surrounding spaces, so the table has to answer 42 here, but
        // nullopt for the text written just before.
        preferences().setString(QStringLiteral("visop2"), QStringLiteral(" 42 "));
        // The bare key "op1" is the stamp of the empty visitor for operator "op1".
        preferences().setString(QStringLiteral("op1"), QStringLiteral("7"));
        QVERIFY(agrees("written as texts"));
        // A flag is the wrong kind for a text reader, so the number the table held for this key
        // must give way to what the text getter now answers.
        preferences().setBool(QStringLiteral("visop1"), true);
        QVERIFY(agrees("turned into a flag"));
        preferences().remove(QStringLiteral("vi2op2"));
        QVERIFY(agrees("removed"));
        // Another file under the same store, and a new store over it.
        preferences().flush();
        // The flush before this leaves no pending write that could land on top of the content put
        // here by hand.
        writeFile("{\"lumeno.visop1\": \"99\", \"lumeno.vi2op2\": \"x\", \"lumeno.visop2\": true}");
        // Reads the file again into the same store object, so a table built from the old values
        // must not survive it.
        QVERIFY(preferences().open());
        QVERIFY(agrees("file read again"));
        QCOMPARE(sp.lastVisitorCheckedMillis(QStringLiteral("vis"), QStringLiteral("op1")), std::optional<qint64>(99));
        usePreferenceFile(m_file);
        QVERIFY(agrees("new store"));
        resetClock();
    }

    // The flag "needToSet" decides, not the presence of the token. With false the call only asks,
    // and gives the token while the flag is true; with true it clears the flag and returns
    // nothing, so later questions get nullopt as well.
    void pushTokenOnlyWhileNeeded()
    {
        auto &op = OperatorRepository::instance();
        preferences().setString(QStringLiteral("myToken"), QStringLiteral("tok"));
        QCOMPARE(op.needToAddFCMToken(false), std::nullopt);  // "needToSet" absent
        preferences().setBool(QStringLiteral("needToSet"), true);
        QCOMPARE(op.needToAddFCMToken(false), std::optional<QString>(QStringLiteral("tok")));
        QCOMPARE(op.needToAddFCMToken(true), std::nullopt);
        QCOMPARE(preferences().getBool(QStringLiteral("needToSet")), std::optional<bool>(false));
        QCOMPARE(op.needToAddFCMToken(false), std::nullopt);
    }

    void installationIdIsCreatedOnce()
    {
        // The first call creates the id and stores it as "opBrowserId". The other sources must
        // then find that one instead of making their own.
        const QString id = OperatorRepository::instance().broswerId();
        QCOMPARE(id.size(), 49);
        QCOMPARE(VisitorRepository::instance().broswerId(), id);
        QCOMPARE(OperatorSpDataSource().broswerId(), id);
        // No flush() comes before the switch, yet the new store has to find the id in the file.
        usePreferenceFile(m_file);
        QCOMPARE(OperatorRepository::instance().broswerId(), id);
        QCOMPARE(QString::fromStdString(fileContent().at("lumeno.opBrowserId").get<std::string>()), id);
    }

    void unreadableFileIsKeptAside()
    {
        // Leaves no write from init() pending, which could otherwise replace the broken content
        // written next.
        preferences().flush();
        {
            // The enclosing block closes the file, so the bytes are on disk before the new store
            // reads it.
            QFile f(m_file);
            f.open(QIODevice::WriteOnly);
            f.write("{not json");
        }
        usePreferenceFile(m_file);
        // The value set by init() is gone: nothing is salvaged from a file that does not parse.
        QCOMPARE(preferences().getString(QStringLiteral("mode")), std::nullopt);
        const auto aside = QDir(m_dir.path()).entryList({QFileInfo(m_file).fileName() + QStringLiteral(".unreadable-*")});
        QCOMPARE(aside.size(), 1);
    }

    // A broken file is kept aside with its bytes; the store starts afresh.
    void brokenFileIsKeptAsItWas_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut short") << QByteArray("{\"lumeno.opBrowserId\": \"id-of-this-pc\", \"lumeno.dar");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an object") << QByteArray("[\"lumeno.darkMode\", true]");
        // The bytes 0xff and 0xfe never occur in UTF-8, so this row has sound JSON structure
        // around an invalid string.
        QTest::newRow("not UTF-8") << QByteArray("{\"lumeno.mode\": \"\xff\xfe\"}");
    }
    void brokenFileIsKeptAsItWas()
    {
        QFETCH(QByteArray, content);
        preferences().flush();
        writeFile(content);
        usePreferenceFile(m_file);
        // With the old bytes moved to another name the path is free again, so the store accepts
        // writes instead of refusing them.
        QVERIFY(!preferences().isRefused());
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        QVERIFY(preferences().flush());
        const auto aside = QDir(m_dir.path()).entryList({QFileInfo(m_file).fileName() + QStringLiteral(".unreadable-*")});
        // Exactly one: the flush above writes a new file and must not set a second one aside.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(m_dir.filePath(aside.front())), content);
        QDir(m_dir.path()).remove(aside.front());
    }

    // What cannot be read, or cannot be kept aside, is never written over.
    void unreadableFileIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("no permission to read") << "permission";
        QTest::newRow("broken, and its aside name taken") << "aside";
    }
    void unreadableFileIsNeverOverwritten()
    {
        QFETCH(QString, road);
        const QByteArray content = "{\"lumeno.opBrowserId\": \"id-of-this-pc\", \"lumeno.darkMode\": true}";
        const qint64 pinned = 1700000000123;
        preferences().flush();
        if (road == QLatin1String("folder")) {
            QFile::remove(m_file);
            QVERIFY(QDir().mkpath(m_file));
            writeFile(content, m_file + QStringLiteral("/inside.json"));
        } else if (road == QLatin1String("permission")) {
            writeFile(content);
            // Takes away all permissions. Some users, such as root, can open the file regardless,
            // so the probe below finds out whether this case can be tested at all.
            QFile::setPermissions(m_file, QFileDevice::Permissions());
            QFile probe(m_file);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files without read permission");
        } else {
            // The first 30 bytes end inside the id, after "id-of-", so the text does not parse and
            // the store will try to move it aside.
            writeFile(content.left(30));
            // The clock wants microseconds, while the name of the kept-aside file ends in
            // milliseconds. Pinning it makes that name predictable: ".unreadable-1700000000123".
            setClock(Clock{[=] { return pinned * 1000; }, QTimeZone::utc()});
            const QString aside = m_file + QStringLiteral(".unreadable-") + QString::number(pinned);
            QVERIFY(QDir().mkpath(aside));
            // A file inside makes the folder non-empty, so it cannot simply give way to a file
            // moved onto its name.
            writeFile("taken", aside + QStringLiteral("/keep"));
        }
        usePreferenceFile(m_file);
        // Reset only now, because the store picks the aside name while it opens the file.
        resetClock();
        QVERIFY(preferences().isRefused());

        // The session goes on in memory; the file stays as it was.
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        AppRepository::instance().dark(false);
        QCOMPARE(AppRepository::instance().dark(), false);
        // Refusal shows in the result of flush(): changes can be read back from memory, but are
        // never reported as saved.
        QVERIFY(!preferences().flush());
        // The "aside" case is left out because the clock runs again: a second start would find an
        // unused name, move the broken file there and no longer refuse.
        if (road != QLatin1String("aside")) {
            usePreferenceFile(m_file);  // also at the next start
            preferences().setBool(QStringLiteral("darkMode"), false);
            QVERIFY(!preferences().flush());
        }
        if (road == QLatin1String("folder")) {
            QVERIFY(QFileInfo(m_file).isDir());
            QCOMPARE(readFile(m_file + QStringLiteral("/inside.json")), content);
            QDir(m_file).removeRecursively();
        } else {
            // Gives back the read permission taken above, without which the comparison could not
            // open the file.
            QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(readFile(m_file), road == QLatin1String("aside") ? content.left(30) : content);
        }
    }

    // The file is written off the event loop; what reaches it is still the
    // newest state, and a write that failed there never reads as done.
    void backgroundWritesKeepTheNewestState()
    {
        preferences().flush();
        // Each change in a turn of its own: many writes handed out at once.
        for (int i = 0; i < 200; ++i) {
            preferences().setString(QStringLiteral("count"), QString::number(i));
            QCoreApplication::processEvents();
        }
        // Waits for the workers without calling flush(), so what is read next was put there by the
        // background writes.
        QThreadPool::globalInstance()->waitForDone();
        // Read directly, since fileContent() would flush and hide a stale result. The loop ends
        // with i = 199; an older snapshot that landed last would show a smaller number.
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(readFile(m_file).toStdString()).at("lumeno.count")),
                 QStringLiteral("199"));

        // A change written by the loop alone, without a flush.
        preferences().setString(QStringLiteral("count"), QStringLiteral("last"));
        QTRY_VERIFY(readFile(m_file).contains("\"last\""));
    }

    void aFailedBackgroundWriteIsReportedAndTriedAgain()
    {
        // Gets the write from init() out of the way before a folder takes the file's place.
        preferences().flush();
        QVERIFY(QFile::remove(m_file));
        QVERIFY(QDir().mkpath(m_file));  // a folder where the file goes: every write fails
        // Connected before the change, so that the first failure cannot be missed.
        QSignalSpy failed(&preferences(), &PreferenceStore::writeFailed);
        preferences().setString(QStringLiteral("count"), QStringLiteral("kept"));
        QCoreApplication::processEvents();  // hands the write out
        QThreadPool::globalInstance()->waitForDone();
        // Failed, and the news of it not taken in yet: still not done.
        QVERIFY(!preferences().flush());
        // Polling runs the event loop, which lets the news of the failure arrive from the worker.
        QTRY_VERIFY(!failed.isEmpty());
        QVERIFY(QDir(m_file).removeRecursively());
        // Nothing has been set since the failure, so this flush must still hold the unsaved change
        // and write it now that the path is free.
        QVERIFY(preferences().flush());
        QVERIFY(readFile(m_file).contains("\"kept\""));
    }

    void wrongKindReadsAsAbsent()
    {
        // The text "true" is not converted to a flag: dark() falls back to its default, false. The
        // reverse holds below, where a flag read as text gives the default "0".
        preferences().setString(QStringLiteral("darkMode"), QStringLiteral("true"));
        QCOMPARE(AppRepository::instance().dark(), false);
        preferences().setBool(QStringLiteral("typing"), true);
        QCOMPARE(OperatorRepository::instance().typingTime(QStringLiteral("typing")), QStringLiteral("0"));
    }

    void loginTokenLivesInTheCredentialStoreOnly()
    {
        // The real system store, under a service of this test's own.
        const QString service = QStringLiteral("lumeno-test-") + QUuid::createUuid().toString(QUuid::Id128);
        setCredentialStore(std::make_unique<KeychainCredentialStore>(service));
        auto &op = OperatorRepository::instance();

        QCOMPARE(QCoro::waitFor(op.getLogin()), std::nullopt);
        QVERIFY(preferences().getString(QStringLiteral("opBrowserId")));  // made by the read
        QVERIFY(QCoro::waitFor(op.saveLogin(QStringLiteral("secret-au-7"))));
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::optional<QString>(QStringLiteral("secret-au-7")));
        // Searches the whole file as text, so the token would be found under any key.
        QVERIFY(!QByteArray::fromStdString(fileContent().dump()).contains("secret-au-7"));

        // Logging out stores "", which reads back as "" (signed out).
        QVERIFY(QCoro::waitFor(op.saveLogin(QString())));
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::optional<QString>(QString()));
        // Removed behind the console's back: it still knows itself signed
        // out, and asks the store again once it forgets what it knew.
        QCoro::waitFor(credentialStore().remove(QStringLiteral("opAU")));
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::optional<QString>(QString()));
        // "opAUHint" is where the knowledge about the store's content is kept, so removing it
        // sends the next getLogin() to the store.
        preferences().remove(QStringLiteral("opAUHint"));
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::nullopt);
    }

    // What the store holds is remembered in the preference file, so a
    // signed-out console does not ask the store at every start; a sign-in
    // always makes the next start ask again.
    void aSignedOutStartDoesNotAskTheStore()
    {
        // Keeps values in memory and counts reads, which shows the test whether getLogin() asked
        // the store or answered by itself. Its writes can be made to fail.
        class CountingStore final : public CredentialStore {
        public:
            std::map<QString, QString> values;
            int reads = 0;
            bool refuseWrites = false;
            QCoro::Task<std::optional<QString>> read(const QString &name) override
            {
                ++reads;
                const auto it = values.find(name);
                co_return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
            }
            QCoro::Task<void> write(const QString &name, const QString &value) override
            {
                if (refuseWrites)
                    throw CredentialStoreError("refused");
                values[name] = value;
                co_return;
            }
            QCoro::Task<void> remove(const QString &name) override
            {
                values.erase(name);
                co_return;
            }
        };
        auto owned = std::make_unique<CountingStore>();
        // Taken before ownership moves on the next line; it stays valid as long as this store is
        // the installed one.
        CountingStore &store = *owned;
        setCredentialStore(std::move(owned));
        auto &op = OperatorRepository::instance();
        // Imitates an orderly exit and a new start: what is in memory reaches the file, then a new
        // store reads it.
        const auto restart = [this] {
            preferences().flush();
            usePreferenceFile(m_file);
        };

        QCOMPARE(QCoro::waitFor(op.getLogin()), std::nullopt);
        QCOMPARE(store.reads, 1);
        restart();
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::nullopt);
        // Still one read. The first start noted that the store holds no login, and the second
        // answered from that note.
        QCOMPARE(store.reads, 1);

        // A sign-in whose store write fails: the next start asks the store,
        // even though the program ended right after the attempt.
        store.refuseWrites = true;
        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, waitForResult(op.saveLogin(QStringLiteral("tok-1"))));
        // readFile() does not flush, so the hint must have left the file before the attempt
        // failed. Had it stayed, the next start would still believe itself signed out and not ask.
        QVERIFY(!readFile(m_file).contains("opAUHint"));  // on disk, not only in memory
        store.refuseWrites = false;

        QVERIFY(QCoro::waitFor(op.saveLogin(QStringLiteral("tok-1"))));
        restart();
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::optional<QString>(QStringLiteral("tok-1")));
        QCOMPARE(store.reads, 2);
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::optional<QString>(QStringLiteral("tok-1")));
        // A sign-in is not answered from the hint: the count goes from 2 to 3 although there was
        // no restart in between.
        QCOMPARE(store.reads, 3);

        QVERIFY(QCoro::waitFor(op.saveLogin(QString())));
        restart();
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::optional<QString>(QString()));
        // Signing out writes the hint, so after the restart "" comes back with the count still at
        // 3.
        QCOMPARE(store.reads, 3);
        QVERIFY(QCoro::waitFor(op.saveLogin(QStringLiteral("tok-2"))));
        // The sign-in has to drop the signed-out hint within the running session too; otherwise
        // this would still return "".
        QCOMPARE(QCoro::waitFor(op.getLogin()), std::optional<QString>(QStringLiteral("tok-2")));
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
