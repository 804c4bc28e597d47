// From the composer through the real chat controller to the stand-in
// service: a text, a file and a voice message arrive in the shapes the
// service expects and come back into the conversation's list.

#include "chat_controller/chat_fixture.h"
#include "composer_fakes.h"
#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/chat/composer.h"
#include "ui/chat/message_bubble.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

using namespace lumeno;
using namespace chattest;

class TestComposerStandIn : public QObject, public ChatFixture {
    Q_OBJECT

    std::shared_ptr<composertest::FakeFileSelector> m_files = std::make_shared<composertest::FakeFileSelector>();
    // One recorder factory serves the whole run, so its log carries over from case to case. Voice
    // cases assign a fresh log before they record, or value(0) of the started list would be the
    // path of an earlier take.
    std::shared_ptr<composertest::FakeRecorderFactory> m_recorders = std::make_shared<composertest::FakeRecorderFactory>();
    // Built on a reference to *m_bloc, so it has to go before the controller does. cleanup and the
    // cases that open a ChatScreen reset the two in that order.
    std::unique_ptr<Composer> m_composer;
    QTemporaryDir m_files_dir;

    // Counts the requests to the send path alone; uploads go to other paths and do not add to it.
    // Cases that compare with a plain 1, 2 or 3 rely on init having called freshCase.
    int sends() const { return int(paths().count(QStringLiteral("chat/send.php"))); }
    // Walks the requests in the order they arrived and lets later uploads overwrite earlier ones,
    // so the newest wins. With no upload received the result is a null Json.
    Json lastUpload() const
    {
        Json upload;
        for (const auto &r : m_standIn.receivedInOrder()) {
            if (r["kind"] == "upload")
                upload = r;
        }
        return upload;
    }
    // The file the picker answers next: `size` bytes under that name.
    bool pickNext(const QString &name, int size)
    {
        const QString path = m_files_dir.filePath(name);
        QFile f(path);
        // A short write counts as failure too, so the size a case later compares with is really
        // the size of the file. The QFile closes when the function returns, which puts the bytes
        // on disk before the caller clicks the attach button.
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size, 'x')) != size)
            return false;
        m_files->answer = path;
        return true;
    }
    // Joins type and data as "TEXT:..." so that one contains() checks both on the same message;
    // two separate searches could be satisfied by two different messages.
    QStringList shownData() const
    {
        QStringList out;
        for (const MessagePtr &m : shown()->messages)
            out << m->type + QLatin1Char(':') + m->data;
        return out;
    }

private Q_SLOTS:
    // The language and the fake services are set before the first composer exists. The Persian
    // texts matter to the check itself: the refusal rows of aWriteOutlivesItsConversation look for
    // Persian words in the alert.
    void initTestCase()
    {
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("fa")));
        platform::services().fileSelector = m_files;
        platform::services().recorder = m_recorders;
        setUpProgram();
        tellLateUploadFailures();
    }
    // Order matters: freshCase first, then open(), which provides the controller for the visitor's
    // conversation, and the composer last because it is constructed from *m_bloc.
    void init()
    {
        freshCase();
        open(storedVisitor(kMaryam));
        ComposerContext context;
        Invoice credit;
        // The limit is in megabytes, so 5 leaves ample room for the files of one or two KiB used
        // here. The entry must name the conversation's widget, kShop; a composer without a known
        // limit shows an alert in place of the file picker.
        credit.upload = 5;
        context.partnerWidgets = {{kShop, kSara, credit}};
        m_composer = std::make_unique<Composer>(*m_bloc, context);
        m_composer->show();
    }
    // The composer goes first because it was built on the controller. Cases that already dropped
    // both are fine here, since resetting an empty pointer does nothing.
    void cleanup()
    {
        m_composer.reset();
        m_bloc.reset();
    }

    void textFromTheComposer()
    {
        composertest::typeInto(m_composer->input(), QStringLiteral("سفارش شما ارسال شد"));
        QTest::keyClick(m_composer->input(), Qt::Key_Return);
        // The request leaves through the event loop, so the count is polled. Reading the payload
        // before this line could find no request at all.
        QTRY_COMPARE(sends(), 1);
        const Json p = payloadOf(QStringLiteral("chat/send.php"));
        // The names are compared as an ordered list, so a field that is added, lost or moved fails
        // the case even when the values checked below are right.
        QCOMPARE(keysOf(p), (QStringList{"browser", "chone", "chtwo", "type", "data", "wiau", "reply", "department",
                                         "from", "client", "freceivers", "mail"}));
        QCOMPARE(text(p["chone"]), kMaryam);
        QCOMPARE(text(p["chtwo"]), kShop);
        QCOMPARE(text(p["type"]), QStringLiteral("TEXT"));
        QCOMPARE(text(p["data"]), QStringLiteral("سفارش شما ارسال شد"));
        QCOMPARE(text(p["from"]), kSara);
        // "0" is what goes out when the text answers no message. replyStripOnTheScreen shows the
        // other value, the id of the message replied to.
        QCOMPARE(text(p["reply"]), QStringLiteral("0"));
        QTRY_VERIFY(shownData().contains(QStringLiteral("TEXT:سفارش شما ارسال شد")));
        // Checked after the text has shown up in the conversation, so this covers the input once
        // the whole round trip is over.
        QVERIFY(m_composer->text().isEmpty());
    }

    // A file makes two requests: the bytes go to the upload path, then a message that names the
    // upload goes to the send path. Waiting for the second one means the first is already on
    // record when lastUpload reads it.
    void fileFromTheComposer()
    {
        QVERIFY(pickNext(QStringLiteral("فاکتور.pdf"), 2048));
        m_composer->attachButton()->click();
        QTRY_COMPARE(sends(), 1);
        QCOMPARE(text(lastUpload()["path"]), QStringLiteral("php/chat/upload-file.php"));
        const Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["type"]), QStringLiteral("FILE"));
        // The data field is a string that itself holds JSON, so it needs a second parse after the
        // payload has been read. Its size must equal the 2048 bytes that pickNext wrote.
        const Json data = json::parse(text(p["data"]));
        QCOMPARE(keysOf(data), (QStringList{"name", "url", "size"}));
        QCOMPARE(text(data["name"]), QStringLiteral("فاکتور.pdf"));
        QCOMPARE(data["size"].get<int>(), 2048);
        QTRY_VERIFY(std::any_of(shown()->messages.cbegin(), shown()->messages.cend(),
                                [](const MessagePtr &m) { return m->type == QLatin1String("FILE"); }));
        // The uploading flag must be down again by the time the message is listed, or the composer
        // would keep its uploading look and hide its buttons.
        QVERIFY(!shown()->uploading);
    }

    // The same button starts and stops: the first click begins a take, the second ends it and
    // sends it. As with a file, an upload comes first and the message after it.
    void voiceFromTheComposer()
    {
        m_recorders->log = {};
        // Sets the bytes the fake recorder yields as the take, here 4096 of them, so the upload
        // has content. An empty take would be reported to the operator and not sent.
        m_recorders->log.recorded = QByteArray(4096, 'v');
        m_composer->microphoneButton()->click();
        // Starting is asynchronous, and a press while the recorder is still starting is ignored.
        // Without this wait the second click could be lost and the take would go on.
        QTRY_VERIFY(m_composer->recording());
        m_composer->microphoneButton()->click();
        QTRY_COMPARE(sends(), 1);
        QCOMPARE(text(lastUpload()["path"]), QStringLiteral("php/chat/upload-voice-file.php"));
        const Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["type"]), QStringLiteral("VOICE"));
        // Unlike a file's data, which is JSON with name, url and size, a voice message carries the
        // bare address as its data.
        QVERIFY(text(p["data"]).startsWith(QStringLiteral("http")));
        QTRY_VERIFY(std::any_of(shown()->messages.cbegin(), shown()->messages.cend(),
                                [](const MessagePtr &m) { return m->type == QLatin1String("VOICE"); }));
        // Cleans up the take's file in the temporary directory. value(0) is used because it
        // tolerates an empty list, where first() would assert.
        QFile::remove(m_recorders->log.started.value(0));
    }

    // The whole road in the chat screen: what the composer sends comes back as confirmed rows of its list.
    void fromTheScreenBackAsBubbles()
    {
        // The screen's own controller loads this conversation: the fixture's must be gone first.
        m_composer.reset();
        m_bloc.reset();
        Invoice credit;
        credit.upload = 5;
        ChatScreen screen(storedVisitor(kMaryam), {}, sara(), false, m_widgets, {}, {{kShop, kSara, credit}});
        screen.resize(1000, 800);
        screen.show();
        QTRY_VERIFY(screen.shown());
        // The screen builds its own composer and owns it; this pointer is valid while the screen
        // lives.
        auto *composer = screen.findChild<Composer *>();
        QVERIFY(composer);
        // A row counts as confirmed once its id no longer contains the pending prefix, which means
        // the service's answer has replaced the local placeholder. Type and data alone would
        // already match the row shown while the request is under way.
        const auto confirmedRow = [&](const QString &type, const std::function<bool(const QString &)> &data) {
            MessageListModel *model = screen.listModel();
            for (int row = 0; row < model->rowCount(); ++row) {
                const MessagePtr m = model->message(row);
                if (m && m->type == type && !m->id.contains(QLatin1String(kPendingIdPrefix)) && data(m->data))
                    return true;
            }
            return false;
        };
        const QString text = QStringLiteral("بسته امروز ارسال می‌شود");
        composertest::typeInto(composer->input(), text);
        QTest::keyClick(composer->input(), Qt::Key_Return);
        // The whole text must match here. The FILE check further down looks for the name inside
        // the data, because that data is JSON with other fields around it.
        QTRY_VERIFY(confirmedRow(QStringLiteral("TEXT"), [&](const QString &d) { return d == text; }));

        QVERIFY(pickNext(QStringLiteral("رسید.pdf"), 1024));
        composer->attachButton()->click();
        QTRY_VERIFY(confirmedRow(QStringLiteral("FILE"), [](const QString &d) { return d.contains(QStringLiteral("رسید.pdf")); }));

        m_recorders->log = {};
        m_recorders->log.recorded = QByteArray(2048, 'v');
        composer->microphoneButton()->click();
        QTRY_VERIFY(composer->recording());
        composer->microphoneButton()->click();
        QTRY_VERIFY(confirmedRow(QStringLiteral("VOICE"), [](const QString &d) { return d.startsWith(QStringLiteral("http")); }));
        QFile::remove(m_recorders->log.started.value(0));
        // Three messages make exactly three sends: neither upload is counted, and no message went
        // out twice.
        QCOMPARE(sends(), 3);
    }

    // The reply strip on the screen: it stays while the controller publishes
    // for other reasons, and its cross clears it and nothing else.
    void replyStripOnTheScreen()
    {
        m_composer.reset();
        m_bloc.reset();
        // Collects whatever the screen reports to its owner. It is declared before the screen so
        // that it outlives the callback that refers to it, and it must still be empty at the end.
        QStringList actions;
        ChatScreen screen(storedVisitor(kMaryam), [&](const QString &a, const QString &) { actions << a; }, sara(), false,
                          m_widgets, {}, {});
        screen.resize(1000, 800);
        screen.show();
        // The list has to hold rows before the search below, which runs once and does not wait.
        QTRY_VERIFY(screen.shown() && screen.listModel()->rowCount() > 0);
        auto *composer = screen.findChild<Composer *>();
        QVERIFY(composer);
        int row = -1;
        for (int i = 0; i < screen.listModel()->rowCount() && row < 0; ++i) {
            // The first text from the visitor serves as the message to answer. The loop ends by
            // itself at that row because its condition requires row to be negative.
            if (screen.listModel()->message(i)->from == std::optional<QString>(kMaryam)
                && screen.listModel()->message(i)->type == QLatin1String("TEXT"))
                row = i;
        }
        QVERIFY(row >= 0);
        // The id is kept, not the row, because rows move as messages are added.
        // replyButtonOnScreen looks the row up again for each click.
        const QString repliedId = screen.listModel()->message(row)->id;
        QTest::mouseClick(screen.listView()->viewport(), Qt::LeftButton, {}, replyButtonOnScreen(screen, repliedId));
        QTRY_VERIFY(composer->strip()->isVisible());

        // New quick replies of the widget come in: the controller publishes again.
        QVERIFY(widgetRepo().saveQuickReply(
            kShop, {std::make_shared<QuickReply>(QString(), QStringLiteral("ارسال"), QStringLiteral("امروز ارسال می‌شود"))}));
        // Waiting until the new quick reply is in the published state proves that the controller
        // did publish again. Without it the next line could pass simply because nothing had
        // happened yet.
        QTRY_COMPARE(screen.shown()->quickReplies.size(), 1);
        QVERIFY(composer->strip()->isVisible());
        composertest::typeInto(composer->input(), QStringLiteral("بله"));
        QTest::keyClick(composer->input(), Qt::Key_Return);
        QTRY_COMPARE(sends(), 1);
        // The strip's target travels in the reply field, and sending closes the strip, as the
        // following wait checks.
        QCOMPARE(text(payloadOf(QStringLiteral("chat/send.php"))["reply"]), repliedId);
        QTRY_VERIFY(!composer->strip()->isVisible());

        // The cross: the strip goes, the conversation stays and follows its box.
        QTest::mouseClick(screen.listView()->viewport(), Qt::LeftButton, {}, replyButtonOnScreen(screen, repliedId));
        QTRY_VERIFY(composer->strip()->isVisible());
        composer->stripClose()->click();
        QTRY_VERIFY(!composer->strip()->isVisible());
        composertest::typeInto(composer->input(), QStringLiteral("در خدمتم"));
        QTest::keyClick(composer->input(), Qt::Key_Return);
        QTRY_COMPARE(sends(), 2);
        // After the cross, the same text path sends "0" again: the closed strip must leave no
        // target behind.
        QCOMPARE(text(payloadOf(QStringLiteral("chat/send.php"))["reply"]), QStringLiteral("0"));
        auto incoming = std::make_shared<Message>(QStringLiteral("9001"), QStringLiteral("TEXT"), QStringLiteral("ممنون"),
                                                  QStringLiteral("0"), kMaryam, kMaryam,
                                                  QStringLiteral("2031-01-01 10:00:00"), QStringLiteral("firstDefault"));
        // Put straight into the conversation's box, past the service and the composer. If the row
        // turns up, the screen still listens to that box after the strip was closed.
        boxStore().open(kMaryamChannel)->add(incoming);
        QTRY_VERIFY(rowOf(screen, QStringLiteral("9001")) >= 0);
        QVERIFY(!screen.showingSpinner());
        QVERIFY(actions.isEmpty());
    }

    // An answer that comes after the operator began another edit or reply
    // leaves that strip and its text alone, and the next text goes with it.
    void aLateAnswerLeavesTheStripBegunAfter_data()
    {
        // Two flags give three rows; an edit followed by another edit is not among them.
        QTest::addColumn<bool>("firstIsEdit");
        QTest::addColumn<bool>("thenEdit");
        QTest::newRow("a text, then a reply") << false << false;
        QTest::newRow("a text, then an edit") << false << true;
        QTest::newRow("an edit, then a reply") << true << false;
    }
    // Sends a first text while its answer is held back, begins a second strip and types into it,
    // then lets the answer through. The strip and the typed text must survive, and the next Enter
    // must send them with the second strip's target.
    void aLateAnswerLeavesTheStripBegunAfter()
    {
        QFETCH(bool, firstIsEdit);
        QFETCH(bool, thenEdit);
        m_composer.reset();
        m_bloc.reset();
        ChatScreen screen(storedVisitor(kMaryam), {}, sara(), false, m_widgets, {}, {});
        screen.resize(1000, 800);
        screen.show();
        QTRY_VERIFY(screen.shown() && screen.listModel()->rowCount() > 0);
        auto *composer = screen.findChild<Composer *>();
        QVERIFY(composer);
        // Filled from the first text of the visitor; it is the target for the reply clicks in this
        // case. The loop stops as soon as it is set.
        QString visitorsId;
        for (int i = 0; i < screen.listModel()->rowCount() && visitorsId.isEmpty(); ++i) {
            const MessagePtr m = screen.listModel()->message(i);
            if (m->from == std::optional<QString>(kMaryam) && m->type == QLatin1String("TEXT"))
                visitorsId = m->id;
        }
        QVERIFY(!visitorsId.isEmpty());
        // The strip was closed once in this conversation.
        QTest::mouseClick(screen.listView()->viewport(), Qt::LeftButton, {}, replyButtonOnScreen(screen, visitorsId));
        QTRY_VERIFY(composer->strip()->isVisible());
        composer->stripClose()->click();
        QTRY_VERIFY(!composer->strip()->isVisible());
        // A text of the operator's own, to edit.
        composertest::typeInto(composer->input(), QStringLiteral("mine"));
        QTest::keyClick(composer->input(), Qt::Key_Return);
        QString mineId;
        // The macro evaluates its expression repeatedly, so mineId is assigned on each try and
        // keeps the id from the try that succeeded. An edit needs this confirmed id, since the
        // opener is looked up by it.
        QTRY_VERIFY_WITH_TIMEOUT(!(mineId = confirmedId(screen, QStringLiteral("mine"))).isEmpty(), 10000);
        // Opens the actions of the operator's own message and clicks the edit entry. It returns
        // false when no menu appears within three seconds or the menu has no such entry, so the
        // caller can fail with QVERIFY.
        const auto edit = [&] {
            QTest::mouseClick(screen.listView()->viewport(), Qt::LeftButton, {}, openerOnScreen(screen, mineId));
            QMenu *menu = nullptr;
            if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 3000))
                return false;
            auto *entry = menu->findChild<QPushButton *>(QStringLiteral("editAction"));
            if (entry)
                QTest::mouseClick(entry, Qt::LeftButton);
            return entry != nullptr;
        };

        // The text "mine" has been sent already, so later counts are relative to this value.
        const int before = sends();
        // "hold" lets the service receive a request but keeps its answer back. That is why sends()
        // still rises by one below while the first text stays unconfirmed.
        m_standIn.fault(QStringLiteral("chat/send.php"), QStringLiteral("hold"));
        if (firstIsEdit) {
            QVERIFY(edit());
            QTRY_VERIFY(composer->strip()->isVisible());
        }
        // In the edit row the input already holds "mine", and typing goes to its end, so the text
        // sent is "minefirst". In the other rows it is just "first". The wait for the answer looks
        // for the matching one.
        composertest::typeInto(composer->input(), QStringLiteral("first"));
        QTest::keyClick(composer->input(), Qt::Key_Return);
        QTRY_COMPARE(sends(), before + 1);
        if (thenEdit)
            QVERIFY(edit());
        else
            QTest::mouseClick(screen.listView()->viewport(), Qt::LeftButton, {}, replyButtonOnScreen(screen, visitorsId));
        QTRY_VERIFY(composer->strip()->isVisible());
        composertest::typeInto(composer->input(), QStringLiteral("later"));
        // Remembered as it stands, because an edit loads the old text first: "mine" plus "later"
        // gives "minelater". The check after it therefore looks at the end of the text only.
        const QString typed = composer->text();
        QVERIFY(typed.endsWith(QStringLiteral("later")));

        // An empty fault lifts the hold, and the answer to the first text can now arrive while the
        // second strip is open.
        m_standIn.fault(QStringLiteral("chat/send.php"), QString());
        // The answer has been applied once the list shows the first text as sent.
        QTRY_VERIFY_WITH_TIMEOUT(!confirmedId(screen, firstIsEdit ? QStringLiteral("minefirst") : QStringLiteral("first")).isEmpty(),
                                 10000);
        QVERIFY(composer->strip()->isVisible());
        QCOMPARE(composer->text(), typed);
        QTest::keyClick(composer->input(), Qt::Key_Return);
        QTRY_COMPARE(sends(), before + 2);
        const Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["data"]), typed);
        // An edit goes out as type EDIT, and its reply field then names the message being edited;
        // for a reply it names the visitor's message.
        QCOMPARE(text(p["type"]), thenEdit ? QStringLiteral("EDIT") : QStringLiteral("TEXT"));
        QCOMPARE(text(p["reply"]), thenEdit ? mineId : visitorsId);
    }

    // A write belongs to the session, not to its conversation: left while
    // the answer is held, the service still gets it and what follows it (the
    // message that names an upload, a bot response's article), and a
    // refusal is told over whatever is shown.
    void aWriteOutlivesItsConversation_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("answer");
        const QStringList leaves{QStringLiteral("back"), QStringLiteral("close"), QStringLiteral("block"),
                                 QStringLiteral("another conversation")};
        // Three writes by four ways to leave make twelve rows with an empty answer, meaning the
        // service accepts. The two loops after this add four refused texts and three refused
        // writes left by "back", nineteen rows in all.
        for (const char *write : {"file", "voice", "bot response"})
            for (const QString &leave : leaves)
                QTest::addRow("%s, %s", write, qPrintable(leave)) << QString::fromLatin1(write) << leave << QString();
        for (const QString &leave : leaves)
            QTest::addRow("text refused, %s", qPrintable(leave)) << QStringLiteral("text") << leave
                                                                  << QStringLiteral("refuse");
        for (const char *write : {"file", "voice", "bot response"})
            QTest::addRow("%s refused, back", write) << QString::fromLatin1(write) << QStringLiteral("back")
                                                     << QStringLiteral("refuse");
    }
    // Holds the answer to one write, leaves the conversation and destroys its screen, then
    // releases or refuses the answer. What follows is read from the service's own state, since
    // there is no list left to look at.
    void aWriteOutlivesItsConversation()
    {
        QFETCH(QString, write);
        QFETCH(QString, leave);
        QFETCH(QString, answer);
        m_composer.reset();
        m_bloc.reset();
        Invoice credit;
        credit.upload = 5;
        // Set once the screen reports an empty action, which is how it asks to be left; the ||
        // keeps it true if other actions follow.
        bool left = false;
        auto screen = std::make_unique<ChatScreen>(
            storedVisitor(kMaryam), [&](const QString &a, const QString &) { left = left || a.isEmpty(); }, sara(),
            false, m_widgets, QList<HelpQustion>{}, QList<PartnerWidget>{{kShop, kSara, credit}});
        MDialog shipping;
        shipping.c = QStringLiteral("n1");
        shipping.r = QStringLiteral("ارسال ۲ تا ۳ روز کاری است.");
        shipping.a = QStringLiteral("12");
        // The suggestion has to be in the controller before the composer's button for it can be
        // found and clicked below.
        if (write == QLatin1String("bot response"))
            screen->bloc()->setBotResponses({{shipping, 0.9}});
        screen->resize(1000, 800);
        screen->show();
        QTRY_VERIFY(screen->shown());
        auto *composer = screen->findChild<Composer *>();
        QVERIFY(composer);

        // For a file or a voice take the held request is the upload, so the message that names it
        // has not been sent when the operator leaves. For a text or a bot response it is the send
        // itself.
        const QString held = write == QLatin1String("file")    ? QStringLiteral("php/chat/upload-file.php")
                             : write == QLatin1String("voice") ? QStringLiteral("php/chat/upload-voice-file.php")
                                                               : QStringLiteral("chat/send.php");
        const auto came = [&] {
            int n = 0;
            for (const auto &r : m_standIn.receivedInOrder())
                n += text(r["path"]) == held;
            return n;
        };
        m_standIn.fault(held, QStringLiteral("hold"));
        // Static, so it goes on counting through the rows: receipt-1.pdf, receipt-2.pdf and so on.
        // stored() searches by this name, and a file from an earlier row can therefore not stand
        // in for this one.
        static int rows = 0;
        const QString fileName = QStringLiteral("receipt-%1.pdf").arg(++rows);
        if (write == QLatin1String("text")) {
            composertest::typeInto(composer->input(), QStringLiteral("یک لحظه صبر کنید"));
            QTest::keyClick(composer->input(), Qt::Key_Return);
        } else if (write == QLatin1String("file")) {
            QVERIFY(pickNext(fileName, 1024));
            composer->attachButton()->click();
        } else if (write == QLatin1String("voice")) {
            m_recorders->log = {};
            m_recorders->log.recorded = QByteArray(2048, 'v');
            composer->microphoneButton()->click();
            QTRY_VERIFY(composer->recording());
            composer->microphoneButton()->click();
        } else {
            QToolButton *line = nullptr;
            QTRY_VERIFY((line = composer->findChild<QToolButton *>(QStringLiteral("composerBotResponse"))));
            QTest::mouseClick(line, Qt::LeftButton);
        }
        // The service has the request and owes the answer. Leaving before this point would test a
        // write that might not have begun.
        QTRY_COMPARE(came(), 1);

        std::unique_ptr<ChatScreen> other;
        if (leave == QLatin1String("back")) {
            auto *header = screen->findChild<ChatHeader *>();
            QVERIFY(header);
            QTest::mouseClick(header->backButton(), Qt::LeftButton);
        } else if (leave == QLatin1String("another conversation")) {
            // Opening a second conversation closes the first one's controller, which the lines
            // below check. The first screen reports nothing in this branch, so left is set by
            // hand.
            other = std::make_unique<ChatScreen>(storedVisitor(kEmma), nullptr, sara(), false, m_widgets,
                                                 QList<HelpQustion>{}, QList<PartnerWidget>{});
            other->show();
            QTRY_VERIFY(other->shown());
            QVERIFY(screen->bloc()->isClosed());
            left = true;
        } else {
            auto *header = screen->findChild<ChatHeader *>();
            QVERIFY(header && header->menuOpener());
            QTest::mouseClick(header->menuOpener(), Qt::LeftButton);
            QTRY_VERIFY(header->menu()->isVisible());
            QAction *entry = header->menuAction(leave == QLatin1String("close") ? ChatHeader::MenuEntry::Close
                                                                                : ChatHeader::MenuEntry::Block);
            QVERIFY(entry);
            QVERIFY(QTest::qWaitForWindowExposed(header->menu()));
            // A menu entry is not a widget of its own, so the click goes to the menu at the centre
            // of the entry's rectangle. That needs the menu laid out and on screen, hence the wait
            // for exposure before it.
            QTest::mouseClick(header->menu(), Qt::LeftButton, {}, header->menu()->actionGeometry(entry).center());
        }
        QTRY_VERIFY(left);
        // The screen and its composer are gone from here on, so the composer and header pointers
        // taken above must not be used again. The outbox must still be busy, which shows that it,
        // not the screen, carries the write.
        screen.reset();
        QVERIFY(Outbox::instance().busy());

        // An empty answer releases the held request normally; "refuse" turns it down.
        m_standIn.fault(held, answer);
        // Looks in the service's state for a message of Maryam's channel with the given type and
        // data. value() supplies an empty string for absent fields, so a message lacking one is
        // skipped without throwing.
        const auto stored = [&](const QString &type, const std::function<bool(const QString &)> &data) {
            const nlohmann::json state = m_standIn.state();
            for (const auto &m : state["messages"])
                if (m.value("channel", "") == kMaryamChannel.toStdString() && m.value("type", "") == type.toStdString()
                    && data(QString::fromStdString(m.value("data", ""))))
                    return true;
            return false;
        };
        if (answer.isEmpty()) {
            if (write == QLatin1String("file"))
                QTRY_VERIFY(stored(QStringLiteral("FILE"), [&](const QString &d) { return d.contains(fileName); }));
            else if (write == QLatin1String("voice"))
                QTRY_VERIFY(stored(QStringLiteral("VOICE"), [](const QString &d) { return d.startsWith(u"http"); }));
            else
                QTRY_VERIFY_WITH_TIMEOUT(stored(QStringLiteral("article"), [](const QString &d) { return d == u"12"; }),
                                         8000);
            // The outbox must be idle before the absence of an alert means anything; a failure
            // could otherwise still be reported after the check.
            QTRY_VERIFY(!Outbox::instance().busy());
            const AlertDialog *told = AlertDialog::current();
            QVERIFY2(!told, told ? qPrintable(told->text()) : "");
        } else {
            // The alert names the kind of write and the person it was for, which the operator
            // needs because another conversation, or none, may be on screen by then.
            const QString what = write == QLatin1String("file")    ? QString::fromUtf8("فایل شما برای مریم احمدی")
                                 : write == QLatin1String("voice") ? QString::fromUtf8("پیام صوتی شما برای مریم احمدی")
                                                                   : QString::fromUtf8("پیام شما به مریم احمدی");
            QTRY_VERIFY(AlertDialog::current());
            QVERIFY2(AlertDialog::current()->text().contains(what), qPrintable(AlertDialog::current()->text()));
            // A refused upload must not be followed by a message that names it, and a refused bot
            // response must not be followed by its article.
            QVERIFY(!stored(QStringLiteral("FILE"), [&](const QString &d) { return d.contains(fileName); }));
            QVERIFY(!stored(QStringLiteral("article"), [](const QString &d) { return d == u"12"; }));
            // deleteLater takes effect in the event loop, so the next line waits until the alert
            // is really gone; the following row starts without it.
            AlertDialog::current()->deleteLater();
            QTRY_VERIFY(!AlertDialog::current());
            QTRY_VERIFY(!Outbox::instance().busy());
        }
        if (write == QLatin1String("voice"))
            QFile::remove(m_recorders->log.started.value(0));
    }

private:
    // The id of the confirmed text of the operator that reads `data`, or empty.
    static QString confirmedId(const ChatScreen &screen, const QString &data)
    {
        for (int i = 0; i < screen.listModel()->rowCount(); ++i) {
            const MessagePtr m = screen.listModel()->message(i);
            // Requires the operator as sender and an id without the pending prefix, so neither a
            // visitor's equal text nor a row still awaiting its answer is returned.
            if (m->data == data && m->from == std::optional<QString>(kSara) && !m->id.contains(QLatin1String(kPendingIdPrefix)))
                return m->id;
        }
        return {};
    }

    // Where the operator clicks a message's reply button: once the rows have
    // stopped sliding in, and after scrolling up if the button sits past the top edge.
    static QPoint replyButtonOnScreen(ChatScreen &screen, const QString &id)
    {
        // Worked out anew on each call because scrolling and new messages move the rows. An
        // unknown id gives a null QRect, which no rectangle contains, so it reads as not on
        // screen.
        const auto button = [&] {
            const int row = rowOf(screen, id);
            return row < 0 ? QRect() : screen.bubbles()->geometry(row, screen.listView()->rowRect(row)).replyButton;
        };
        if (!QTest::qWaitFor([&] { return !screen.listModel()->animating(); }, 30000))
            return {-1, -1};
        const QRect shown = screen.listView()->viewport()->rect();
        for (int i = 0; i < 20 && !shown.contains(button()); ++i)
            QTest::keyClick(screen.listView(), Qt::Key_Up);
        // On failure the point is (-1, -1), outside the viewport. A default QPoint would not do:
        // QTest takes a null point to mean the widget's centre and would click some other message.
        return shown.contains(button()) ? button().center() : QPoint(-1, -1);
    }

    // Where the operator clicks to open the actions of his own message.
    static QPoint openerOnScreen(ChatScreen &screen, const QString &id)
    {
        const auto opener = [&] {
            const int row = rowOf(screen, id);
            return row < 0 ? QRect() : screen.bubbles()->geometry(row, screen.listView()->rowRect(row)).opener;
        };
        if (!QTest::qWaitFor([&] { return !screen.listModel()->animating(); }, 30000))
            return {-1, -1};
        const QRect shown = screen.listView()->viewport()->rect();
        // Scrolls the opposite way from replyButtonOnScreen, because the operator's own message
        // was sent last and sits towards the end of the list. Twenty key presses are the limit.
        for (int i = 0; i < 20 && !shown.contains(opener()); ++i)
            QTest::keyClick(screen.listView(), Qt::Key_Down);
        return shown.contains(opener()) ? opener().center() : QPoint(-1, -1);
    }

    // A linear search by id, with -1 for a message not in the list. The two helpers above turn
    // that into a null rectangle, and replyStripOnTheScreen polls it until the row appears.
    static int rowOf(const ChatScreen &screen, const QString &id)
    {
        for (int i = 0; i < screen.listModel()->rowCount(); ++i) {
            if (screen.listModel()->message(i)->id == id)
                return i;
        }
        return -1;
    }
};

// Supplies main() with the QApplication the widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestComposerStandIn)
#include "tst_composer_stand_in.moc"
