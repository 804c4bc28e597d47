// The chat screen over fixture messages: the list's rows, order, keys and
// animations, each bubble's side, content and actions, the screen's states,
// and the pages it opens.

#include "chat_screen_fixture.h"
#include "drawn_ink.h"
#include "recording_launcher.h"

#include "http_listener.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/isolated_widget.h"
#include "ui/utils/widgets/network_picture.h"

#include "data/source/server_settings.h"
#include "platform/services.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/image_view/image_view_screen.h"
#include "ui/utils/net/external_links.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/help_element_view.h"
#include "ui/widget/home/widget_article.h"

#include <QBuffer>
#include <QGraphicsView>
#include <QLabel>
#include <QWheelEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace chatscreen;
using lumeno::test::inBothDirections;
using lumeno::test::RecordingLauncher;

namespace {

// Flattens the list to strings a test can search: a date row becomes "date", whatever day it
// stands for, and the other rows give their id. Despite the name it returns no message types. The
// test of the list's order uses it to ask with indexOf which of two rows comes first, where row 0
// is the newest.
QStringList typesOf(const QList<MessagePtr> &rows)
{
    QStringList out;
    for (const MessagePtr &m : rows)
        out << (m->type == QLatin1String("TOOLTIP") ? QStringLiteral("date") : m->id);
    return out;
}

// Finds the most recently recorded event of one kind, whatever other kinds were sent after it, and
// gives null when there is none. The pointer leads into the list itself, so it must be read before
// m_events is cleared or grows again.
template <class E>
const E *lastEvent(const QList<ChatScreenEvent> &events)
{
    // Walked from the back, because a test may send the same kind of event twice; in actionsMenu
    // each button's event has to be found behind whatever the screen sent earlier.
    for (auto it = events.crbegin(); it != events.crend(); ++it) {
        if (const E *e = std::get_if<E>(&*it))
            return e;
    }
    return nullptr;
}

}  // namespace

// Most of these tests open a screen with openWindow, hand it a state as the controller would, and
// read the outcome from the model, from the bubbles' geometry, from the recorded events or from
// the addresses given to the launcher. A click is aimed by asking the bubbles for a row's geometry
// inside that row's rectangle, both in the coordinates of the list's viewport. The language,
// direction, server settings and launcher belong to the whole process and are set once for the
// run.
class TestChatScreen : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingLauncher> m_launcher;
    // What the screens have told their controller, oldest first. The sink set in openWindow fills
    // it and init empties it before each test, so within one test it gathers the events of all the
    // windows opened there.
    QList<ChatScreenEvent> m_events;

    // A screen in a window of that width showing the conversation.
    std::unique_ptr<QWidget> openWindow(int width, ChatScreen **screen, const QList<MessagePtr> &messages,
                                        ChatScreen::OnAction onAction = {}, bool dark = false)
    {
        // The stack is a child of the window, so the caller has to hold the returned window for as
        // long as it uses the pointer put into *screen; the tests therefore keep it in a local
        // even where they don't touch it again.
        auto window = std::make_unique<QWidget>();
        window->resize(width, 800);
        auto *stack = new PageStack(window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        auto *s = new ChatScreen(maryam(), std::move(onAction), sara(), dark, shopWidgets(),
                                 QList<HelpQustion>{returnsArticle()}, QList<PartnerWidget>{});
        // The sink is in place before the page is shown, because the first build already sends a
        // ChatScreenLoad; states() looks for that event, and a sink set later could miss it.
        s->setEventSink([this](ChatScreenEvent e) { m_events << std::move(e); });
        stack->show(s);
        window->show();
        QCoreApplication::processEvents();
        // The state is handed over by the test itself, so no controller or server takes part. The
        // events are processed before it, so that the first build is done, and again after it, so
        // that pending layout work is done and a test can ask for row rectangles straight away.
        s->showState(showing(messages));
        QCoreApplication::processEvents();
        *screen = s;
        return window;
    }

    // Takes the pointer that openWindow fills in. The qualified call is needed: inside the class
    // this name hides the fixture's function, and an unqualified call would look no further than
    // this one. A result of -1 means that no row has the id.
    static int rowOfId(ChatScreen *screen, const QString &id) { return chatscreen::rowOfId(*screen, id); }

    // The listener answers every address with a plain picture of that size.
    static void servePicture(HttpListener &server, const QSize &size)
    {
        // The picture is encoded as PNG in memory and becomes the listener's reply, so this has to
        // be called before a viewer is made that fetches from it. The size matters to the callers,
        // which work out the fitted scale or the picture's shape from it; the colour is of no
        // account.
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        server.reply.contentType = "image/png";
        server.reply.body = buffer.data();
    }

private Q_SLOTS:
    // Runs once, before the first test. The tests compare Persian words and right-to-left
    // positions, so the direction and the strings must stand before a widget is built.
    void initTestCase()
    {
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
        // This web root is the beginning of the downloader addresses the tests expect, for the
        // file card as well as for the viewer.
        ServerSettings settings;
        settings.web = QUrl(QStringLiteral("https://web.example.test/lumeno"));
        setServerSettings(settings);
        // The recording launcher takes the place of the platform's own, so a click on a link or a
        // file leaves its address in a list and starts no browser. The tests keep a shared pointer
        // to it to read that list.
        m_launcher = std::make_shared<RecordingLauncher>();
        platform::services().urlLauncher = m_launcher;
    }

    // Runs before each test and before each row of a data-driven one. Checks such as "one address
    // was opened" count from zero and rely on it.
    void init()
    {
        m_events.clear();
        m_launcher->opened.clear();
    }

    // Rows on both sides of each threshold. The expected widths are written as formulas where the
    // formula is the rule, and as plain numbers where it would only be worked out again.
    void widthRules_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<double>("maxBubble");
        // From 1200 up, 560 is taken off the window and 60% of the rest is the limit: 640 * 0.6 =
        // 384.
        QTest::newRow("1200 is wide") << 1200.0 << false << (1200.0 - 560) * 0.6;
        // One pixel less and the window is narrow: just 151 is taken off, so 1048 * 0.6 = 628.8.
        // The bubble may thus be wider in the smaller window, which is intended by the expected
        // values here.
        QTest::newRow("1199 is narrow") << 1199.0 << true << (1199.0 - 151) * 0.6;
        // At 1000 the 60% is not applied: 1000 - 151 = 849 stands as it is, while the narrow 1100
        // below has it again, 949 * 0.6 = 569.4.
        QTest::newRow("narrow 1000") << 1000.0 << true << 849.0;
        QTest::newRow("2060 stays 900") << 2060.0 << false << 900.0;
        // 2060 gives exactly 900, which is still allowed. 2061 gives 900.6, above 900, and is
        // multiplied by 0.6 once more, so the limit drops to 540.36.
        QTest::newRow("2061 reduced") << 2061.0 << false << (2061.0 - 560) * 0.6 * 0.6;
        QTest::newRow("2100") << 2100.0 << false << 554.4;
        QTest::newRow("narrow 1100") << 1100.0 << true << 569.4;
        // A comparison with NaN is false, so such a width does not count as narrow, and the
        // arithmetic carries the NaN through to the result.
        QTest::newRow("not a number is wide") << std::nan("") << false << std::nan("");
    }
    void widthRules()
    {
        QFETCH(double, window);
        QFETCH(bool, narrow);
        // The row expecting NaN needs a check of its own below, since a difference with NaN is NaN
        // and fails any "less than". The other rows are compared with a tolerance, because
        // products such as 1048 * 0.6 are not exact in binary.
        QFETCH(double, maxBubble);
        QCOMPARE(isNarrowWidth(window), narrow);
        if (std::isnan(maxBubble))
            QVERIFY(std::isnan(maxBubbleWidthFor(window)));
        else
            QVERIFY(std::abs(maxBubbleWidthFor(window) - maxBubble) < 1e-6);
    }

    // Runs chatListRows alone, without a window, on a box whose order is not the order of time.
    void listIsFilteredSortedAndDated()
    {
        // Each entry is here for one rule: "c" belongs to another department, "d" to "all", "d"
        // and "e" share one time, "f" has no readable time, and the pending copy carries a date in
        // the year 3023, which puts it ahead of the real messages.
        QList<MessagePtr> box{
            message(QStringLiteral("a"), QStringLiteral("TEXT"), QStringLiteral("1"), kMaryam,
                    QStringLiteral("2026-12-14 09:00:00")),
            message(QStringLiteral("sendingb"), QStringLiteral("TEXT"), QStringLiteral("p"), kSara,
                    QStringLiteral("3023-06-04 10:03:00")),
            message(QStringLiteral("c"), QStringLiteral("TEXT"), QStringLiteral("2"), kMaryam,
                    QStringLiteral("2026-12-15 09:00:00"), QStringLiteral("support")),
            message(QStringLiteral("d"), QStringLiteral("closed"), QString(), kSara,
                    QStringLiteral("2026-12-15 09:00:00"), QStringLiteral("all")),
            message(QStringLiteral("e"), QStringLiteral("TEXT"), QStringLiteral("3"), kMaryam,
                    QStringLiteral("2026-12-15 09:00:00")),
            message(QStringLiteral("f"), QStringLiteral("TEXT"), QStringLiteral("x"), kMaryam,
                    QStringLiteral("not a time")),
        };
        // With the sales department open the wanted order is sendingb, e, d, a, f, and "c" is left
        // out. Date rows stand between them, so the checks compare positions and not the whole
        // list.
        const QList<MessagePtr> rows = chatListRows(box, QStringLiteral("sales"), AppLocalizations::of());
        // Other departments hidden; the pending copy newest; of equal times the later entry first;
        // an unreadable time last; a date row after each day's first message.
        const QStringList ids = typesOf(rows);
        QCOMPARE(ids.first(), QStringLiteral("sendingb"));
        QVERIFY(!ids.contains(QStringLiteral("c")));
        QVERIFY(ids.indexOf(QStringLiteral("e")) < ids.indexOf(QStringLiteral("d")));
        QVERIFY(ids.indexOf(QStringLiteral("d")) < ids.indexOf(QStringLiteral("a")));
        QVERIFY(ids.count(QStringLiteral("date")) >= 1);
        QVERIFY(ids.indexOf(QStringLiteral("f")) > ids.indexOf(QStringLiteral("a")));
    }

    // Rows are matched between two states by their keys, so two rows with one key would be taken
    // for each other. Date rows are the hard case, as they all carry the id "0".
    void dateRowsHaveKeysOfTheirOwn()
    {
        const QList<MessagePtr> rows = chatListRows(everyKind(), QStringLiteral("sales"), AppLocalizations::of());
        const QList<ChatRow> keyed = keyedRows(rows);
        QSet<QString> keys;
        int dates = 0;
        for (const ChatRow &r : keyed) {
            keys.insert(r.key);
            // The comparison gives true or false, which adds 1 or 0 to the count.
            dates += r.message->id == QLatin1String("0");
        }
        // With fewer than two date rows the comparison of keys below would prove nothing about
        // them.
        QVERIFY(dates >= 2);
        // The set drops duplicates, so it is as large as the list just when no key occurs twice.
        QCOMPARE(keys.size(), keyed.size());

        // A record stored twice keeps two rows with two keys.
        const MessagePtr twice = message(QStringLiteral("same"), QStringLiteral("TEXT"), QStringLiteral("x"), kMaryam,
                                         QStringLiteral("3023-06-04 10:03:00"));
        // The very same object is passed twice, so neither its id nor its address can tell the two
        // rows apart; the keys have to.
        const QList<ChatRow> doubled = keyedRows({twice, twice});
        QVERIFY(doubled.at(0).key != doubled.at(1).key);
    }

    void emptyState_data()
    {
        // A list made up of nothing but TEXT, FILE, fields and article rows counts as empty, and a
        // single date row, closed record or voice is enough to end that. Messages with a real time
        // bring a date row with them, so in practice it is a conversation of pending copies that
        // still shows as empty.
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << QStringList{} << true;
        QTest::newRow("only pending texts") << QStringList{QStringLiteral("TEXT"), QStringLiteral("TEXT")} << true;
        QTest::newRow("a date row") << QStringList{QStringLiteral("TOOLTIP"), QStringLiteral("TEXT")} << false;
        QTest::newRow("a closed record") << QStringList{QStringLiteral("closed")} << false;
        QTest::newRow("a voice") << QStringList{QStringLiteral("VOICE")} << false;
        QTest::newRow("texts, files, forms, articles")
            << QStringList{QStringLiteral("TEXT"), QStringLiteral("FILE"), QStringLiteral("fields"),
                           QStringLiteral("article")}
            << true;
    }
    // The rows differ in their type alone; id, sender and time are the same throughout, so the
    // answer can depend on nothing else.
    void emptyState()
    {
        QFETCH(QStringList, types);
        QFETCH(bool, empty);
        QList<MessagePtr> rows;
        for (const QString &t : types)
            rows << message(QStringLiteral("x"), t, QString(), kMaryam, QStringLiteral("2026-12-15 09:00:00"));
        QCOMPARE(showsEmptyState(rows), empty);
    }

    // The same rule seen on the screen: a pending copy has no date row beside it and leaves the
    // empty picture standing, while the message from the server comes with one and brings up the
    // list.
    void screenShowsEmptyStateThenTheList()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, {message(QStringLiteral("sendingx"), QStringLiteral("TEXT"),
                                                         QStringLiteral("hi"), kSara, QStringLiteral("3023-06-04 10:03:00"))});
        QVERIFY(screen->showingEmptyState());
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("emptyText"))->text(), QStringLiteral("هنوز پیامی نیست"));
        // The new state lacks the pending copy, whose row stays for a while as it fades. The model
        // may therefore hold three rows at first, which is why the count of two is waited for.
        screen->showState(showing({message(QStringLiteral("x"), QStringLiteral("TEXT"), QStringLiteral("hi"), kSara,
                                           QStringLiteral("2026-12-15 09:00:00"))}));
        QVERIFY(!screen->showingEmptyState());
        // The text and its date row, once the pending copy has faded out.
        QTRY_COMPARE_WITH_TIMEOUT(screen->listModel()->rowCount(), 2, 3000);
    }

    // The model must work out what changed between two states and insert just that. A reset would
    // throw away heights, animations and the scroll position of the rows that stayed.
    void aNewMessageInsertsOneRow()
    {
        ChatScreen *screen = nullptr;
        QList<MessagePtr> box = everyKind();
        auto window = openWindow(1280, &screen, box);
        MessageListModel *model = screen->listModel();
        const int before = model->rowCount();
        // The spies are attached after the window has its first conversation, so the rows inserted
        // while it filled are not counted.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        // The box is read anew: new objects, one more message.
        QList<MessagePtr> again;
        // Each message is copied into a new object, as after a fresh reading of the box, so the
        // model can't recognise a row by its pointer and has to go by its key.
        for (const MessagePtr &m : box)
            again << std::make_shared<Message>(*m);
        again << message(QStringLiteral("m13"), QStringLiteral("TEXT"), QStringLiteral("new"), kMaryam,
                         QStringLiteral("2026-12-15 10:08:00"));
        screen->showState(showing(again));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        // The signal's arguments are the parent, the first row and the last row; first and last
        // being equal means that one row went in.
        QCOMPARE(inserted.first().at(1).toInt(), inserted.first().at(2).toInt());
        QCOMPARE(model->rowCount(), before + 1);
        // The presence runs from 0 to 1 while a row enters. It is read straight after the state is
        // shown, with no event loop between, so the animation cannot have finished yet; the next
        // check waits for its end.
        QVERIFY(model->presence(rowOfId(screen, QStringLiteral("m13"))) < 1.0);
        QTRY_COMPARE(model->presence(rowOfId(screen, QStringLiteral("m13"))), 1.0);
    }

    // A message that comes in measures its own row; the rows that stood keep
    // their heights, unless a newer "seen" hides the older one.
    void anIncomingMessageMeasuresOnlyWhatChanged_data()
    {
        // A text leaves the other heights alone. A newer "seen" takes over from the one in m10,
        // which then draws nothing and so needs another height.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("seenMeasuredAgain");
        QTest::newRow("a text") << QStringLiteral("TEXT") << false;
        QTest::newRow("a newer seen") << QStringLiteral("seen") << true;
    }

    void anIncomingMessageMeasuresOnlyWhatChanged()
    {
        // The test notes which rows have a stored height, shows the longer conversation, and asks
        // which of those heights are gone. Nothing is painted in between, so a missing height was
        // dropped by the update itself.
        QFETCH(QString, type);
        QFETCH(bool, seenMeasuredAgain);
        ChatScreen *screen = nullptr;
        QList<MessagePtr> box = everyKind();
        auto window = openWindow(1280, &screen, box);
        MessageListModel *model = screen->listModel();
        MessageListView *list = screen->listView();
        // Painting is forced now and not left to the event loop, because the heights of the rows
        // on screen are measured for it; without it there might be nothing stored to compare.
        list->viewport()->repaint();
        // Heights are stored for a given row width, so both readings must ask for the same one.
        const int width = list->rowWidth();
        // The keys are kept, not the row numbers: the new message shifts the numbers of the rows
        // above it.
        QStringList measured;
        for (int row = 0; row < model->rowCount(); ++row) {
            // A negative height means that none is stored for this width, as for rows that have
            // not been measured.
            if (model->cachedHeight(row, width) >= 0)
                measured << model->key(row);
        }
        QVERIFY(measured.contains(QStringLiteral("m:m10")));  // the seen row is on screen

        QList<MessagePtr> again;
        for (const MessagePtr &m : box)
            again << std::make_shared<Message>(*m);
        // A "seen" carries no text. The department "all" makes the new message part of the list
        // whichever department is open.
        again << message(QStringLiteral("m13"), type, type == QLatin1String("seen") ? QString() : QStringLiteral("new"),
                         kMaryam, QStringLiteral("2026-12-15 10:08:00"), QStringLiteral("all"));
        screen->showState(showing(again));
        QStringList forgotten;
        for (const QString &key : std::as_const(measured)) {
            if (model->cachedHeight(model->rowOf(key), width) < 0)
                forgotten << key;
        }
        // The whole list is compared, so a height dropped without need fails as surely as one
        // wrongly kept.
        QCOMPARE(forgotten, seenMeasuredAgain ? QStringList{QStringLiteral("m:m10")} : QStringList{});
        // The new row itself is still unmeasured, which also shows that no paint has slipped in
        // between the two readings.
        QCOMPARE(model->cachedHeight(model->rowOf(QStringLiteral("m:m13")), width), -1);
    }

    // When the server's message arrives, the local copy goes away under another id. To the list
    // these are two separate rows, one leaving and one entering, and for a moment both are
    // present.
    void aPendingCopyReplacedLeavesAndTheServerCopyEnters()
    {
        ChatScreen *screen = nullptr;
        QList<MessagePtr> box = everyKind();
        auto window = openWindow(1280, &screen, box);
        MessageListModel *model = screen->listModel();
        // The pending copy is the last entry of the fixture, and its replacement has the same text
        // and sender but an id without the "sending" prefix.
        box.removeLast();
        box << message(QStringLiteral("m12"), QStringLiteral("TEXT"), QStringLiteral("ممنون از صبرتان"), kSara,
                       QStringLiteral("2026-12-15 10:09:00"));
        screen->showState(showing(box));
        const int pending = rowOfId(screen, QStringLiteral("sendingm12"));
        QVERIFY(pending >= 0);
        // A leaving row is still found by its id and still counts in the model; leaving() is what
        // tells it from a living one until its animation ends.
        QVERIFY(model->leaving(pending));
        QVERIFY(rowOfId(screen, QStringLiteral("m12")) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(rowOfId(screen, QStringLiteral("sendingm12")), -1, 3000);
    }

    void sides_data()
    {
        // The visitor's messages stand on their own side without an avatar; everyone else's stand
        // on the operator's side with one. The bot and an unknown sender both fall back to the
        // same picture, so a sender who is missing from the list of operators still gets a
        // complete row.
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("operatorChat");
        QTest::addColumn<bool>("visitorSide");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("the visitor") << kMaryam << false << true << QString();
        QTest::newRow("me") << kSara << false << false << QStringLiteral("pictures/op/sara.png");
        QTest::newRow("a colleague") << kJohn << false << false << QStringLiteral("pictures/op/john.png");
        QTest::newRow("the bot") << QStringLiteral("BOT") << false << false << QStringLiteral("pictures/op/none.png");
        QTest::newRow("someone unknown") << QStringLiteral("opzzzz") << false << false
                                         << QStringLiteral("pictures/op/none.png");
        // In a conversation between operators nobody stands on the visitor's side, not even the
        // partner whose chat it is.
        QTest::newRow("operator chat, partner") << kJohn << true << false << QStringLiteral("pictures/op/john.png");
        QTest::newRow("operator chat, me") << kSara << true << false << QStringLiteral("pictures/op/sara.png");
    }
    void sides()
    {
        QFETCH(QString, from);
        QFETCH(bool, operatorChat);
        QFETCH(bool, visitorSide);
        QFETCH(QString, avatar);
        VisitorPtr v = maryam();
        // Two things mark a conversation between operators here: the id "operator" and a code made
        // of the two operators' codes joined by a dash.
        if (operatorChat) {
            v->id = QStringLiteral("operator");
            v->au = QStringLiteral("opjohn0002-opsara0001");
        }
        // describeRow needs no screen: the context holds all it knows about the conversation, so a
        // few fields filled by hand are enough to test one message.
        BubbleContext context;
        context.visitor = v;
        context.wiOperators = shopOperators();
        context.op = sara();
        const MessagePtr m = message(QStringLiteral("x"), QStringLiteral("TEXT"), QStringLiteral("hi"), from,
                                     QStringLiteral("2026-12-15 09:00:00"));
        const RowView row = describeRow(*m, {m}, context, AppLocalizations::of());
        QCOMPARE(row.visitorSide, visitorSide);
        QCOMPARE(row.avatar, avatar);
    }

    // Goes through the fixture's messages and checks what each is turned into before it is drawn:
    // its kind, its content and the texts prepared for it. Three messages are added for cases the
    // fixture lacks.
    void everyKindDrawsItsRow()
    {
        ChatScreen *screen = nullptr;
        QList<MessagePtr> box = everyKind();
        // A "seen" from an earlier day than m10, so that there is an older one which the newer one
        // must hide.
        box.insert(0, message(QStringLiteral("m00"), QStringLiteral("seen"), QString(), kMaryam,
                              QStringLiteral("2026-12-13 09:00:00"), QStringLiteral("all")));
        // An article whose code matches none of the known articles: the row is still drawn, with
        // an empty title between the quotation marks.
        box << message(QStringLiteral("m14"), QStringLiteral("article"), QStringLiteral("nothing"), kSara,
                       QStringLiteral("2026-12-15 10:09:00"));
        // A file name without an extension and a size of zero; the card then calls it an unknown
        // kind of file.
        box << message(QStringLiteral("m15"), QStringLiteral("FILE"),
                       fileData(QStringLiteral("README"), QStringLiteral("https://f.example.com/README"), 0), kSara,
                       QStringLiteral("2026-12-15 10:10:00"));
        auto window = openWindow(1280, &screen, box);
        // Looks the row up anew at each call by the message's id, so the checks don't depend on
        // where the date rows fall.
        auto view = [&](const QString &id) { return screen->bubbles()->view(rowOfId(screen, id)); };
        using K = RowView::Kind;
        using C = RowView::Content;
        QCOMPARE(view(QStringLiteral("m01")).kind, K::Fields);
        QCOMPARE(view(QStringLiteral("m01")).fields.size(), 2);
        QCOMPARE(view(QStringLiteral("m01")).fields.at(1).second, QStringLiteral("maryam@example.com"));
        QCOMPARE(view(QStringLiteral("m02")).content, C::Text);
        QVERIFY(view(QStringLiteral("m02")).visitorSide);
        // The answer quotes the text of the message it replies to, here that of m02. A message
        // that answers nothing has an empty quotation.
        QCOMPARE(view(QStringLiteral("m03")).reply, QStringLiteral("سلام، سفارشم هنوز نرسیده."));
        QCOMPARE(view(QStringLiteral("m02")).reply, QString());
        QCOMPARE(view(QStringLiteral("m04")).content, C::FileCard);
        QCOMPARE(view(QStringLiteral("m04")).file.kindText, QStringLiteral("PDF File"));
        QCOMPARE(view(QStringLiteral("m04")).file.sizeText, QStringLiteral("179 KB"));
        QCOMPARE(view(QStringLiteral("m05")).content, C::Picture);
        QCOMPARE(view(QStringLiteral("m06")).content, C::Voice);
        QCOMPARE(view(QStringLiteral("m07")).content, C::Article);
        QCOMPARE(view(QStringLiteral("m07")).text, QStringLiteral("\"شرایط بازگرداندن کالا\""));
        QCOMPARE(view(QStringLiteral("m14")).text, QStringLiteral("\"\""));
        QCOMPARE(view(QStringLiteral("m15")).file.kindText, QStringLiteral("UNKNOWN File"));
        QCOMPARE(view(QStringLiteral("m10")).kind, K::Seen);
        QCOMPARE(view(QStringLiteral("m00")).kind, K::Nothing);  // an older seen
        // The row exists in the model, though it draws nothing, so code that goes through the rows
        // has to expect this kind.
        QCOMPARE(view(QStringLiteral("m11")).kind, K::Nothing);
        QVERIFY(view(QStringLiteral("sendingm12")).pending);
        QVERIFY(!view(QStringLiteral("m08")).pending);
        QVERIFY(!view(QStringLiteral("m02")).tooltip.isEmpty());
        // All date rows have the id "0", so this finds one of them; any will do.
        const int date = rowOfId(screen, QStringLiteral("0"));
        QCOMPARE(screen->bubbles()->view(date).kind, K::Date);

        // A visitor's article shows its code as text, with no article block.
        const MessagePtr visitorArticle = message(QStringLiteral("va"), QStringLiteral("article"),
                                                  QStringLiteral("art0000001"), kMaryam,
                                                  QStringLiteral("2026-12-15 10:00:00"));
        const RowView va = describeRow(*visitorArticle, {visitorArticle}, screen->bubbles()->context(),
                                       AppLocalizations::of());
        QCOMPARE(va.content, C::Text);
        QCOMPARE(va.text, QStringLiteral("art0000001"));

        // Every row on screen has a height and can be drawn.
        QVERIFY(!screen->listView()->visibleRows().isEmpty());
        // No pixels are compared here. Drawing the whole screen into a picture exercises the
        // painting of the rows that are on it.
        QImage image(screen->size(), QImage::Format_ARGB32);
        screen->render(&image);
    }

    // Whether a copy was refused is not part of the message; the context answers it through a
    // function. Leaving that function out is allowed and means that nothing is marked.
    void aNotSentCopyIsMarked()
    {
        const MessagePtr m = message(QStringLiteral("sendingq"), QStringLiteral("TEXT"), QStringLiteral("x"), kSara,
                                     QStringLiteral("3023-06-04 10:03:00"));
        BubbleContext context;
        context.visitor = maryam();
        context.op = sara();
        context.isNotSent = [](const Message &message) { return message.id == QLatin1String("sendingq"); };
        QVERIFY(describeRow(*m, {m}, context, AppLocalizations::of()).notSent);
        context.isNotSent = {};
        QVERIFY(!describeRow(*m, {m}, context, AppLocalizations::of()).notSent);
    }

    void actionsMenu_data()
    {
        // Editing is offered for texts, also a colleague's and one that is still pending, but not
        // for an article. Deleting and replying are offered for all of these rows.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("editEnabled");
        QTest::newRow("text") << QStringLiteral("m03") << true;
        QTest::newRow("a colleague's text") << QStringLiteral("m08") << true;
        QTest::newRow("article") << QStringLiteral("m07") << false;
        QTest::newRow("pending copy") << QStringLiteral("sendingm12") << true;
    }
    void actionsMenu()
    {
        QFETCH(QString, id);
        QFETCH(bool, editEnabled);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        const int row = rowOfId(screen, id);
        // The menu is asked for directly, without a click on the row; whether the click leads here
        // is left to the tests of the opener.
        QMenu *menu = screen->openActions(row);
        QVERIFY(menu);
        auto *remove = menu->findChild<QPushButton *>(QStringLiteral("deleteAction"));
        auto *edit = menu->findChild<QPushButton *>(QStringLiteral("editAction"));
        auto *reply = menu->findChild<QPushButton *>(QStringLiteral("replyAction"));
        QCOMPARE(remove->text(), QStringLiteral("حذف"));
        QCOMPARE(edit->isEnabled(), editEnabled);
        QVERIFY(remove->isEnabled() && reply->isEnabled());
        // Deleting sends a message of its own: its type is DELETE and its data is the id of the
        // message to remove. Its own id is empty, it names the open department, and sender, time
        // and reply are left unset.
        remove->click();
        const auto *sent = lastEvent<ChatScreenSendMessage>(m_events);
        QVERIFY(sent);
        QCOMPARE(sent->message->type, QStringLiteral("DELETE"));
        QCOMPARE(sent->message->data, id);
        QCOMPARE(sent->message->id, QString());
        QCOMPARE(sent->message->department, OptText(QStringLiteral("sales")));
        QVERIFY(!sent->message->from && !sent->message->time && !sent->message->reply);
        // The menu is opened anew for each action, since the first one's buttons need not outlive
        // the click. The row number stays good: the sink records the event and nothing is taken
        // out of the list.
        screen->openActions(row)->findChild<QPushButton *>(QStringLiteral("replyAction"))->click();
        QCOMPARE(lastEvent<ChatScreenReplyMessage>(m_events)->message->id, id);
        if (editEnabled) {
            screen->openActions(row)->findChild<QPushButton *>(QStringLiteral("editAction"))->click();
            QCOMPARE(lastEvent<ChatScreenEditMessage>(m_events)->message->id, id);
        }
    }

    // The "..." of a message opens its menu beside it, not over it.
    void theMessageMenuLeavesItsOpenerInSight()
    {
        // Two messages, m02 from the visitor and m03 from the operator, so that both rows are on
        // screen and the opener can be clicked without scrolling.
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind().mid(1, 2));
        const int row = rowOfId(screen, QStringLiteral("m03"));
        QWidget *viewport = screen->listView()->viewport();
        // rowRect gives the row's place in the viewport and geometry the places of its parts
        // within that rectangle, so the result can be used as it is for a click on the viewport.
        const QRect opener = screen->bubbles()->geometry(row, screen->listView()->rowRect(row)).opener;
        QTest::mouseClick(viewport, Qt::LeftButton, {}, opener.center());
        auto *menu = screen->findChild<QMenu *>(QStringLiteral("messageActions"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // A popup's geometry is in screen coordinates, so the opener is mapped to them before the
        // two are compared.
        const QRect shown(viewport->mapToGlobal(opener.topLeft()), opener.size());
        QVERIFY2(!menu->geometry().intersects(shown),
                 qPrintable(QStringLiteral("menu at %1,%2 %3x%4, opener at %5,%6")
                                .arg(menu->x()).arg(menu->y()).arg(menu->width()).arg(menu->height())
                                .arg(shown.x()).arg(shown.y())));
        // An open popup grabs the mouse and the keyboard and would take the input meant for a
        // later test's window.
        menu->close();
    }

    void fileAndVoiceEditIsOff()
    {
        // The rule is asked directly for the types; the menu's edit button is checked separately
        // in actionsMenu. The unset fields show that the type alone is enough to decide.
        for (const QString &type : {QStringLiteral("FILE"), QStringLiteral("VOICE"), QStringLiteral("article")})
            QVERIFY(!editEnabledFor(Message(QStringLiteral("x"), type, {}, {}, {}, {}, {}, {})));
        QVERIFY(editEnabledFor(Message(QStringLiteral("x"), QStringLiteral("TEXT"), {}, {}, {}, {}, {}, {})));
    }

    // An answer's opener opens its menu whole, on the screen's own colours.
    void answerMenuShowsItsThreeActions_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void answerMenuShowsItsThreeActions()
    {
        QFETCH(bool, dark);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind().mid(1, 2), {}, dark);
        const int row = rowOfId(screen, QStringLiteral("m03"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.opener.center());
        QMenu *menu = screen->findChild<QMenu *>(QStringLiteral("messageActions"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // The cast gives null for a popup of another class, so this checks two things at once:
        // that the menu on top is this one and that it is a ConsoleMenu.
        QCOMPARE(qobject_cast<ConsoleMenu *>(QApplication::activePopupWidget()), menu);
        for (const char *name : {"deleteAction", "editAction", "replyAction"}) {
            auto *button = menu->findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(button);
            // The button may lie deeper than one level in the menu, so its corner is mapped to the
            // menu before asking whether the whole button is inside; a cut-off button fails.
            const QRect inMenu(button->mapTo(menu, QPoint(0, 0)), button->size());
            QVERIFY2(menu->rect().contains(inMenu), name);
        }
        // Two pixels below the middle of the top edge lies the menu's ground, clear of its
        // buttons. A lightness below 128 counts as dark and has to agree with the mode.
        const QColor ground = menu->grab().toImage().pixelColor(menu->width() / 2, 2);
        QCOMPARE(ground.lightness() < 128, dark);
        menu->close();
    }

    // A visitor's message cannot be deleted or edited by the operator, so there is no menu for it;
    // the row carries a reply arrow instead.
    void visitorRowsOfferReplyOnly()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind().mid(1, 2));
        const int row = rowOfId(screen, QStringLiteral("m02"));
        QVERIFY(!screen->openActions(row));
        // A real click on the reply arrow.
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        // An empty rectangle would mean that the row has no arrow, and the click below would land
        // somewhere else.
        QVERIFY(!g.replyButton.isNull());
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.replyButton.center());
        QVERIFY(lastEvent<ChatScreenReplyMessage>(m_events));
        QCOMPARE(lastEvent<ChatScreenReplyMessage>(m_events)->message->id, QStringLiteral("m02"));
    }

    void downloadGoesThroughTheServersDownloader_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        // Of the stored address just the name after the last slash is used, and it becomes the
        // value of "file" on the server's own page; the host of the stored address plays no part.
        QTest::newRow("plain") << QStringLiteral("https://files.example.com/u/invoice-1405.pdf")
                               << QStringLiteral("https://web.example.test/lumeno/php/util/downloader.php?file=invoice-1405.pdf");
        // "&", "=" and "#" are percent-encoded as %26, %3D and %23. Left bare, the "&" would begin
        // a second parameter and the "#" would cut the address short.
        QTest::newRow("parameters stay in the value")
            << QStringLiteral("https://x.example.com/a.pdf&file=x#frag")
            << QStringLiteral("https://web.example.test/lumeno/php/util/downloader.php?file=a.pdf%26file%3Dx%23frag");
        QTest::newRow("a local file is only a name") << QStringLiteral("file:///home/op/secret.txt")
                                                     << QStringLiteral("https://web.example.test/lumeno/php/util/downloader.php?file=secret.txt");
        // The name is already encoded and must not be encoded again, which would turn %20 into
        // %2520 and ask for another file.
        QTest::newRow("encoded name kept") << QStringLiteral("https://f.example.com/my%20file.pdf")
                                           << QStringLiteral("https://web.example.test/lumeno/php/util/downloader.php?file=my%20file.pdf");
    }
    // The address is checked twice, first from the function alone and then from a real click on
    // the file card, so the card is held to the same rule.
    void downloadGoesThroughTheServersDownloader()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        QCOMPARE(downloaderAddress(url).toString(QUrl::FullyEncoded), opened);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, {message(QStringLiteral("f"), QStringLiteral("FILE"),
                                                         fileData(QStringLiteral("a.pdf"), url, 10), kMaryam,
                                                         QStringLiteral("2026-12-15 09:00:00"))});
        const int row = rowOfId(screen, QStringLiteral("f"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
        QCOMPARE(m_launcher->opened.size(), 1);
        QCOMPARE(m_launcher->opened.first().toString(QUrl::FullyEncoded), opened);
    }

    void onlyWebAndMailLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://example.com/a") << true;
        QTest::newRow("http") << QStringLiteral("http://example.com/a") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:a@example.com") << true;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("another program") << QStringLiteral("ms-settings:display") << false;
    }
    // The link is handed to pressRow together with an ordinary text row, because a message's text
    // could hardly be made to contain some of these addresses as links. What is refused must not
    // reach the launcher at all.
    void onlyWebAndMailLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        screen->pressRow(rowOfId(screen, QStringLiteral("m02")), RowHit::Link, {}, QUrl(link));
        QCOMPARE(m_launcher->opened.size(), opens ? 1 : 0);
    }

    void aTextOpensForSelectionAndTellsItsTime()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind().mid(1, 2));
        const int row = rowOfId(screen, QStringLiteral("m02"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QWidget *viewport = screen->listView()->viewport();
        // The tooltip comes after a delay of the platform, so its text is waited for. The slash in
        // the expected text shows that the time comes with its date.
        QTest::mouseMove(viewport, g.content.center());
        const QString time = screen->bubbles()->view(row).tooltip;
        QVERIFY(time.contains(QLatin1Char('/')));
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), time, 2000);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, g.content.center());
        // The rows are painted and can't be selected from. A click on the text puts a real text
        // widget over the row, and openText is that widget, or null when none is open.
        QVERIFY(screen->listView()->openText());
        QCOMPARE(screen->listView()->openText()->sourceText(), QStringLiteral("سلام، سفارشم هنوز نرسیده."));
        // Scrolling closes it again.
        screen->listView()->scrollBy(10);
        QTRY_VERIFY(!screen->listView()->openText());

        // A form answer opens the same way.
        screen->showState(showing(everyKind().mid(0, 1)));
        // Rows still entering or leaving move the others, so a geometry taken now would be out of
        // date by the time of the click.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->listModel()->animating(), 3000);
        const int form = rowOfId(screen, QStringLiteral("m01"));
        const RowGeometry fg = screen->bubbles()->geometry(form, screen->listView()->rowRect(form));
        // One rectangle for each field of the form; each opens separately, and the opened text
        // holds the label together with its value.
        QCOMPARE(fg.fieldValues.size(), 2);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, fg.fieldValues.at(0).center() + QPoint(0, 0));
        QVERIFY(screen->listView()->openText());
        QCOMPARE(screen->listView()->openText()->sourceText(), QStringLiteral("نام: مریم"));
    }

    // The message consists of nothing but the link, so the middle of its content lies on it.
    void aLinkInATextIsClicked()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, {message(QStringLiteral("l"), QStringLiteral("TEXT"),
                                                         QStringLiteral("example.com"), kMaryam,
                                                         QStringLiteral("2026-12-15 09:00:00"))});
        const int row = rowOfId(screen, QStringLiteral("l"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
        QCOMPARE(m_launcher->opened.size(), 1);
        // The text has no scheme, and QUrl would read a bare "example.com" as a path with no host.
        // A host being present shows that the link was completed before it was opened.
        QCOMPARE(m_launcher->opened.first().host(), QStringLiteral("example.com"));
    }

    // A wider window widens pictures and bubbles, also where the list keeps
    // its width (beside the lists and the visitor's details): every row is
    // measured again, so none runs over the next one.
    void aWiderWindowMeasuresTheRowsAgain()
    {
        // One picture and one text: two rows whose heights follow the bubble's width in different
        // ways.
        QList<MessagePtr> picture;
        for (const MessagePtr &m : everyKind())
            if (m->id == QLatin1String("m05") || m->id == QLatin1String("m08"))
                picture << m;
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, picture);
        // The stack is held at 1000, so the list keeps its width when the window grows. Otherwise
        // the list's own resize could bring about the new measuring and the test would not see
        // whether the window's width does.
        PageStack::of(screen)->setFixedWidth(1000);
        // Gives the ids of the rows whose place in the list is not as high as their content now
        // needs. The content is measured again at the list's row width; rows that are not on
        // screen have a null rectangle and are passed over.
        auto mismatched = [&] {
            QStringList out;
            const int width = screen->listView()->rowRect(0).width();
            for (int row = 0; row < screen->listModel()->rowCount(); ++row) {
                const QRect drawn = screen->listView()->rowRect(row);
                if (!drawn.isNull() && drawn.height() != screen->bubbles()->geometry(row, QRect(0, 0, width, 0)).height)
                    out << screen->listModel()->message(row)->id;
            }
            return out;
        };
        // The picture's fetch has ended (it fails here), so nothing but the width is left to change.
        const QUrl preview = FileWidget::previewAddress(screen->bubbles()->view(rowOfId(screen, QStringLiteral("m05"))).file.url);
        QTRY_VERIFY(PictureCache::instance().status(preview) != PictureCache::Status::Loading);
        QTRY_COMPARE(mismatched(), QStringList());
        const int listWidth = screen->listView()->width();
        window->resize(1920, 1080);
        QTRY_COMPARE(window->width(), 1920);
        QCoreApplication::processEvents();
        // Confirms the setting: the window has grown and the list has not.
        QCOMPARE(screen->listView()->width(), listWidth);
        // A picture that had gone off screen would be passed over by mismatched, and the last
        // check would then pass without having looked at it.
        QVERIFY(!screen->listView()->rowRect(rowOfId(screen, QStringLiteral("m05"))).isNull());
        QCOMPARE(mismatched(), QStringList());
    }

    void pictureOpensTheViewerWithTheStoredAddress()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        const int row = rowOfId(screen, QStringLiteral("m05"));
        // The bubble fetches its preview over https, while the viewer below is given the address
        // just as the message holds it, with http.
        QCOMPARE(FileWidget::previewAddress(screen->bubbles()->view(row).file.url).scheme(), QStringLiteral("https"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
        auto *stack = PageStack::of(screen);
        auto *viewer = qobject_cast<ImageViewScreen *>(stack->top());
        QVERIFY(viewer);
        QCOMPARE(viewer->url(), QStringLiteral("http://127.0.0.1:9/u/box.png"));
        // The viewer's page: the web root, then two slashes before "php".
        QTest::mouseClick(viewer->downloadButton(), Qt::LeftButton);
        QCOMPARE(m_launcher->opened.size(), 1);
        QCOMPARE(m_launcher->opened.first().toString(QUrl::FullyEncoded),
                 QStringLiteral("https://web.example.test/lumeno//php/util/downloader.php?file=box.png"));
        // The zoom is kept between 1, the fitted picture, and 2: asking for 5 gives 2, and asking
        // for 0.2 gives 1.
        viewer->setZoom(5);
        QCOMPARE(viewer->zoom(), 2.0);
        viewer->setZoom(0.2);
        QCOMPARE(viewer->zoom(), 1.0);
        viewer->closeButton()->click();
        // The closing may take a moment, so the chat is waited for as the top page.
        QTRY_COMPARE(stack->top(), static_cast<QWidget *>(screen));
    }

    // The viewer's buttons stand in the reading order, download first: on
    // the right in a right-to-left page, the close beside it on the left.
    void theViewersButtonsFollowTheReadingOrder_data() { inBothDirections(); }
    void theViewersButtonsFollowTheReadingOrder()
    {
        QFETCH(int, direction);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        // Set on the window, this overrides the application's direction for it and the pages
        // inside it, including the viewer that is opened afterwards.
        window->setLayoutDirection(Qt::LayoutDirection(direction));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const int row = rowOfId(screen, QStringLiteral("m05"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
        ImageViewScreen *viewer = nullptr;
        // The assignment stands inside the condition on purpose: it is evaluated again at each
        // try, so the viewer is fetched anew until it is there and visible.
        QTRY_VERIFY((viewer = qobject_cast<ImageViewScreen *>(PageStack::of(screen)->top())) && viewer->isVisible());
        const auto at = [&](QWidget *button) { return QRect(button->mapTo(window.get(), QPoint(0, 0)), button->size()); };
        // Before the layout has run the buttons have no final places. Both tops being equal is the
        // sign waited for, and it also checks that they stand in one line.
        QTRY_VERIFY(at(viewer->downloadButton()).top() == at(viewer->closeButton()).top());
        const QRect download = at(viewer->downloadButton());
        const QRect close = at(viewer->closeButton());
        const QString where = QStringLiteral("download %1..%2, close %3..%4").arg(download.left()).arg(download.right())
                                  .arg(close.left()).arg(close.right());
        QVERIFY2(direction == Qt::RightToLeft ? download.left() > close.right() : download.right() < close.left(),
                 qPrintable(where));
    }

    // The viewer opened from a dark chat is dark, from a light one light.
    void theViewerTakesTheChatsColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theViewerTakesTheChatsColours()
    {
        QFETCH(bool, dark);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind(), {}, dark);
        const int row = rowOfId(screen, QStringLiteral("m05"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
        auto *viewer = qobject_cast<ImageViewScreen *>(PageStack::of(screen)->top());
        QVERIFY(viewer);
        QTRY_VERIFY(viewer->isVisible());
        const QImage page = viewer->grab().toImage();
        // A point close to the corner, away from the picture and the buttons, shows the bare page.
        QCOMPARE(page.pixelColor(5, 5), theme::palette(dark).screenBackground);
    }

    // A sent picture that cannot be fetched keeps its place in the mode's
    // colours: no light slab in a dark chat.
    void aMissingPictureTakesTheChatsColours_data() { theViewerTakesTheChatsColours_data(); }
    void aMissingPictureTakesTheChatsColours()
    {
        QFETCH(bool, dark);
        ChatScreen *screen = nullptr;
        // Not a web address: the cache fails it at once.
        auto window = openWindow(1280, &screen,
                                 {message(QStringLiteral("gone"), QStringLiteral("FILE"),
                                          fileData(QStringLiteral("receipt.jpg"), QStringLiteral("file:///gone/receipt.jpg"), 4800),
                                          kMaryam, QStringLiteral("2026-12-15 10:00:00"))},
                                 {}, dark);
        const int row = rowOfId(screen, QStringLiteral("gone"));
        QVERIFY(row >= 0);
        // While the picture is loading, its box looks different, so the colours are not read
        // before the cache has given up.
        QTRY_COMPARE(PictureCache::instance().status(QUrl(QStringLiteral("file:///gone/receipt.jpg"))),
                     PictureCache::Status::Failed);
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        const QImage list = screen->listView()->viewport()->grab().toImage();
        // 20 pixels in from the corner is past the box's rounded edge and still well away from the
        // camera in the middle.
        const QColor fill = list.pixelColor(g.content.topLeft() + QPoint(20, 20));
        QCOMPARE(fill, theme::palette(dark).missingPicture);
        QVERIFY2(!dark || fill.lightness() < 80, "a light box in a dark chat");
        // Its camera reads against the tile: the mark most unlike the tile, around the middle, at 4.5:1 or better.
        const auto luminance = [](const QColor &c) {
            // The relative luminance of WCAG: each channel is first made linear, then the three
            // are weighted, with green counting most.
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        // The contrast of two colours is the lighter luminance plus 0.05 over the darker plus
        // 0.05. White on black gives 1.05 / 0.05 = 21, and equal colours give 1, where the search
        // starts.
        double best = 1;
        const QPoint middle = g.content.center();
        // The search ends 4 pixels below the middle and the words are looked for from 8 below it,
        // so the camera cannot be credited with the words' contrast, nor the words with the
        // camera's pixels.
        for (int y = middle.y() - 20; y <= middle.y() + 4; ++y)
            for (int x = middle.x() - 20; x <= middle.x() + 20; ++x) {
                const double a = luminance(list.pixelColor(x, y)) + 0.05;
                const double b = luminance(fill) + 0.05;
                best = std::max(best, std::max(a, b) / std::min(a, b));
            }
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
        // It says that it failed, under its camera: a box still loading says nothing.
        // The words' colour as drawn over the tile.
        const QColor ink = theme::palette(dark).bodyText;
        // The text colour may be partly transparent, so the colour to look for is the mix with the
        // tile: ink 0 over a tile of 200 at an alpha of 0.5 gives 100.
        const auto over = [&](int a, int b) { return int(a * ink.alphaF() + b * (1 - ink.alphaF())); };
        const QColor words(over(ink.red(), fill.red()), over(ink.green(), fill.green()), over(ink.blue(), fill.blue()));
        const auto wordsBelow = [&](const QImage &shot) {
            int marks = 0;
            for (int y = g.content.center().y() + 8; y < g.content.bottom(); ++y)
                for (int x = g.content.left(); x < g.content.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Text edges are smoothed, so a pixel counts when each channel is within 40 of
                    // the wanted colour.
                    marks += std::abs(c.red() - words.red()) < 40 && std::abs(c.green() - words.green()) < 40
                             && std::abs(c.blue() - words.blue()) < 40;
                }
            return marks;
        };
        // The list is grabbed afresh at each try, so words painted after the first look are still
        // found.
        QTRY_VERIFY2(wordsBelow(screen->listView()->viewport()->grab().toImage()) > 40,
                     qPrintable(QString::number(wordsBelow(screen->listView()->viewport()->grab().toImage()))));
    }

    // A link reads as one in every bubble: the blue accent, but white on the
    // visitor's purple, in light and dark alike.
    void linksKeepTheirColour_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("blue");
        for (const bool dark : {false, true}) {
            const char *mode = dark ? "dark" : "light";
            QTest::newRow(qPrintable(QStringLiteral("operator, %1").arg(mode))) << dark << kSara << true;
            QTest::newRow(qPrintable(QStringLiteral("visitor, %1").arg(mode))) << dark << kMaryam << false;
        }
    }
    void linksKeepTheirColour()
    {
        QFETCH(bool, dark);
        QFETCH(QString, from);
        QFETCH(bool, blue);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen,
                                 {message(QStringLiteral("ln"), QStringLiteral("TEXT"),
                                          QStringLiteral("https://shop.example.com/orders/1234"), from,
                                          QStringLiteral("2026-12-15 10:00:00"))},
                                 {}, dark);
        const int row = rowOfId(screen, QStringLiteral("ln"));
        QVERIFY(row >= 0);
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        // Just the content of the bubble is grabbed, so the picture starts at its corner and no
        // blue from elsewhere in the list can be counted.
        const QImage shot = screen->listView()->viewport()->grab(g.content).toImage();
        const QColor link = theme::palette(dark).link;
        int blues = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The tolerance of 30 takes in the smoothed edges of the letters. On the
                // operator's side more than 30 such pixels are wanted, on the visitor's side not a
                // single one.
                blues += std::abs(c.red() - link.red()) < 30 && std::abs(c.green() - link.green()) < 30
                         && std::abs(c.blue() - link.blue()) < 30;
            }
        if (blue)
            QVERIFY2(blues > 30, qPrintable(QString::number(blues)));
        else
            QCOMPARE(blues, 0);
    }

    // The article reads as the visitor's widget shows it, from a dark chat as
    // from a light one: its page, its text blocks and the box of a video in
    // the light colours, dark text on a light page.
    void theArticleIsLightFromEitherChat_data() { theViewerTakesTheChatsColours_data(); }
    // The chat's mode is a variable here and the expected colours are not: they are read from the
    // light palette in both runs.
    void theArticleIsLightFromEitherChat()
    {
        QFETCH(bool, dark);
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind(), {}, dark);
        const int row = rowOfId(screen, QStringLiteral("m07"));
        const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
        QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
        auto *article = qobject_cast<WidgetArticle *>(PageStack::of(screen)->top());
        QVERIFY(article);
        QTRY_VERIFY(article->isVisible());
        const QColor background = theme::palette(false).screenBackground;
        const QImage page = article->grab().toImage();
        // The middle of the page, 40 pixels above its lower edge, lies below the article's blocks.
        QCOMPARE(page.pixelColor(page.width() / 2, page.height() - 40), background);
        // The text's strokes stand out from the page: light ones in the dark, dark ones in the light.
        const auto strongest = [&](QWidget *view) {
            const QImage shot = view->grab().toImage();
            int best = 255;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    best = std::min(best, shot.pixelColor(x, y).lightness());
            return best;
        };
        // The three views come in the order of the article's elements, and the fixture's article
        // begins with a title, a paragraph and a video.
        QWidget *title = article->elementViews().at(0);
        QWidget *paragraph = article->elementViews().at(1);
        QWidget *video = article->elementViews().at(2);
        QCOMPARE(title->objectName(), QStringLiteral("helpTitle"));
        QCOMPARE(title->grab().toImage().pixelColor(0, 0), background);
        for (QWidget *text : {title, paragraph})
            QVERIFY2(strongest(text) < 60, qPrintable(text->objectName()));
        // The video's box is a block of its own, not the page's colour.
        const QColor box = video->grab().toImage().pixelColor(video->width() / 2, 20);
        // The box has to differ from the page by at least 10 in lightness and still be a light
        // one, above 150.
        QVERIFY(std::abs(box.lightness() - background.lightness()) >= 10);
        QVERIFY(box.lightness() > 150);
    }

    // Uses the viewer alone, with a real picture from a local listener, because the scale is known
    // only once a picture has been loaded.
    void theViewerShowsThePictureFittedAndZoomsToTwice()
    {
        HttpListener server;
        servePicture(server, QSize(400, 200));
        ImageViewScreen viewer(server.root() + QStringLiteral("/u/a.png"));
        viewer.resize(800, 600);
        viewer.show();
        QTRY_VERIFY(viewer.pictureShown());
        auto *view = viewer.findChild<QGraphicsView *>();
        // Fitted: the picture's width fills the page.
        QVERIFY(std::abs(view->transform().m11() * 400 - 800) < 20);
        const double fitted = view->transform().m11();
        for (int i = 0; i < 20; ++i) {
            // Each event is one notch of a wheel, 120 units, sent straight to the viewport. Twenty
            // of them go far past the limit, so the zoom has to stop at 2 and not keep adding up.
            QWheelEvent wheel(QPointF(400, 300), view->viewport()->mapToGlobal(QPointF(400, 300)), {}, QPoint(0, 120),
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view->viewport(), &wheel);
        }
        QCOMPARE(viewer.zoom(), 2.0);
        // The zoom is relative to the fitted scale, so a zoom of 2 means twice that scale and not
        // twice the picture's own pixels.
        QVERIFY(std::abs(view->transform().m11() - 2 * fitted) < 1e-6);
    }

    // Fitted, the picture stands clear of the download and close buttons,
    // whatever its shape and the page's.
    void theViewersButtonsStandClearOfThePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("page");
        QTest::newRow("wide picture, narrow page") << QSize(640, 420) << QSize(1000, 800);
        QTest::newRow("wide picture, wide page") << QSize(640, 420) << QSize(1280, 800);
        QTest::newRow("tall picture") << QSize(300, 600) << QSize(800, 600);
    }
    void theViewersButtonsStandClearOfThePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, page);
        HttpListener server;
        servePicture(server, picture);
        ImageViewScreen viewer(server.root() + QStringLiteral("/u/b.png"));
        viewer.resize(page);
        viewer.show();
        QTRY_VERIFY(viewer.pictureShown());
        auto *view = viewer.findChild<QGraphicsView *>();
        // The picture's outline is taken from the scene to the view and then to the viewer, which
        // is where the buttons' own geometry is measured.
        const QRect shown = view->mapFromScene(view->sceneRect()).boundingRect().translated(
            view->viewport()->mapTo(&viewer, QPoint(0, 0)));
        // A picture shrunk to almost nothing would also stand clear of the buttons, so it has to
        // fill more than a third of the page in one direction.
        QVERIFY(shown.width() > page.width() / 3 || shown.height() > page.height() / 3);
        for (const char *name : {"downloadButton", "closeButton"}) {
            auto *button = viewer.findChild<QToolButton *>(QLatin1String(name));
            QVERIFY(button && button->isVisible());
            QVERIFY2(!shown.intersects(button->geometry()), name);
        }
        // Download comes first, in the reading order.
        const QRect download = viewer.findChild<QToolButton *>(QStringLiteral("downloadButton"))->geometry();
        const QRect close = viewer.findChild<QToolButton *>(QStringLiteral("closeButton"))->geometry();
        QVERIFY2(viewer.isRightToLeft() ? download.left() > close.right() : download.right() < close.left(),
                 qPrintable(QStringLiteral("download at %1, close at %2").arg(download.x()).arg(close.x())));
    }

    // Here the screen stands in a pane, without a stack of the test's own. The pane brings its
    // navigator, puts the screen on top of it and gives the screen the callback by which it asks
    // to be closed.
    void inAPaneTheScreenGetsThePanesPop()
    {
        auto *screen = new ChatScreen(maryam(), {}, sara(), false, shopWidgets(), {}, {});
        // The events are of no interest here and are dropped; this screen does not go through
        // openWindow, so it has no sink yet.
        screen->setEventSink([](ChatScreenEvent) {});
        IsolatedWidget pane(screen);
        QVERIFY(screen->popCallback);
        QCOMPARE(pane.navigator()->top(), static_cast<QWidget *>(screen));
    }

    void articleTapOpensTheArticle()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        auto *stack = PageStack::of(screen);
        // The press goes to the row's handler directly. The click on the painted article is
        // covered by the test of the article's colours.
        screen->pressRow(rowOfId(screen, QStringLiteral("m07")), RowHit::Article);
        auto *article = qobject_cast<WidgetArticle *>(stack->top());
        QVERIFY(article);
        QCOMPARE(article->question().code, QStringLiteral("art0000001"));
        QCOMPARE(article->backButton()->text(), QStringLiteral("بازگشت"));
        QVERIFY(article->backButton()->styleSheet().contains(QStringLiteral("#8e24aa")));
        article->backButton()->click();
        QTRY_COMPARE(stack->top(), static_cast<QWidget *>(screen));
        // An unknown code opens nothing.
        Message unknown(QStringLiteral("u"), QStringLiteral("article"), QStringLiteral("nothing"), {}, kSara, {}, {}, {});
        // A page wrongly opened would make the stack deeper, so comparing the depth is enough and
        // does not depend on what such a page would be.
        const int depth = stack->depth();
        screen->showState(showing(everyKind() << std::make_shared<Message>(unknown)));
        screen->pressRow(rowOfId(screen, QStringLiteral("u")), RowHit::Article);
        QCOMPARE(stack->depth(), depth);
    }

    void helpElementViews_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("object");
        // What a block shows is read in two ways: for a label its plain text, for a video box the
        // name of its glyph. For the remaining objects the column stays empty and is not compared.
        QTest::addColumn<QString>("shown");
        QTest::newRow("title") << true << "title" << "سلام" << "helpTitle" << "سلام";
        QTest::newRow("empty title fa") << true << "title" << "" << "helpTitle" << "عنوان را وارد کنید";
        QTest::newRow("empty title en") << false << "title" << "" << "helpTitle" << "Enter the title";
        QTest::newRow("empty paragraph fa") << true << "paragraph" << "" << "helpParagraph" << "پاراگراف را وارد نمایید";
        QTest::newRow("empty paragraph en") << false << "paragraph" << "" << "helpParagraph" << "Enter the paragraph";
        QTest::newRow("video") << true << "video" << "https://v.example.com/1" << "helpVideoBox" << "play";
        QTest::newRow("aparat") << true << "aparat" << "https://v.example.com/1" << "helpVideoBox" << "play";
        // Without an address the box is still built, but with the error glyph in place of the play
        // one. An empty picture falls back to the same box.
        QTest::newRow("empty video") << true << "video" << "" << "helpVideoBox" << "error";
        QTest::newRow("empty picture") << true << "picture" << "" << "helpVideoBox" << "error";
        QTest::newRow("picture") << true << "picture" << "https://p.example.com/1.png" << "helpPicture" << "";
        // An unknown type gives an empty widget and not null, so an article with such a block can
        // still be laid out.
        QTest::newRow("other type") << true << "table" << "x" << "helpEmpty" << "";
    }
    void helpElementViews()
    {
        QFETCH(bool, persian);
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, object);
        QFETCH(QString, shown);
        // Both languages are made here and passed in, without touching the installed one, so the
        // other tests keep their Persian strings. The cast further down gives the two branches of
        // the choice one common type.
        const AppLocalizationsFa fa;
        const AppLocalizationsEn en;
        std::unique_ptr<QWidget> view(
            toWidget(HelpElement{QStringLiteral("c"), type, data}, persian ? static_cast<const AppLocalizations &>(fa) : en,
                     false));
        QCOMPARE(view->objectName(), object);
        // The label's own text may be markup, as for a paragraph with links, so the words are read
        // from a property that holds them plain.
        if (auto *label = qobject_cast<QLabel *>(view.get()))
            QCOMPARE(label->property("plainText").toString(), shown);
        else if (object == QLatin1String("helpVideoBox"))
            QCOMPARE(view->property("glyph").toString(), shown);
    }

    // An empty title or paragraph shows its hint in the block's own font and
    // colours: drawn, its strokes are as dark (light, in dark mode) as a
    // written block's.
    void hintsTakeTheTextsColours_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("dark");
        for (const char *type : {"title", "paragraph"})
            for (const bool dark : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(type), dark ? "dark" : "light")))
                    << QString::fromLatin1(type) << dark;
    }
    void hintsTakeTheTextsColours()
    {
        QFETCH(QString, type);
        QFETCH(bool, dark);
        const AppLocalizationsFa fa;
        // Draws one block and gives its strongest ink together with the weight of its font, so the
        // hint and a written text go through exactly the same steps.
        const auto drawn = [&](const QString &data) {
            std::unique_ptr<QWidget> view(toWidget(HelpElement{QStringLiteral("c"), type, data}, fa, dark));
            // A block alone does not paint the page behind it. It is given the page's colour here,
            // so that the ink is measured against the ground it is read on.
            view->setAutoFillBackground(true);
            QPalette pal = view->palette();
            pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
            view->setPalette(pal);
            // The height is asked for at the width used, so that wrapped lines are not cut off.
            view->resize(400, view->heightForWidth(400));
            const QImage shot = view->grab().toImage();
            // On a dark ground the ink is the lightest pixel, on a light ground the darkest, and
            // the search starts from the opposite end.
            int extreme = dark ? 0 : 255;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const int l = shot.pixelColor(x, y).lightness();
                    extreme = dark ? std::max(extreme, l) : std::min(extreme, l);
                }
            return std::pair{extreme, view->font().weight()};
        };
        const auto [hintInk, hintWeight] = drawn(QString());
        const auto [textInk, textWeight] = drawn(QStringLiteral("سلام دنیا"));
        // Different letters are smoothed differently, so their strongest pixels may differ a
        // little; 25 allows for that but not for a greyed hint.
        QVERIFY2(std::abs(hintInk - textInk) <= 25, qPrintable(QStringLiteral("%1 against %2").arg(hintInk).arg(textInk)));
        QCOMPARE(hintWeight, textWeight);
    }

    // The file card's column of texts stands after the download icon with
    // both its lines at the column's end, beside the badge: a short name
    // starts where the longer kind and size line does.
    void theFileCardsTextsStandAtTheColumnsEnd()
    {
        // The name is much shorter than "ZIP File" with "12.5 KB" beside it, so lines that were
        // set from the wrong side would start at clearly different places.
        FileWidget::Info info;
        info.name = QStringLiteral("a.zip");
        info.kindText = QStringLiteral("ZIP File");
        info.sizeText = QStringLiteral("12.5 KB");
        QImage card(300, 60, QImage::Format_ARGB32);
        card.fill(Qt::white);
        {
            // The painter has a block of its own, so it has finished with the image before the
            // pixels are read.
            QPainter p(&card);
            FileWidget::paintCard(p, card.rect(), info, 400, false);
        }
        // Goes column by column from the left and returns the first one with a dark pixel between
        // the two heights. It starts at 44, past the download icon, and stops 30 short of the
        // right edge; -1 means that nothing was drawn there.
        const auto leftmostInk = [&](int top, int bottom) {
            for (int x = 44; x < card.width() - 30; ++x)
                for (int y = top; y < bottom; ++y)
                    if (card.pixelColor(x, y).lightness() < 160)
                        return x;
            return -1;
        };
        const int nameTop = 6;
        // The name's band is as high as its bold font, starting at 6; the second line is looked
        // for from 2 to 20 pixels below it.
        const int nameBottom = 6 + QFontMetrics(theme::font(theme::kBubbleTextSize, 700)).height();
        const int name = leftmostInk(nameTop, nameBottom);
        const int line = leftmostInk(nameBottom + 2, nameBottom + 20);
        QVERIFY(name > 0 && line > 0);
        // The first letters of the two lines leave different space at their left, so 3 pixels are
        // allowed.
        QVERIFY2(std::abs(name - line) <= 3, qPrintable(QStringLiteral("name from %1, line from %2").arg(name).arg(line)));
    }

    void paragraphLinksAreShortAndOpenSafely()
    {
        std::unique_ptr<QWidget> view(toWidget(
            HelpElement{QStringLiteral("c"), QStringLiteral("paragraph"), QStringLiteral("see www.example.com/a.")},
            AppLocalizations::of(), false));
        auto *label = qobject_cast<QLabel *>(view.get());
        QVERIFY(label->text().contains(QStringLiteral("href=\"http://www.example.com/a\"")));
        QVERIFY(label->text().contains(QStringLiteral(">example.com/a<")));
        // The label's signal is sent by hand in place of a click. Of the two addresses one reaches
        // the launcher, the web one.
        Q_EMIT label->linkActivated(QStringLiteral("http://www.example.com/a"));
        Q_EMIT label->linkActivated(QStringLiteral("file:///etc/passwd"));
        QCOMPARE(m_launcher->opened.size(), 1);
    }

    // An article without elements still has its frame, so the operator can go back from it. The
    // full article beside it shows that each element gets one view.
    void anEmptyArticleShowsBackAndDivider()
    {
        HelpQustion q;
        q.code = QStringLiteral("e");
        WidgetArticle article(q, MWidget{});
        QVERIFY(article.backButton());
        QVERIFY(article.findChild<QFrame *>(QStringLiteral("articleDivider")));
        QVERIFY(article.elementViews().isEmpty());
        WidgetArticle full(returnsArticle(), MWidget{});
        QCOMPARE(full.elementViews().size(), returnsArticle().elements.size());
    }

    // The states other than a conversation: closing, with and without the mark for no charge, at
    // both widths, and then a conversation that belongs to another visitor.
    void states()
    {
        int noCharge = 0;
        int pops = 0;
        for (const int width : {1280, 1000}) {
            ChatScreen *screen = nullptr;
            // The counters are shared by both widths through the callbacks, so they start over for
            // each window.
            noCharge = 0;
            pops = 0;
            auto window = openWindow(width, &screen, everyKind(), [&](const QString &action, const QString &arg) {
                if (action == QLatin1String("noCharge") && arg == QLatin1String("noCharge"))
                    ++noCharge;
            });
            screen->popCallback = [&] { ++pops; };
            screen->showState(ChatScreenClose{true});
            QVERIFY(screen->showingSpinner());
            QCOMPARE(noCharge, 1);
            // The page is not closed within showState itself but a little later, so the event loop
            // gets time to run before the count is read.
            QTest::qWait(20);
            // The wide window is closed through the callback; the narrow one is not.
            QCOMPARE(pops, width >= 1200 ? 1 : 0);
            screen->showState(ChatScreenClose{false});
            QTest::qWait(20);
            // Closing without the mark must not tell the outside again, so the count stays at 1.
            QCOMPARE(noCharge, 1);
        }

        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        QVERIFY(lastEvent<ChatScreenLoad>(m_events));  // the first build loads
        // Cleared so that the load found below is a new one and not the one from the first build.
        m_events.clear();
        VisitorPtr other = maryam();
        other->au = QStringLiteral("visitb0002");
        screen->showState(showing(everyKind(), other));
        QVERIFY(screen->showingSpinner());
        // A state for another visitor is not shown. The screen goes back to its spinner and asks
        // for its own visitor again, so late news for one conversation cannot appear in another.
        QCOMPARE(lastEvent<ChatScreenLoad>(m_events)->visitor->au, kMaryam);
    }

    // A refused action is told to the operator in a message and changes nothing else: no spinner,
    // and as many rows as before.
    void aRefusalIsToldAndTheConversationStays()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        QSignalSpy told(screen, &ChatScreen::refusalShown);
        const int rows = screen->listModel()->rowCount();
        screen->showState(ChatScreenActionRefused{ChatScreenActionRefused::Action::Block, false});
        QCOMPARE(told.count(), 1);
        QVERIFY(!told.first().at(0).toString().isEmpty());
        QVERIFY(!screen->showingSpinner());
        QCOMPARE(screen->listModel()->rowCount(), rows);
    }

    void typingRow()
    {
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, everyKind());
        QVERIFY(!screen->typingText()->isVisible());
        // What the visitor is typing comes with the visitor's record and not as a message, so the
        // conversation itself is the same in both states.
        VisitorPtr typing = maryam();
        typing->isTyping = true;
        typing->isTypingVal = QStringLiteral("order 1405-22");
        screen->showState(showing(everyKind(), typing));
        QVERIFY(screen->typingText()->isVisible());
        QCOMPARE(screen->typingText()->text(), QStringLiteral("order 1405-22"));
        // The direction follows the text: it starts with Latin letters, so it runs from left to
        // right although the application runs the other way.
        QCOMPARE(screen->typingText()->layoutDirection(), Qt::LeftToRight);
    }

    void departmentSwitchChangesTheRows()
    {
        ChatScreen *screen = nullptr;
        QList<MessagePtr> box = everyKind();
        box << message(QStringLiteral("s1"), QStringLiteral("TEXT"), QStringLiteral("support"), kMaryam,
                       QStringLiteral("2026-12-15 10:20:00"), QStringLiteral("support"));
        auto window = openWindow(1280, &screen, box);
        QCOMPARE(rowOfId(screen, QStringLiteral("s1")), -1);
        ChatScreenShowMessages s = showing(box);
        // The same messages are shown again with another department open, so the list has to
        // change by its filter alone.
        s.team->code = QStringLiteral("support");
        screen->showState(s);
        // The rows of the new department are there at once, while those of the old one are still
        // fading out; for that time the list holds both.
        QVERIFY(rowOfId(screen, QStringLiteral("s1")) >= 0);
        QVERIFY(screen->listModel()->leaving(rowOfId(screen, QStringLiteral("m02"))));
        QTRY_COMPARE_WITH_TIMEOUT(rowOfId(screen, QStringLiteral("m02")), -1, 3000);
        QVERIFY(rowOfId(screen, QStringLiteral("m01")) >= 0);  // "all" stays
    }

    // Uses far more rows than fit on the screen, one a minute from 08:00 on: number 125 falls at
    // 10:05 and the last, 299, at 12:59.
    void listOpensAtTheBottomAndScrolls()
    {
        QList<MessagePtr> box;
        for (int i = 0; i < 300; ++i)
            box << message(QStringLiteral("n%1").arg(i), QStringLiteral("TEXT"), QStringLiteral("پیام %1").arg(i),
                           i % 2 ? kSara : kMaryam,
                           QStringLiteral("2026-12-15 %1:%2:00").arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0')));
        ChatScreen *screen = nullptr;
        auto window = openWindow(1280, &screen, box);
        MessageListView *list = screen->listView();
        QVERIFY(list->atBottom());
        // Row 0 is the newest and stands at the bottom; the row numbers grow upwards.
        QVERIFY(list->visibleRows().contains(0));
        // QRect's bottom is the last pixel inside the rectangle, one less than top plus height,
        // hence the "- 1" in the comparison below.
        const QRect newest = list->rowRect(0);
        // Whole, with a margin under it; the oldest row likewise under the top edge.
        QCOMPARE(newest.bottom(), list->viewport()->height() - 1 - theme::kChatListEndMargin);
        // The number of steps is limited, so a list that does not reach its top fails the next
        // check and does not hang the run.
        for (int i = 0; i < 1000 && !list->atTop(); ++i)
            list->scrollBy(200);
        QVERIFY(list->atTop());
        QVERIFY(list->visibleRows().contains(screen->listModel()->rowCount() - 1));
        QCOMPARE(list->rowRect(screen->listModel()->rowCount() - 1).top(), theme::kChatListEndMargin);
        // A new message while reading older ones does not move what is on screen.
        const QList<int> before = list->visibleRows();
        // The uppermost row on screen is remembered by its key, because the new message becomes
        // row 0 and moves the numbers of all the older rows up by one.
        const QString topKey = screen->listModel()->key(before.last());
        const int topY = list->rowRect(before.last()).top();
        // 20:00 is later than all the others, so the row goes in at the bottom, below what the
        // reader is looking at.
        box << message(QStringLiteral("late"), QStringLiteral("TEXT"), QStringLiteral("late"), kMaryam,
                       QStringLiteral("2026-12-15 20:00:00"));
        screen->showState(showing(box));
        const int row = screen->listModel()->rowOf(topKey);
        // Compared right after the state is shown: the list has to make up for the new row at
        // once, or the text would jump under the reader's eyes.
        QCOMPARE(list->rowRect(row).top(), topY);
    }
};

// Builds the main function with a QApplication, which the widgets need. The include after it is
// required because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestChatScreen)
#include "tst_chat_screen.moc"
