#include "messaging_fixture.h"
#include "drawn_ink.h"
#include "ui/utils/widgets/theme.h"

#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/theme.h"
#include "outbox_ends.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/widget_quick_reply/quick_reply_bloc.h"
#include "ui/widget_quick_reply/quick_reply_list.h"
#include "ui/widget_quick_reply/quick_reply_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

using Page = QuickReplyScreen::Page;

struct Replies {
    StackWindow window;
    QuickReplyScreen *screen = nullptr;

    explicit Replies(const MWidget &widget)
    {
        screen = new QuickReplyScreen(widget, false);
        window.stack()->show(screen);
    }
    int page() const { return screen->pages()->currentIndex(); }
    // Runs the event loop until the page index matches, for at most 5 seconds, and is true at once
    // if it already does. It tells nothing about an answer when the wanted page is already
    // showing; there a case has to wait on the texts instead.
    bool waitPage(int wanted) const
    {
        return QTest::qWaitFor([&] { return page() == wanted; }, 5000);
    }
    QStringList titles() const
    {
        QStringList out;
        for (int i = 0; i < screen->listModel()->rowCount(); ++i)
            out << screen->listModel()->reply(i)->title;
        return out;
    }
    // visualRect gives viewport coordinates, and the viewport is the child that receives a list
    // view's mouse events, so the click goes there. The row has to exist and be in view, which is
    // why callers wait for the List page first.
    void tapRow(int row) const
    {
        QListView *list = screen->list();
        const QRect rect = list->visualRect(screen->listModel()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The empty page and the list page each have their own add button under its own object name.
    // The search covers only the current page, so wait for Empty or List before the call.
    void tapAdd() const
    {
        auto *add = screen->pages()->currentWidget()->findChild<QPushButton *>(
            page() == Page::Empty ? "emptyAdd" : "listAdd");
        QTest::mouseClick(add, Qt::LeftButton);
    }
    void fill(const QString &title, const QString &content) const
    {
        screen->titleInput()->editor()->setText(title);
        screen->contentField()->setPlainText(content);
    }
    QString formTitle() const { return screen->titleInput()->text(); }
    QString formContent() const { return screen->contentField()->toPlainText(); }
    void ok() const { QTest::mouseClick(screen->okButton(), Qt::LeftButton); }
};

// The widget's quick-reply box as the chat composer reads it.
QStringList boxTitles(const QString &au)
{
    QStringList out;
    for (const QuickReplyPtr &r : WidgetRepository::instance().internalGetQuickReplies(au))
        out << r->title;
    return out;
}

// The proof that a change did or did not reach the server. The state is a const JSON value, whose
// operator[] can't add a missing key, so the widget needs an entry there, be it an empty one.
QStringList serverTitles(MessagingFixture &f, const QString &au)
{
    QStringList out;
    const nlohmann::json state = f.standIn().state();
    for (const auto &r : state["quick-replies"][au.toStdString()])
        out << QString::fromStdString(r["title"].get<std::string>());
    return out;
}

const QStringList kSample{QStringLiteral("خوش‌آمد"), QStringLiteral("زمان ارسال"), QStringLiteral("Opening hours")};
const QString kConnection =
    QStringLiteral("ارتباط با سرور برقرار نشد. لطفا اتصال خود را بررسی کنید و دوباره تلاش کنید.");

}  // namespace

// Qt Test runs initTestCase() once and init() before each case and each data row, wherever they
// stand among the slots. The other slots run in order of declaration, yet none needs what an
// earlier one left.
class TestQuickReply : public QObject {
    Q_OBJECT
    MessagingFixture m_fixture;
    // The shop starts with the three sample replies and the blog with none, so a case picks its
    // first page, List or Empty, by the widget it opens.
    MWidget m_shop;
    MWidget m_blog;

private slots:
    // Back while an added reply is out: the change is the session's, so the
    // window waits for it and the service holds it; a refusal is told once
    // the screen is gone.
    void aChangeOutlivesItsScreen_data()
    {
        // The answer is the fault set once the screen is left: an empty one lifts the hold and the
        // add goes through, "refuse" turns it down.
        QTest::addColumn<QString>("answer");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("refuse");
    }
    void aChangeOutlivesItsScreen()
    {
        QFETCH(QString, answer);
        const QString path = QStringLiteral("quick-reply/add.php");
        Replies r(m_blog);
        QVERIFY(r.waitPage(Page::Empty));
        r.tapAdd();
        QVERIFY(r.waitPage(Page::Form));
        // The hold goes in before OK, so that the add is still unanswered when the screen is left.
        m_fixture.standIn().fault(path, QStringLiteral("hold"));
        r.fill(QStringLiteral("سلام"), QStringLiteral("سلام، در خدمتم"));
        r.ok();
        QTRY_COMPARE(m_fixture.requestsTo(path).size(), 1u);
        QVERIFY(backWhileOut(r.screen));
        m_fixture.standIn().fault(path, answer);
        // An empty string from endedAs means the change ended as asked for, with the first
        // argument true on the refused row. From here on the case leaves r alone, as its screen
        // may be gone.
        QCOMPARE(endedAs(!answer.isEmpty(), {QString::fromUtf8("پاسخ های سریع"), QStringLiteral("the quick replies")}),
                 QString());
        QCOMPARE(serverTitles(m_fixture, kBlogWidget).size(), answer.isEmpty() ? 1 : 0);
    }

    // The widgets are fetched once, since the cases change only replies. If an au is empty the
    // check fails, and Qt Test then skips all the cases.
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        tellLateUploadFailures();
        m_shop = m_fixture.widget(kShopWidget);
        m_blog = m_fixture.widget(kBlogWidget);
        QVERIFY(!m_shop.au.isEmpty() && !m_blog.au.isEmpty());
    }
    // The repository is shared by the whole process, so a box filled by one case would still be
    // there for the next and could pass for a fresh load. The request counts need the reset as
    // well.
    void init()
    {
        m_fixture.reset();
        for (const QString &au : {kShopWidget, kBlogWidget})
            WidgetRepository::instance().saveQuickReply(au, {});
    }

    void theListLoadsIntoTheBox()
    {
        Replies r(m_shop);
        QCOMPARE(r.page(), int(Page::Waiting));
        QVERIFY(r.waitPage(Page::List));
        QCOMPARE(r.titles(), kSample);
        QCOMPARE(boxTitles(kShopWidget), kSample);
        QCOMPARE(r.screen->findChild<QLabel *>("navTrailing")->text(), m_shop.name);
        const auto sent = m_fixture.payloads(QStringLiteral("quick-reply/get.php"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(MessagingFixture::keysOf(sent[0]), (QStringList{"browser", "au"}));
        QCOMPARE(str(sent[0]["au"]), kShopWidget);
    }

    void aWidgetWithoutRepliesShowsTheEmptyState()
    {
        Replies r(m_blog);
        QVERIFY(r.waitPage(Page::Empty));
        QCOMPARE(r.screen->findChild<QLabel *>("emptyText")->text(),
                 QStringLiteral("لیست خالی است. جهت افزودن آیتم جدید روی دکمه افزودن کلیک کنید"));
        // Cancelling a new one goes back to it.
        r.tapAdd();
        QVERIFY(r.waitPage(Page::Form));
        QVERIFY(!r.screen->binButton()->isEnabled());
        QTest::mouseClick(r.screen->closeButton(), Qt::LeftButton);
        QVERIFY(r.waitPage(Page::Empty));
    }

    // Added, edited and deleted: each time the list and the box are the server's.
    void addEditAndDelete()
    {
        // One reply goes through its whole life here, and the steps build on each other: the id
        // the server gave at the add is the one the update and the deletion have to send.
        Replies r(m_blog);
        QVERIFY(r.waitPage(Page::Empty));
        r.tapAdd();
        QVERIFY(r.waitPage(Page::Form));
        QCOMPARE(r.formTitle(), QString());
        r.fill(QStringLiteral("سلام"), QStringLiteral("سلام، چطور می‌توانم کمک کنم؟"));
        r.ok();
        QVERIFY(r.waitPage(Page::List));
        QCOMPARE(r.titles(), QStringList{QStringLiteral("سلام")});
        QCOMPARE(boxTitles(kBlogWidget), QStringList{QStringLiteral("سلام")});
        const auto added = m_fixture.payloads(QStringLiteral("quick-reply/add.php"));
        QCOMPARE(added.size(), 1);
        QCOMPARE(MessagingFixture::keysOf(added[0]), (QStringList{"browser", "au", "title", "content"}));
        QCOMPARE(str(added[0]["au"]), kBlogWidget);
        QCOMPARE(str(added[0]["content"]), QStringLiteral("سلام، چطور می‌توانم کمک کنم؟"));
        const QString id = r.screen->listModel()->reply(0)->id;
        QVERIFY(!id.isEmpty());

        r.tapRow(0);
        QVERIFY(r.waitPage(Page::Form));
        QCOMPARE(r.formTitle(), QStringLiteral("سلام"));
        QCOMPARE(r.formContent(), QStringLiteral("سلام، چطور می‌توانم کمک کنم؟"));
        r.fill(QStringLiteral("درود"), QStringLiteral("درود بر شما"));
        r.ok();
        // Waits on the title and not on the page, so the old list can't be taken for the new one.
        QTRY_COMPARE(r.titles(), QStringList{QStringLiteral("درود")});
        QCOMPARE(r.page(), int(Page::List));
        const auto updated = m_fixture.payloads(QStringLiteral("quick-reply/update.php"));
        QCOMPARE(updated.size(), 1);
        QCOMPARE(MessagingFixture::keysOf(updated[0]), (QStringList{"browser", "au", "id", "title", "content"}));
        QCOMPARE(str(updated[0]["id"]), id);
        QCOMPARE(boxTitles(kBlogWidget), QStringList{QStringLiteral("درود")});

        // The last one deleted: the empty state, and an empty box.
        r.tapRow(0);
        QVERIFY(r.waitPage(Page::Form));
        QVERIFY(r.screen->binButton()->isEnabled());
        QTest::mouseClick(r.screen->binButton(), Qt::LeftButton);
        QVERIFY(r.waitPage(Page::Empty));
        const auto deleted = m_fixture.payloads(QStringLiteral("quick-reply/delete.php"));
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(MessagingFixture::keysOf(deleted[0]), (QStringList{"browser", "au", "id"}));
        QCOMPARE(str(deleted[0]["id"]), id);
        QCOMPARE(boxTitles(kBlogWidget), QStringList());
    }

    // A reply's form has its close, OK and bin side by side in the middle,
    // as every form's editor row.
    void theFormsButtonsStandTogether()
    {
        Replies r(m_shop);
        QVERIFY(QTest::qWaitForWindowExposed(r.screen->window()));
        QVERIFY(r.waitPage(Page::List));
        r.tapRow(0);
        QVERIFY(r.waitPage(Page::Form));
        QTRY_VERIFY(r.screen->binButton()->isVisible());
        // closeOkBinRowDiffers returns the difference in words, or an empty string when the row is
        // as wanted, so its result can serve as the failure message.
        const QString differs = closeOkBinRowDiffers(r.screen->closeButton(), r.screen->okButton(), r.screen->binButton(),
                                                     theme::kSettingsSpacing);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Each form starts from its own reply, whatever the last one held.
    void eachFormStartsFromItsReply()
    {
        Replies r(m_shop);
        QVERIFY(r.waitPage(Page::List));
        r.tapRow(0);
        QVERIFY(r.waitPage(Page::Form));
        r.fill(QStringLiteral("رها شده"), QStringLiteral("متن رها شده"));
        QTest::mouseClick(r.screen->closeButton(), Qt::LeftButton);
        QVERIFY(r.waitPage(Page::List));
        r.tapRow(2);
        QVERIFY(r.waitPage(Page::Form));
        QCOMPARE(r.formTitle(), QStringLiteral("Opening hours"));
        QCOMPARE(r.formContent(), QStringLiteral("We answer Saturday to Wednesday, 9:00–17:00."));
        // The event goes straight to the bloc while the form of row 2 is open. The page is Form
        // before and after, so waitPage would tell nothing and the case waits for the title to
        // empty.
        r.screen->bloc()->add(QuickReplyAdd{});
        QTRY_COMPARE(r.formTitle(), QString());
        QCOMPARE(r.formContent(), QString());
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("quick-reply/update.php")).size(), 0u);
    }

    void okWithAnEmptyFieldDoesNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::newRow("no title") << "" << "متن";
        QTest::newRow("no text") << "عنوان" << "";
    }
    void okWithAnEmptyFieldDoesNothing()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        Replies r(m_shop);
        QVERIFY(r.waitPage(Page::List));
        r.tapAdd();
        QVERIFY(r.waitPage(Page::Form));
        r.fill(title, content);
        r.ok();
        // That nothing happens can't be waited for, so a wrongly sent request gets 200 ms to
        // arrive before the count.
        QTest::qWait(200);
        QCOMPARE(r.page(), int(Page::Form));
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("quick-reply/add.php")).size(), 0u);
        QVERIFY(!AlertDialog::current());
    }

    // Two replies of one title: the one tapped is the one updated.
    void editingOneOfTwoNamesakesSendsItsOwnId()
    {
        // The patch has to be in place before the screen is made, as the load starts with it. Only
        // the id and the content tell the two replies apart.
        nlohmann::ordered_json replies = {{"wishop0001",
                                           {{{"id", "qrsame0001"}, {"title", "پاسخ"}, {"content", "اول"}},
                                            {{"id", "qrsame0002"}, {"title", "پاسخ"}, {"content", "دوم"}}}}};
        m_fixture.standIn().patchState({{"quick-replies", replies}});
        Replies r(m_shop);
        QVERIFY(r.waitPage(Page::List));
        QCOMPARE(r.titles(), (QStringList{"پاسخ", "پاسخ"}));
        r.tapRow(1);
        QVERIFY(r.waitPage(Page::Form));
        QCOMPARE(r.formContent(), QStringLiteral("دوم"));
        r.fill(QStringLiteral("پاسخ دوم"), QStringLiteral("دوم"));
        r.ok();
        QVERIFY(r.waitPage(Page::List));
        // Row 1 is the second namesake. A lookup by title would find the first one and send
        // qrsame0001.
        QCOMPARE(str(m_fixture.payloads(QStringLiteral("quick-reply/update.php")).front()["id"]),
                 QStringLiteral("qrsame0002"));
        QCOMPARE(r.titles(), (QStringList{"پاسخ", "پاسخ دوم"}));
    }

    // A change the server does not take: told, the form keeps its texts, the
    // list and the box keep what the server last answered.
    void aFailedChangeIsToldAndKeepsTheForm_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        const QString what = QStringLiteral("تغییر پاسخ آماده");
        // The second member tells whether the server answered: true for a refusal, false for a
        // dropped connection. InputKept::Here fits both, because the form stays open with its
        // texts.
        const QString refused = refusalText(Refusal{what, true, InputKept::Here, {}});
        const QString lost = refusalText(Refusal{what, false, InputKept::Here, {}});
        QTest::newRow("add refused") << "add" << "refuse" << refused;
        QTest::newRow("add, connection lost") << "add" << "drop" << lost;
        QTest::newRow("update refused") << "update" << "refuse" << refused;
        QTest::newRow("update, connection lost") << "update" << "drop" << lost;
        QTest::newRow("delete refused") << "delete" << "refuse" << refused;
        QTest::newRow("delete, connection lost") << "delete" << "drop" << lost;
    }
    void aFailedChangeIsToldAndKeepsTheForm()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        Replies r(m_shop);
        QVERIFY(r.waitPage(Page::List));
        m_fixture.standIn().fault(QStringLiteral("quick-reply/%1.php").arg(operation), fault);
        if (operation == QLatin1String("add"))
            r.tapAdd();
        else
            r.tapRow(1);
        QVERIFY(r.waitPage(Page::Form));
        if (operation == QLatin1String("delete")) {
            QTest::mouseClick(r.screen->binButton(), Qt::LeftButton);
        } else {
            r.fill(QStringLiteral("نرفته"), QStringLiteral("متنی که نرسید"));
            r.ok();
        }
        QVERIFY(closeAlert(QStringLiteral("خطا"), text));
        QCOMPARE(r.page(), int(Page::Form));
        if (operation != QLatin1String("delete")) {
            QCOMPARE(r.formTitle(), QStringLiteral("نرفته"));
            QCOMPARE(r.formContent(), QStringLiteral("متنی که نرسید"));
        }
        QCOMPARE(boxTitles(kShopWidget), kSample);
        QCOMPARE(serverTitles(m_fixture, kShopWidget), kSample);
        // Cancelled, the list shows the stored texts, not the refused ones.
        QTest::mouseClick(r.screen->closeButton(), Qt::LeftButton);
        QVERIFY(r.waitPage(Page::List));
        QCOMPARE(r.titles(), kSample);
        // The titles alone would not show a refused content that had been written into the stored
        // reply, so the text of row 1, the one tapped, is compared too.
        QCOMPARE(r.screen->listModel()->reply(1)->content, QStringLiteral("سفارش‌ها ظرف ۲ روز کاری ارسال می‌شوند."));
    }

    // A second press while the change is out sends nothing: one reply added,
    // one update, one deletion, and no alert for a change that succeeded.
    void aSecondPressSendsNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("titles");
        // The expected lists follow from where the change lands: an added reply goes to the end,
        // an update keeps row 1 in its place, and deleting row 1 leaves rows 0 and 2.
        QTest::newRow("add") << "add" << (kSample + QStringList{QStringLiteral("تازه")});
        QTest::newRow("update") << "update"
                                << QStringList{kSample[0], QStringLiteral("تازه"), kSample[2]};
        QTest::newRow("delete") << "delete" << QStringList{kSample[0], kSample[2]};
    }
    void aSecondPressSendsNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, titles);
        Replies r(m_shop);
        QVERIFY(r.waitPage(Page::List));
        if (operation == QLatin1String("add"))
            r.tapAdd();
        else
            r.tapRow(1);
        QVERIFY(r.waitPage(Page::Form));
        QWidget *button = r.screen->okButton();
        if (operation == QLatin1String("delete"))
            button = r.screen->binButton();
        else
            r.fill(QStringLiteral("تازه"), QStringLiteral("متن تازه"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The button has to be off as soon as the first click returns, with no wait in between. A
        // disabled button ignores the mouse, so the second click then has no effect.
        QVERIFY(!button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(r.waitPage(Page::List));
        QCOMPARE(r.titles(), titles);
        QCOMPARE(serverTitles(m_fixture, kShopWidget), titles);
        // The count is what catches a repeated update, which would leave the same titles as a
        // single one.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("quick-reply/%1.php").arg(operation)).size(), 1u);
        QVERIFY(!AlertDialog::current());
    }

    void aFailedLoadIsToldAndCanBeRetried_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << "refuse" << QStringLiteral("لیست پاسخ های آماده دریافت نشد.");
        QTest::newRow("connection lost") << "drop" << kConnection;
    }
    void aFailedLoadIsToldAndCanBeRetried()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        m_fixture.standIn().fault(QStringLiteral("quick-reply/get.php"), fault);
        Replies r(m_shop);
        QVERIFY(r.waitPage(Page::LoadFailure));
        QCOMPARE(r.screen->findChild<QLabel *>("readFailureText")->text(), text);
        // init() left the box empty, and a failed load must put nothing in it.
        QCOMPARE(boxTitles(kShopWidget), QStringList());
        m_fixture.standIn().fault(QStringLiteral("quick-reply/get.php"), QString());
        QTest::mouseClick(r.screen->findChild<QPushButton *>("readFailureRetry"), Qt::LeftButton);
        QVERIFY(r.waitPage(Page::List));
        QCOMPARE(r.titles(), kSample);
    }

    // A long text in two lines, the second cut; a short one as it is.
    void theListShowsTwoLinesOfText()
    {
        // elidedLines is called directly, without a screen, for a width of 200 pixels and at most
        // two lines. Six repeats of the sentence are too long for that, so the last line must end
        // in an ellipsis (U+2026).
        const QFont font = theme::font(theme::kBodySize);
        const QString longText = QString(QStringLiteral("کتاب های تازه هر هفته به فروشگاه می رسند. ")).repeated(6);
        const QStringList lines = elidedLines(longText, font, 200, 2);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].endsWith(QChar(0x2026)));
        for (const QString &line : lines)
            QVERIFY(QFontMetrics(font).horizontalAdvance(line) <= 200);
        QCOMPARE(elidedLines(QStringLiteral("کوتاه"), font, 200, 2), QStringList{QStringLiteral("کوتاه")});
        // A line break in the text becomes a space: the two words come back as one line, because
        // together they fit in 200 pixels.
        QCOMPARE(elidedLines(QStringLiteral("یک\nدو"), font, 200, 2), QStringList{QStringLiteral("یک دو")});
    }
};

QTEST_MAIN(TestQuickReply)
#include "tst_quick_reply.moc"
