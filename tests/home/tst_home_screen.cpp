/*
 * Drives the home screen inside a real top-level window while a fake controller supplies the
 * states and records the events sent back. A test usually builds the window at a chosen width,
 * pushes a state through the fake, then checks which view, page or alert appears and which events
 * were logged. The width matters because 1200 pixels divides the wide layout from the narrow one.
 * Shared shell and pane settings are reset before each test, and every window must be built before
 * the fake can be used. Outcomes that arrive through the event loop are polled with the QTRY
 * macros, while immediate ones are compared directly.
 */
#include "fake_home.h"
#include "home_fixture.h"
#include "support/memory_credential_store.h"

#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "panel.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/op_info/operator_info_screen.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/core/page_stack.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Records what narrowLayout said when it got its own resize.
class ResizeProbe : public QWidget {
public:
    // Each entry pairs the top-level window's width with the flag as it stood at that moment.
    QList<std::pair<int, bool>> seen;

protected:
    // Reads the window's width, not the probe's own, because the expected pairs are written in
    // window widths such as 1000.
    void resizeEvent(QResizeEvent *) override { seen.append({window()->width(), narrowLayout}); }
};

// A null visitor gives a session with no conversation open; passing one makes the same session
// arrive with that conversation open.
HomeShowApp session(VisitorPtr visitor = nullptr)
{
    HomeShowApp app;
    app.op = sara();
    app.di = {membership(kShopAu, kMe, QStringLiteral("creator"))};
    app.widgets = {widget(kShopAu, QStringLiteral("Shop"))};
    app.visitor = std::move(visitor);
    app.isCreator = true;
    return app;
}

}  // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Recreated for each test, so no panel or page stack carries over to the next one.
    std::unique_ptr<RestartWrapper> m_window;
    // A QPointer, since the fake belongs to its parent and dies with it. It turns null on
    // destruction, and the factory points it at the newest fake after a rebuild.
    QPointer<FakeHome> m_fake;
    int m_built = 0;

    // The home screen is the bottom page, so index 0 finds it even with other pages on top. The
    // result is null before a panel exists or when another kind of widget sits there.
    HomeScreen *home() const
    {
        return m_window->panel() ? qobject_cast<HomeScreen *>(m_window->panel()->pages()->widget(0)) : nullptr;
    }
    PageStack *pages() const { return m_window->panel()->pages(); }

    void build(int width)
    {
        // The width is set before the build so that the layout is chosen from the tested size and
        // not from a later resize.
        m_window->resize(width, 800);
        m_window->build(PanelArgs{std::nullopt, true});
        QVERIFY(home());
        QCOMPARE(pages()->depth(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Preferences go to a temporary directory and credentials stay in memory, so a run neither
        // reads nor changes the user's own.
        usePreferenceFile(m_dir.filePath(QStringLiteral("preferences.json")));
        setCredentialStore(std::make_unique<MemoryCredentialStore>());
        ConvScreen::autoLoad() = false;
        // The factory is shared by all tests and must be installed before the first build, because
        // it is the only place that fills m_fake.
        HomeScreen::controllerFactory() = [this](QObject *parent) {
            ++m_built;
            m_fake = new FakeHome(parent);
            return m_fake.data();
        };
    }
    void init()
    {
        // Layout mode, shared widgets and pane factories outlive a window, so they are cleared
        // before the new one is created.
        HomeShell::instance().reset();
        HomePanes::instance() = HomePanes{};
        m_window = std::make_unique<RestartWrapper>();
        // Gives a restart the same arguments that build() passes, so a rebuilt window comes back
        // to the home screen.
        m_window->setDecision([]() -> QCoro::Task<PanelArgs> { co_return PanelArgs{std::nullopt, true}; });
        m_window->show();
    }
    void cleanup()
    {
        // Also covers a test that stopped early with an alert still up. Answering every alert
        // before the window goes keeps the next test from finding an old one in current().
        while (AlertDialog *alert = AlertDialog::current())
            alert->action(0)->click();
        m_window.reset();
        QCoreApplication::processEvents();
    }

    void startsWithOneLoadAndTheBusyIndicator()
    {
        build(1300);
        // Polled because the first load is sent from the event loop, after build() has returned.
        QTRY_COMPARE(m_fake->names(), QStringList{"HomeLoad"});
        QCOMPARE(home()->shown(), HomeScreen::Shown::Busy);
        m_fake->set(HomeInitial{});  // the same state again sends no second load
        QCOMPARE(m_fake->events.size(), 1);
        m_fake->set(HomeNoAuError{});
        QCOMPARE(home()->shown(), HomeScreen::Shown::Busy);
    }

    void layoutAtTheThreshold_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("shown");
        // The two rows sit on either side of the limit: 1200 itself counts as wide, and one pixel
        // less is narrow.
        QTest::newRow("1200 is wide") << 1200 << int(HomeScreen::Shown::Wide);
        QTest::newRow("1199 is narrow") << 1199 << int(HomeScreen::Shown::Narrow);
    }
    void layoutAtTheThreshold()
    {
        QFETCH(int, width);
        build(width);
        m_fake->set(session());
        // QTEST compares with the "shown" column of the current row; the enum travels as int so
        // the column needs no registered type.
        QTEST(int(home()->shown()), "shown");
        QVERIFY(home()->convScreen());
        if (width >= 1200) {
            // The list's width settles only after the layout has run, hence the polling.
            QTRY_COMPARE(home()->convScreen()->width(), 280);
            QCOMPARE(home()->middlePane()->objectName(), QStringLiteral("selectConversation"));
        }
    }

    // Crossing the threshold after the layout was chosen asks for a refresh,
    // and only the notice's button chooses again.
    void crossingTheThresholdNeedsARefresh()
    {
        build(1300);
        m_fake->set(session());
        QCOMPARE(home()->shown(), HomeScreen::Shown::Wide);
        m_window->resize(1000, 800);
        QTRY_COMPARE(home()->shown(), HomeScreen::Shown::NeedRefresh);
        m_window->resize(1300, 800);
        // A fixed wait, because a polled check would pass at once and miss a late switch back to
        // Wide.
        QTest::qWait(50);
        QCOMPARE(home()->shown(), HomeScreen::Shown::NeedRefresh);
        // Back below the limit before the refresh, so the new layout must come out as Narrow
        // instead of the original Wide.
        m_window->resize(1000, 800);
        // The spy has to exist before the click, or a signal sent during it would be lost.
        QSignalSpy rebuilt(m_window.get(), &RestartWrapper::rebuilt);
        auto *refresh = home()->findChild<QPushButton *>(QStringLiteral("refreshButton"));
        QVERIFY(refresh);
        refresh->click();
        QTRY_COMPARE(rebuilt.size(), 1);
        QVERIFY(HomeShell::instance().layoutMode.isEmpty());
        QTRY_VERIFY(m_fake);
        m_fake->set(session());
        QCOMPARE(home()->shown(), HomeScreen::Shown::Narrow);
    }

    void firstStepOpensTheProfileAndLoadsAgain()
    {
        build(1300);
        QTRY_COMPARE(m_fake->events.size(), 1);
        m_fake->set(HomeFirstStep{kMe});
        m_fake->set(HomeFirstStep{kMe});  // a second build opens no second page
        QTRY_COMPARE(pages()->depth(), 2);
        QVERIFY(qobject_cast<OperatorInfoScreen *>(pages()->top()));
        // Leaves time for a late second push, which would raise the depth to 3.
        QTest::qWait(20);
        QCOMPARE(pages()->depth(), 2);
        pages()->pop();
        // Leaving the profile page sends the second load; the first came from the build.
        QTRY_COMPARE(m_fake->names(), (QStringList{"HomeLoad", "HomeLoad"}));
        QVERIFY(!HomeShell::instance().navigating);
    }

    void noWidgetAlertLeadsToTheEditor()
    {
        build(1300);
        m_fake->set(HomeNoWidgetError{});
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("ویجتی وجود ندارد"));
        QCOMPARE(AlertDialog::current()->action(0)->text(), QStringLiteral("ترتیبش رو بده!"));
        AlertDialog::current()->action(0)->click();
        QTRY_COMPARE(m_fake->names().last(), QStringLiteral("HomeMakeWidgetButtonClicked"));

        // The editor closed without a widget: the session loads again.
        HomePanes::instance().newWidget = [](bool) { return new QWidget; };
        // Opens the page made by the factory above. Popping it with no result means no widget was
        // created.
        m_fake->set(HomeNewWidget{false});
        QTRY_COMPARE(pages()->depth(), 2);
        pages()->pop();
        QTRY_COMPARE(m_fake->names().last(), QStringLiteral("HomeLoad"));
    }

    // The alert of a state that came while a conversation's page was open
    // shows once the page has gone: the state is not published again.
    void theNoWidgetAlertWaitsForTheOpenConversation()
    {
        HomePanes::instance().chat = [](const HomeShowApp &, auto) {
            auto *pane = new QWidget;
            pane->setObjectName(QStringLiteral("chatPane"));
            return pane;
        };
        // At 1000 pixels the layout is narrow, so the conversation opens as a page of its own and
        // the depth becomes 2.
        build(1000);
        m_fake->set(session(visitor("vi-1", kMe, "2024-05-12 10:00:00")));
        QTRY_COMPARE(pages()->depth(), 2);
        m_fake->set(HomeNoWidgetError{});
        // Runs pending events first, so an alert that was merely queued would be caught by the
        // next check.
        QCoreApplication::processEvents();
        QVERIFY(!AlertDialog::current());
        pages()->pop();
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("ویجتی وجود ندارد"));
        AlertDialog::current()->action(0)->click();
        QTRY_COMPARE(m_fake->names().last(), QStringLiteral("HomeMakeWidgetButtonClicked"));
    }

    void aCreatedWidgetOpensTheInstallPage()
    {
        build(1300);
        HomePanes::instance().newWidget = [](bool) { return new QWidget; };
        QString installed;
        HomePanes::instance().installWidget = [&](const MWidget &w, bool) {
            installed = w.au;
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("install"));
            return page;
        };
        m_fake->set(HomeNewWidget{false});
        QTRY_COMPARE(pages()->depth(), 2);
        // The popped value is the created widget. Its code, winew0001, has to reach the install
        // factory, whereas a pop without a value only loads again.
        pages()->pop(QVariant::fromValue(widget(QStringLiteral("winew0001"), QStringLiteral("New"))));
        QTRY_COMPARE(installed, QStringLiteral("winew0001"));
        QCOMPARE(pages()->top()->objectName(), QStringLiteral("install"));
        QTRY_COMPARE(m_fake->names().last(), QStringLiteral("HomeLoad"));
    }

    void failedLoadShowsWhatFailedAndRetries()
    {
        build(1300);
        m_window->show();
        // The retry is a simulated mouse click, so the window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The second argument is what the failed load was filtered by; the retry must repeat it,
        // as the filter check below confirms.
        m_fake->set(HomeLoadFailed{HomeLoadFailure::BoxLocked, kShopAu});
        QCOMPARE(home()->shown(), HomeScreen::Shown::LoadFailed);
        auto *text = home()->findChild<QLabel *>(QStringLiteral("readFailureText"));
        QVERIFY(text && text->text().contains(QStringLiteral("پنجره دیگری")));
        QTest::mouseClick(home()->findChild<QPushButton *>(QStringLiteral("readFailureRetry")), Qt::LeftButton);
        const auto *load = std::get_if<HomeLoad>(&m_fake->events.last());
        QVERIFY(load);
        QCOMPARE(load->filter, kShopAu);
        QCOMPARE(home()->shown(), HomeScreen::Shown::Busy);
    }

    void darkModeIsStoredThenTheConsoleRestarts()
    {
        build(1300);
        m_fake->set(session());
        QSignalSpy rebuilt(m_window.get(), &RestartWrapper::rebuilt);
        // Built without a parent, so the test owns the menu and deletes it after the trigger.
        QMenu *menu = home()->convScreen()->header()->buildMainMenu(nullptr);
        QAction *night = menu->findChild<QAction *>(QStringLiteral("dayNightEntry"));
        QVERIFY(night);
        night->trigger();
        delete menu;
        QCOMPARE(m_fake->names().last(), QStringLiteral("HomeDarkChanged"));
        QCOMPARE(std::get<HomeDarkChanged>(m_fake->events.last()).dark, true);
        // At 600 ms the one-second delay is still running, so no rebuild may have happened; the
        // polled check then waits for it.
        QTest::qWait(600);
        QCOMPARE(rebuilt.size(), 0);  // one second later
        QTRY_COMPARE(rebuilt.size(), 1);
        QVERIFY(!HomeShell::instance().sharedConvScreen);
        QCOMPARE(HomeShell::instance().layoutMode, QStringLiteral("desk"));  // kept by this restart
    }

    // The wide select closes the open conversation first, then opens the next.
    void wideSelectClosesThenOpens()
    {
        build(1300);
        m_fake->set(session());
        ConvScreen *list = home()->convScreen();
        // Feeds the list directly, giving it one row to click.
        list->showState(valueUpdate({visitor("vi-1", kMe, "2024-05-12 10:00:00")}));
        // Marks where the log stands, so mid(before) leaves out the events of the build.
        const int before = int(m_fake->events.size());
        QListView *view = list->visitorView();
        // A row has no valid rectangle until the view is laid out, and the click needs its centre.
        QTRY_VERIFY(view->visualRect(view->model()->index(0, 0)).isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        // Compared without waiting: only the close is sent during the click, and the selection
        // follows from the event loop.
        QCOMPARE(m_fake->names().mid(before), QStringList{"HomeOnChatClosed"});
        QTRY_COMPARE(m_fake->names().mid(before), (QStringList{"HomeOnChatClosed", "HomeVisitorSelected"}));
        QCOMPARE(std::get<HomeVisitorSelected>(m_fake->events.last()).au, QStringLiteral("vi-1"));
    }

    // The panes of a conversation are built once per newly opened conversation.
    void chatPanesAndTheNoChargeAlert()
    {
        std::function<void(const QString &, const QString &)> report;
        int chats = 0;
        HomePanes::instance().chat = [&](const HomeShowApp &, auto onAction) {
            ++chats;
            // Keeps the callback handed to the pane, so the test can report actions as the pane
            // would.
            report = onAction;
            auto *pane = new QWidget;
            pane->setObjectName(QStringLiteral("chatPane"));
            return pane;
        };
        build(1300);
        m_fake->set(session(visitor("vi-1", kMe, "2024-05-12 10:00:00")));
        // The middle pane is a wrapper with its own name, not the chatPane widget that the factory
        // returned.
        QVERIFY(home()->middlePane()->objectName() == QStringLiteral("IsolatedWidget"));
        // The same conversation published again must reuse its pane, so the count stays at 1.
        m_fake->set(session(visitor("vi-1", kMe, "2024-05-12 10:00:00")));
        QCOMPARE(chats, 1);
        m_fake->set(session());
        QCOMPARE(home()->middlePane()->objectName(), QStringLiteral("selectConversation"));

        const int before = int(m_fake->events.size());
        report(QStringLiteral("move"), QStringLiteral("dep-2"));
        QCOMPARE(std::get<HomeOnChatMoved>(m_fake->events.last()).teamCode, QStringLiteral("dep-2"));
        report(QStringLiteral("noCharge"), QStringLiteral("noCharge"));
        // 100 ms is well inside the 300 ms delay, so an alert at this point would be too early.
        QTest::qWait(100);
        QVERIFY(!AlertDialog::current());  // 300 ms later
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("پایان شارژ حساب"));
        // Closed as soon as the alert is up, before it is answered.
        QTRY_COMPARE(m_fake->names().mid(before), (QStringList{"HomeOnChatMoved", "HomeOnChatClosed"}));
        AlertDialog::current()->action(0)->click();
    }

    void narrowLayoutIsSetBeforeTheScreensResize()
    {
        auto probe = new ResizeProbe;
        // A copy of the shared factory, put back right after the build so that later tests get the
        // real screens.
        const auto previous = Panel::screenFactory();
        Panel::screenFactory() = [&](const PanelArgs &, bool) { return probe; };
        m_window->resize(1300, 800);
        m_window->build(PanelArgs{std::nullopt, true});
        Panel::screenFactory() = previous;
        QTest::qWait(20);
        // Drops the sizes recorded while building, so whatever is seen next comes from the resize
        // below.
        probe->seen.clear();
        m_window->resize(1000, 800);
        QTRY_VERIFY(!probe->seen.isEmpty());
        // The last entry counts, as one resize may deliver several events. A flag updated too late
        // would give {1000, false} here, left over from the 1300 layout.
        QCOMPARE(probe->seen.last(), (std::pair<int, bool>{1000, true}));
        m_window->resize(1250, 800);
        QTRY_COMPARE(probe->seen.last(), (std::pair<int, bool>{1250, false}));
    }
};

// Creates the application object and runs the slots in order. The moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
