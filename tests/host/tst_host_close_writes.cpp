// Closing the window while a write the operator made on a screen is out:
// whatever the kind, the window stays until the service has answered it,
// then goes by itself, and the service holds the change.

#include "close_while_held.h"
#include "automation/automation_fixture.h"
#include "uploads/upload_taps.h"
#include "uploads/widget_edits.h"

#include "data/box/box_store.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/widget_hooks/hooks_list_screen.h"
#include "ui/widget_quick_reply/quick_reply_screen.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>

using namespace automationtest;
using namespace lumeno::host;
using namespace uploadtest;

namespace {

// Blocks until the repository's lookup has finished. A lookup that gives no widget is not reported
// here: the caller gets a default MWidget and goes on with it.
MWidget loadedWidget(const QString &au)
{
    return waitForResult(WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), au))
        .value_or(MWidget{});
}

// One kind of write, made on its screen.
struct Write {
    // Used three times in a case: to hold the request at the service, to count its arrival and to
    // check the close. It has to be the path the change really calls, or the wait for one request
    // runs out.
    QString path;  // the request's operation path
    // Runs before the page opens. The default does nothing, for kinds that need no data of their
    // own at the service.
    std::function<void(AutomationFixture &)> store = [](AutomationFixture &) {};
    // Its callbacks run in this order: open builds the page, loaded is polled, change makes the
    // write and says whether it could, holds looks for the result at the service.
    WidgetEdit edit;
};

Write editorOk()
{
    return Write{kWidgetSave, [](AutomationFixture &) {}, editorRenamed()};
}

Write hookDeleted()
{
    Write w;
    w.path = QStringLiteral("php/hooks/upload.php");
    // Two hooks, so that what is left after the delete also tells which one went: h2 alone means
    // the first row's h1 was removed.
    w.store = [](AutomationFixture &f) {
        f.store("hooks", kBlog,
                R"([{"t":"h1","m":"one","o":"false","c":[]},{"t":"h2","m":"two","o":"false","c":[]}])");
    };
    w.edit.open = [] {
        MWidget widget;
        widget.au = kBlog;
        return new HooksListScreen(widget, false);
    };
    w.edit.loaded = [](QWidget *page) { return static_cast<HooksListScreen *>(page)->rows().size() == 2; };
    w.edit.change = [](QWidget *page) {
        // The menu entry is found by its Persian label, the word for "delete".
        return menuEntry(static_cast<HooksListScreen *>(page)->rows().value(0), QString::fromUtf8("حذف"));
    };
    w.edit.holds = [](AutomationFixture &f) {
        const nlohmann::json hooks = f.storedList("hooks", kBlog);
        // The order counts: the array and its size are checked before element 0 is read.
        return hooks.is_array() && hooks.size() == 1 && text(hooks[0]["t"]) == QLatin1String("h2");
    };
    return w;
}

Write quickReplyAdded()
{
    Write w;
    w.path = QStringLiteral("quick-reply/add.php");
    w.edit.open = [] { return new QuickReplyScreen(loadedWidget(kBlog), false); };
    // The callbacks below copy this lambda, since they are called after this function has
    // returned.
    const auto screen = [](QWidget *page) { return static_cast<QuickReplyScreen *>(page); };
    // The empty page is the settled state here because init() saves an empty list of replies for
    // this widget.
    w.edit.loaded = [screen](QWidget *page) {
        return screen(page)->pages()->currentIndex() == QuickReplyScreen::Page::Empty;
    };
    w.edit.change = [screen](QWidget *page) {
        QuickReplyScreen *s = screen(page);
        QTest::mouseClick(s->pages()->currentWidget()->findChild<QPushButton *>("emptyAdd"), Qt::LeftButton);
        // The form must be up before the keys are typed. A false from here fails the case at its
        // check of change().
        if (!QTest::qWaitFor([&] { return s->pages()->currentIndex() == QuickReplyScreen::Page::Form; }, 5000))
            return false;
        QTest::keyClicks(s->titleInput()->editor(), QStringLiteral("Hello"));
        QTest::keyClicks(s->contentField(), QStringLiteral("How can I help?"));
        // Returns straight after the click, without waiting for an answer, since the answer is
        // being held.
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
        return true;
    };
    w.edit.holds = [](AutomationFixture &f) {
        const nlohmann::json state = f.standIn().state();
        // The defaults turn a missing key into an empty array, so a reply that was never saved
        // reads as "not held" and does not throw.
        const auto replies = state.value("quick-replies", nlohmann::json::object()).value(kBlog.toStdString(),
                                                                                            nlohmann::json::array());
        return replies.size() == 1 && text(replies[0]["title"]) == QLatin1String("Hello");
    };
    return w;
}

}  // namespace

class TestHostCloseWrites : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;
    // A member, so the folder outlives every case and is removed with the test object.
    QTemporaryDir m_boxes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_boxes.isValid());
        initBoxStore(m_boxes.path());
        QVERIFY(m_fixture.start());
        tellLateUploadFailures();
    }
    void init()
    {
        m_fixture.fresh();
        // The editor's save and the replies go under the signed-in operator.
        preferences().setString(modeKey(QStringLiteral("myAu")), kSara);
        WidgetRepository::instance().saveQuickReply(kBlog, {});
    }
    void cleanup() { QVERIFY(endCase(m_fixture)); }

    // The window's close with the write held at the service: it stays, and
    // once the answer comes it goes by itself with the change saved.
    void theWindowWaitsForTheWrite_data()
    {
        // The column holds the function and not its Write, so each Write is built in the test
        // body, after init() has reset the fixture.
        QTest::addColumn<std::function<Write()>>("make");
        QTest::newRow("widget editor's OK") << std::function(editorOk);
        QTest::newRow("a widget document") << std::function(hookDeleted);
        QTest::newRow("a quick reply added") << std::function(quickReplyAdded);
    }
    void theWindowWaitsForTheWrite()
    {
        QFETCH(std::function<Write()>, make);
        const Write w = make();
        w.store(m_fixture);
        auto *stack = new PageStack;
        stack->replaceAll(new QWidget);
        std::unique_ptr<HostWindow> window = hostclose::windowShowing(stack);
        QVERIFY(window);
        // Becomes null if the page is deleted, which the wait below checks before it calls
        // loaded().
        QPointer<QWidget> page = w.edit.open();
        stack->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page && w.edit.loaded(page); }, 10000));

        // Set once the page has loaded and before the change, so that the operator's write is the
        // request that meets the hold.
        m_fixture.standIn().fault(w.path, QStringLiteral("hold"));
        QVERIFY(w.edit.change(page));
        // The close means something only with the write already at the service. A second request
        // to the same path would fail the case too.
        QVERIFY(QTest::qWaitFor([&] { return requestsTo(m_fixture, w.path) == 1; }, 10000));
        AutomationFixture &fixture = m_fixture;
        // The answer is empty when all went as it should, else it says what went wrong.
        const QString wrong =
            hostclose::closeWaitsForTheWrite(*window, m_fixture.standIn(), w.path, [&] { return w.edit.holds(fixture); });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

QTEST_MAIN(TestHostCloseWrites)
#include "tst_host_close_writes.moc"
