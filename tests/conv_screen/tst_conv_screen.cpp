/*
 * Drives the conversation list pane from outside: a test makes a ConvScreen, hands it states with
 * showState, then reads its tabs, segments, models and menus, or clicks and grabs them as an
 * operator would see them. m_screen holds the screen under test, and its callbacks write to
 * m_selected and m_cancelled, which are cleared before a test starts. Menus are built straight
 * from the header where only their entries matter, and opened with a click where geometry or
 * colour does. The factories for the screens a menu opens live in one shared MenuScreens, which is
 * also emptied between tests.
 */
#include "home/home_fixture.h"
#include "drawn_ink.h"

#include "data/source/preference_store.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conv_screen_parts.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/utils/widgets/theme.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWidgetAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Room for the main menu beside the window's edges.
constexpr int kListPaneTestWidth = 420;

// The first partner has a name. The second has none, which lets badgesOfTabsAndSegments check that
// the mail is shown instead.
QList<Di> partners()
{
    return {membership(kShopAu, kJohnAu, QStringLiteral("operator"), QStringLiteral("John Smith")),
            membership(kShopAu, QStringLiteral("opnone0003"), QStringLiteral("operator"))};
}

}  // namespace

class TestConvScreen : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // make() replaces the screen and cleanup() destroys it, so a menu, view or model taken from it
    // must not be kept past the test.
    std::unique_ptr<ConvScreen> m_screen;
    QStringList m_selected;
    int m_cancelled = 0;

    // isCreator is passed apart from the grades in di, so a test can make the two disagree. The
    // screen is shown here but has no state yet, so it starts on its spinner.
    ConvScreen *make(QList<Di> withPartners, QList<Di> di = {membership(kShopAu, kMe, "creator")},
                     bool isCreator = true)
    {
        ConvScreenArgs args;
        args.op = sara();
        args.di = std::move(di);
        args.partners = std::move(withPartners);
        args.isCreator = isCreator;
        args.onSelect = [this](const QString &au, const QString &wi) { m_selected << au + u'|' + wi; };
        args.onCancelMove = [this] { ++m_cancelled; };
        m_screen = std::make_unique<ConvScreen>(std::move(args));
        m_screen->resize(280, 700);
        m_screen->show();
        return m_screen.get();
    }

    // Builds a new main menu on each call, so the entry reflects the state shown last. The name
    // must be one the menu holds, as the callers use the result directly.
    QAction *mainEntry(const QString &name)
    {
        QMenu *menu = m_screen->header()->buildMainMenu(m_screen.get());
        return menu->findChild<QAction *>(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps the preferences in a temporary folder, so a run neither reads nor changes a file
        // outside it.
        usePreferenceFile(m_dir.filePath(QStringLiteral("preferences.json")));
        // Switched off before the first screen exists; the tests supply the states themselves
        // through showState.
        ConvScreen::autoLoad() = false;
    }
    void init()
    {
        m_selected.clear();
        m_cancelled = 0;
        // All tests share this instance. Factories left from one test would enable entries in the
        // next, and the one set in aWidgetEntryPassesTheOperatorsGrade refers to a local list that
        // is gone once its test ends.
        MenuScreens::instance() = MenuScreens{};
    }
    // QtTest calls this after a failed test too, so no screen is left to disturb the next one.
    void cleanup() { m_screen.reset(); }

    // The session's band keeps the same room above the segments that the
    // segments keep above the list, instead of standing on them.
    void theSessionBandKeepsItsRoomAboveTheSegments()
    {
        make(partners());
        m_screen->showState(valueUpdate({}));
        m_screen->setNotice(QStringLiteral("اتصال برقرار نیست؛ در حال اتصال دوباره…"));
        // Positions mean something only once the window is laid out, and the band may come into
        // view later still.
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        auto *band = m_screen->notice()->findChild<QWidget *>(QStringLiteral("sessionNoticeBand"));
        QVERIFY(band);
        QTRY_VERIFY(band->isVisible());
        // The point at height() is the first line below the band, so the difference is the number
        // of free pixels between the two. A band of height 30 at the top and segments starting at
        // 38 would give 8.
        const int bandBottom = band->mapTo(m_screen.get(), QPoint(0, band->height())).y();
        const int segmentsTop = m_screen->segments()->mapTo(m_screen.get(), QPoint(0, 0)).y();
        QVERIFY2(segmentsTop - bandBottom >= theme::kSessionNoticeGap,
                 qPrintable(QStringLiteral("band ends at %1, segments start at %2").arg(bandBottom).arg(segmentsTop)));
    }

    void spinnerUntilTheFirstValue()
    {
        make(partners());
        QVERIFY(m_screen->showsSpinner());
        QCOMPARE(m_screen->tabBar()->count(), 4);  // all four before a value
        m_screen->showState(ConvScreenLoadFailed{});
        QVERIFY(m_screen->showsLoadFailure());
        // A value after the failure must still bring the normal page, and with no conversations
        // that is the empty view.
        m_screen->showState(valueUpdate({}));
        QVERIFY(!m_screen->showsSpinner());
        QVERIFY(m_screen->showsEmptyView());
    }

    void tabsAndSegmentsFollowThePartners_data()
    {
        QTest::addColumn<bool>("withPartners");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("segments");
        // Without partners there is nobody for the Partners tab or the Other segment, so each
        // count is one lower.
        QTest::newRow("no partners") << false << 3 << 2;
        QTest::newRow("partners") << true << 4 << 3;
    }
    void tabsAndSegmentsFollowThePartners()
    {
        QFETCH(bool, withPartners);
        make(withPartners ? partners() : QList<Di>{});
        m_screen->showState(valueUpdate({visitor("v", kMe, "2024-05-12 10:00:00")}));
        QTEST(m_screen->tabBar()->count(), "tabs");
        QTEST(m_screen->segments()->count(), "segments");
    }

    void badgesOfTabsAndSegments()
    {
        make(partners());
        auto unreadMine = visitor("v1", kMe, "2024-05-12 10:00:00");
        unreadMine->unread = true;
        auto unreadWaiting = visitor("v2", "waiting", "2024-05-12 10:00:00");
        unreadWaiting->unread = true;
        auto state = valueUpdate({unreadMine, unreadWaiting, visitor("v3", kMe, "2024-05-12 09:00:00")});
        m_screen->showState(state);
        // Positions 2 and 3 are Online Users and Partners. Without presence nobody is online, so
        // both badges stay 0 whatever is unread.
        QCOMPARE(m_screen->tabBar()->items().at(2).badge, 0);
        QCOMPARE(m_screen->tabBar()->items().at(3).badge, 0);
        state.presence = {{{"t", "vi"}, {"au", "v1"}}, {{"t", "vi"}, {"au", "v2"}}, {{"t", "vi"}, {"au", "v3"}},
                          {{"t", "op"}, {"au", kJohnAu}}};
        // The same conversations, now with three visitors and one operator online. The tab badges
        // count presence, while meBadge and waitingBadge count the unread conversations v1 and v2.
        m_screen->showState(state);
        QCOMPARE(m_screen->tabBar()->items().at(2).badge, 3);
        QCOMPARE(m_screen->tabBar()->items().at(3).badge, 1);
        QCOMPARE(m_screen->lists().meBadge, 1);
        QCOMPARE(m_screen->lists().waitingBadge, 1);
        QCOMPARE(m_screen->visitorModel()->rowCount(), 2);  // Me
        QVERIFY(m_screen->visitorModel()->showUnread());
        m_screen->selectChatSegment(2);
        QVERIFY(!m_screen->visitorModel()->showUnread());  // no marks in Other
        // The visitor model that served the Chat segments now serves this page too, so its rows
        // become the three online visitors.
        m_screen->selectTab(ConvScreen::OnlineTab);
        QCOMPARE(m_screen->visitorModel()->rowCount(), 3);
        QVERIFY(m_screen->visitorModel()->isOnline(0));
        m_screen->selectTab(ConvScreen::PartnersTab);
        QCOMPARE(m_screen->partnerModel()->rowCount(), 2);
        QVERIFY(m_screen->partnerModel()->isOnline(0));
        QVERIFY(!m_screen->partnerModel()->isOnline(1));
        QCOMPARE(PartnerListModel::shownName(m_screen->partnerModel()->partnerAt(1)),
                 QStringLiteral("opnone0003@example.test"));  // no name: the mail
    }

    // The Online Users page says "no visitors" only while nobody is online;
    // with operators alone online it is the list, holding no visitor.
    void onlineUsersPageByPresence_data()
    {
        QTest::addColumn<QStringList>("online");  // "t:au" entries
        QTest::addColumn<bool>("emptyView");
        QTest::addColumn<int>("rows");
        QTest::newRow("nobody") << QStringList{} << true << 0;
        QTest::newRow("operators only") << QStringList{"op:" + kJohnAu} << false << 0;
        QTest::newRow("a visitor and an operator") << QStringList{"vi:v1", "op:" + kJohnAu} << false << 1;
    }
    void onlineUsersPageByPresence()
    {
        QFETCH(QStringList, online);
        QFETCH(bool, emptyView);
        QFETCH(int, rows);
        make(partners());
        auto state = valueUpdate({visitor("v1", kMe, "2024-05-12 10:00:00")});
        // An entry is split at its colon: vi:v1 gives t = vi and au = v1.
        for (const QString &entry : online)
            state.presence.append(HomeStreamEntry{{"t", entry.section(u':', 0, 0)}, {"au", entry.section(u':', 1)}, {"lat", "1"}});
        m_screen->showState(state);
        ConvTabBar *tabs = m_screen->tabBar();
        // Clicks the tab where it is painted instead of calling selectTab, so its hit area is
        // tested as well.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->itemRect(ConvScreen::OnlineTab).center());
        QCOMPARE(tabs->current(), int(ConvScreen::OnlineTab));
        QCOMPARE(m_screen->showsEmptyView(), emptyView);
        QCOMPARE(m_screen->visitorModel()->rowCount(), rows);
    }

    void tappingRowsTellsTheShell()
    {
        make(partners());
        m_screen->showState(valueUpdate({visitor("v1", kMe, "2024-05-12 10:00:00")}));
        QListView *view = m_screen->visitorView();
        // The view may place its rows only after events have run, and a click before that would
        // miss the row.
        QTRY_VERIFY(view->visualRect(view->model()->index(0, 0)).isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(m_selected, QStringList{"v1|" + kShopAu});
        m_screen->selectTab(ConvScreen::PartnersTab);
        QListView *partnersView = m_screen->partnerView();
        QTRY_VERIFY(partnersView->visualRect(partnersView->model()->index(0, 0)).isValid());
        QTest::mouseClick(partnersView->viewport(), Qt::LeftButton, {},
                          partnersView->visualRect(partnersView->model()->index(0, 0)).center());
        // A partner is reported with op in the place where a visitor has his widget's au.
        QCOMPARE(m_selected.last(), kJohnAu + QStringLiteral("|op"));
    }

    void moveModeStaysOnThePartners()
    {
        make(partners());
        auto state = valueUpdate({visitor("v1", kMe, "2024-05-12 10:00:00")});
        state.moveMode = true;
        m_screen->showState(state);
        // The jump to Partners is not made inside showState: the tab is still Chat here and
        // changes once events run. That is why the checks after it wait with QTRY.
        QCOMPARE(m_screen->currentTab(), int(ConvScreen::ChatTab));
        QTRY_COMPARE(m_screen->currentTab(), int(ConvScreen::PartnersTab));
        QVERIFY(m_screen->cancelMoveButton()->isVisible());
        // While move mode lasts, another tab can be selected but the screen returns to Partners by
        // itself.
        m_screen->selectTab(ConvScreen::ArchiveTab);
        QTRY_COMPARE(m_screen->currentTab(), int(ConvScreen::PartnersTab));
        static_cast<QPushButton *>(m_screen->cancelMoveButton())->click();
        // The click is reported through onCancelMove. The test then plays the shell's part and
        // sends a state with move mode off.
        QTRY_COMPARE(m_cancelled, 1);
        state.moveMode = false;
        m_screen->showState(state);
        QVERIFY(!m_screen->cancelMoveButton()->isVisible());
        m_screen->selectTab(ConvScreen::ChatTab);
        // Gives a late jump back to Partners time to happen; without the wait the next check could
        // pass too early.
        QTest::qWait(300);
        QCOMPARE(m_screen->currentTab(), int(ConvScreen::ChatTab));
    }

    void openTabRequestIsConsumed()
    {
        make(partners());
        // Set before the first value, the request is carried out when that value arrives. The
        // second showState below must not repeat it, or an update would throw the operator back to
        // Partners after he had left.
        m_screen->setOpenTab(QStringLiteral("partners"));
        m_screen->showState(valueUpdate({}));
        QCOMPARE(m_screen->currentTab(), int(ConvScreen::PartnersTab));
        m_screen->selectTab(ConvScreen::ChatTab);
        m_screen->showState(valueUpdate({}));
        QCOMPARE(m_screen->currentTab(), int(ConvScreen::ChatTab));
    }

    // "Close All" waits on the Online Users and Partners tabs for a Chat or Archive page.
    void closeAllWaitsForAListPage()
    {
        make(partners());
        m_screen->showState(valueUpdate({visitor("v1", kMe, "2024-05-12 10:00:00")}));
        m_screen->selectTab(ConvScreen::OnlineTab);
        m_screen->requestCloseAll();
        QVERIFY(m_screen->closeAllRequested());
        m_screen->selectTab(ConvScreen::PartnersTab);
        QVERIFY(m_screen->closeAllRequested());
        // Archive takes up the pending request, which clears the flag. On Chat the flag is already
        // clear when requestCloseAll returns.
        m_screen->selectTab(ConvScreen::ArchiveTab);
        QVERIFY(!m_screen->closeAllRequested());
        m_screen->selectTab(ConvScreen::ChatTab);
        m_screen->requestCloseAll();
        QVERIFY(!m_screen->closeAllRequested());
        // v1 is still listed, so taking up the request does not by itself remove rows.
        QCOMPARE(m_screen->shownList().size(), 1);
    }

    void menuEntryRules_data()
    {
        QTest::addColumn<bool>("creator");
        QTest::addColumn<bool>("screensBuilt");
        QTest::addColumn<bool>("billing");
        QTest::addColumn<bool>("others");
        QTest::newRow("creator, screens not built") << true << false << false << false;
        QTest::newRow("creator, screens built") << true << true << true << true;
        QTest::newRow("operator, screens built") << false << true << false << true;
    }
    void menuEntryRules()
    {
        QFETCH(bool, creator);
        QFETCH(bool, screensBuilt);
        // An entry is enabled by its factory being set. The widgets returned are bare, as this
        // test opens none of them.
        if (screensBuilt) {
            MenuScreens &s = MenuScreens::instance();
            s.wallet = [](bool, const Operator &, const QList<Di> &) { return new QWidget; };
            s.appSettings = [](bool, const QList<Di> &, std::shared_ptr<Operator>, const QList<MWidget> &) {
                return new QWidget;
            };
            s.widgetSettings = [](const QString &, bool, const QString &, const Operator &) { return new QWidget; };
            s.newWidget = [](bool) { return new QWidget; };
        }
        // The grade in di is creator in every row, so what separates the billing result of the two
        // rows with built screens is the isCreator flag.
        make(partners(), {membership(kShopAu, kMe, "creator")}, creator);
        m_screen->showState(valueUpdate({}));
        QTEST(mainEntry("billingEntry")->isEnabled(), "billing");
        QTEST(mainEntry("appSettingsEntry")->isEnabled(), "others");
        QTEST(mainEntry("widgetEntry_" + kShopAu)->isEnabled(), "others");
        QTEST(mainEntry("newWidgetEntry")->isEnabled(), "others");
        for (const char *always : {"profileEntry", "statusEntry", "logoutEntry", "dayNightEntry"})
            QVERIFY2(mainEntry(QString::fromLatin1(always))->isEnabled(), always);
        QMenu *list = m_screen->header()->buildListMenu(m_screen.get());
        QVERIFY(list->findChild<QAction *>(QStringLiteral("closeAllEntry"))->isEnabled());
        QVERIFY(!list->findChild<QAction *>(QStringLiteral("searchEntry"))->isEnabled());
    }

    // A widget entry opens the hub with the operator's own grade in that
    // widget, as the settings screen's links do; without a membership the
    // fewest rights, never all.
    void aWidgetEntryPassesTheOperatorsGrade_data()
    {
        QTest::addColumn<QString>("mine");  // the operator's grade in the shop, empty for none
        QTest::addColumn<QString>("grade");
        QTest::newRow("admin of the widget") << "admin" << "admin";
        QTest::newRow("another's membership only") << "" << "operator";
    }
    void aWidgetEntryPassesTheOperatorsGrade()
    {
        QFETCH(QString, mine);
        QFETCH(QString, grade);
        // Both memberships are decoys: John is admin of Shop, and the operator is creator of Blog.
        // With mine empty, an answer of admin would be another person's grade and creator another
        // widget's; the expected one is operator.
        QList<Di> di{membership(kShopAu, kJohnAu, "admin"), membership(kBlogAu, kMe, "creator")};
        if (!mine.isEmpty())
            di.prepend(membership(kShopAu, kMe, mine));
        QStringList grades;
        MenuScreens::instance().widgetSettings = [&](const QString &, bool, const QString &g, const Operator &) {
            grades << g;
            return new QWidget;
        };
        make(partners(), di);
        m_screen->showState(valueUpdate({}));
        QMenu *menu = m_screen->header()->buildMainMenu(m_screen.get());
        QAction *entry = menu->findChild<QAction *>("widgetEntry_" + kShopAu);
        QVERIFY(entry && entry->isEnabled());
        // The entry is clicked in an open menu, so the path from the mouse to the factory is
        // covered and actionGeometry speaks of a menu that is laid out.
        menu->popup(m_screen->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QCOMPARE(grades, QStringList{grade});
    }

    // The main menu as the operator sees it: his picture whole, 35 by 35, in
    // the row that opens his profile; the three wide dividers across the
    // menu; the widget entries and "ویجت جدید" in the colour of any entry,
    // not the grey of a disabled one.
    void theMainMenuAsItShows()
    {
        MenuScreens &s = MenuScreens::instance();
        s.appSettings = [](bool, const QList<Di> &, std::shared_ptr<Operator>, const QList<MWidget> &) {
            return new QWidget;
        };
        s.widgetSettings = [](const QString &, bool, const QString &, const Operator &) { return new QWidget; };
        s.newWidget = [](bool) { return new QWidget; };
        make(partners(), {membership(kShopAu, kMe, "creator"), membership(kBlogAu, kMe, "operator")});
        m_screen->showState(valueUpdate({}, {widget(kShopAu, "Shop"), widget(kBlogAu, "Blog")}));
        m_screen->resize(kListPaneTestWidth, 700);
        // As the Persian console lays it out.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // The layout direction belongs to the whole application. The guard puts it back even when
        // a failed check returns early, so later tests do not run mirrored.
        const auto leftToRight = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        QTest::mouseClick(m_screen->header()->mainMenuButton(), Qt::LeftButton);
        QMenu *menu = nullptr;
        // The popup may open only after events have run, so the cast is repeated until a
        // ConsoleMenu is the active popup.
        QTRY_VERIFY((menu = qobject_cast<ConsoleMenu *>(QApplication::activePopupWidget())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));

        auto *picture = menu->findChild<QWidget *>(QStringLiteral("profilePicture"));
        QVERIFY(picture && picture->isVisible());
        QCOMPARE(picture->size(), QSize(theme::kMenuPictureSize, theme::kMenuPictureSize));
        QAction *profile = menu->findChild<QAction *>(QStringLiteral("profileEntry"));
        QVERIFY(profile);
        // In the menu's coordinates the picture must lie wholly inside the profile entry's row;
        // one too large for the row would stick out.
        const QRect pictureInMenu(picture->mapTo(menu, QPoint(0, 0)), picture->size());
        QVERIFY(menu->actionGeometry(profile).contains(pictureInMenu));

        int wide = 0;
        for (QAction *a : menu->actions()) {
            if (a->objectName() != QLatin1String("wideDivider"))
                continue;
            // The cast relies on the object name: an action called wideDivider must be a
            // QWidgetAction.
            QWidget *band = static_cast<QWidgetAction *>(a)->defaultWidget();
            QVERIFY(band->isVisible());
            QCOMPARE(band->height(), theme::kMenuWideDividerHeight);
            QVERIFY2(band->width() > menu->width() / 2, qPrintable(QString::number(band->width())));
            ++wide;
        }
        // Without this count the loop would also pass on a menu that has no dividers at all.
        QCOMPARE(wide, 3);

        // Pixels are looked up below by the menu's own coordinates, which fit the grabbed image at
        // a device pixel ratio of 1.
        const QImage shot = menu->grab().toImage();
        // Gives the lowest lightness in an entry's box, from 0 for black to 255 for white. On this
        // light menu that is the colour of the text and icon, so a greyed entry would give a
        // clearly higher value than logoutEntry.
        const auto darkest = [&](const QString &name) {
            const QRect box = menu->actionGeometry(menu->findChild<QAction *>(name));
            int best = 255;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    best = std::min(best, shot.pixelColor(x, y).lightness());
            return best;
        };
        const int enabled = darkest(QStringLiteral("logoutEntry"));
        for (const QString &name : {QString(QStringLiteral("widgetEntry_") + kShopAu),
                                    QString(QStringLiteral("widgetEntry_") + kBlogAu), QStringLiteral("newWidgetEntry")})
            QVERIFY2(std::abs(darkest(name) - enabled) < 30, qPrintable(name));

        // The operator's name and the caption start where every entry's text
        // does: in right to left, at the right edge of the text column.
        const int paper = shot.pixelColor(menu->actionGeometry(profile).center().x(), 1).lightness();
        // A column counts as inked when one of its pixels differs from the background by more than
        // 100, so the faint edges of letters and icons are passed over.
        const auto inked = [&](int x, const QRect &box) {
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (std::abs(shot.pixelColor(x, y).lightness() - paper) > 100)
                    return true;
            return false;
        };
        // Searches from right to left, the way the text runs, and gives -1 when the box is blank.
        const auto firstInk = [&](const QRect &box, int from) {
            for (int x = from; x >= box.left(); --x)
                if (inked(x, box))
                    return x;
            return -1;
        };
        // An entry's text is the ink after its icon and the gap behind it.
        const auto textStart = [&](const QString &name) {
            // Starts at the icon's right edge and walks left until five blank columns in a row.
            // With an icon over 283 to 300, columns 282 to 278 are blank and x ends at 277, where
            // the search for the text begins. A narrower gap inside an icon is harmless, as the
            // next inked column sets blank back to 0.
            const QRect box = menu->actionGeometry(menu->findChild<QAction *>(name));
            int x = firstInk(box, box.right());
            for (int blank = 0; x >= box.left() && blank < 5; --x)
                blank = inked(x, box) ? 0 : blank + 1;
            return firstInk(box, x);
        };
        const int column = textStart(QStringLiteral("logoutEntry"));
        for (const QString &name : {QStringLiteral("dayNightEntry"), QStringLiteral("appSettingsEntry"),
                                    QString(QStringLiteral("widgetEntry_") + kShopAu), QStringLiteral("newWidgetEntry")})
            QVERIFY2(std::abs(textStart(name) - column) <= 1,
                     qPrintable(QStringLiteral("%1 %2, entries %3").arg(name).arg(textStart(name)).arg(column)));
        // The name and the caption are measured with firstInk alone. textStart would take their
        // first letters for an icon and skip them.
        auto *name = menu->findChild<QLabel *>(QStringLiteral("profileName"));
        const QRect nameBox(name->mapTo(menu, QPoint(0, 0)), name->size());
        const QRect caption = menu->actionGeometry(menu->findChild<QAction *>(QStringLiteral("widgetSettingsCaption")));
        QVERIFY2(std::abs(firstInk(nameBox, nameBox.right()) - column) <= 1,
                 qPrintable(QStringLiteral("name %1, entries %2").arg(firstInk(nameBox, nameBox.right())).arg(column)));
        QVERIFY2(std::abs(firstInk(caption, caption.right()) - column) <= 1,
                 qPrintable(QStringLiteral("caption %1, entries %2").arg(firstInk(caption, caption.right())).arg(column)));

        // It keeps off the window's edge it opens by.
        const QRect window(m_screen->mapToGlobal(QPoint(0, 0)), m_screen->size());
        // right() is the last pixel inside a rectangle, and the 1 on either side allows the margin
        // to be short by one pixel.
        QVERIFY2(menu->geometry().right() <= window.right() - theme::kMenuWindowMargin + 1
                     && menu->geometry().left() >= window.left() + theme::kMenuWindowMargin - 1,
                 qPrintable(QStringLiteral("menu %1..%2 in %3..%4")
                                .arg(menu->geometry().left()).arg(menu->geometry().right())
                                .arg(window.left()).arg(window.right())));

        // A click on this embedded row must act like one on a plain entry: trigger the action
        // once, not twice, and close the menu.
        QSignalSpy opened(profile, &QAction::triggered);
        QTest::mouseClick(picture->parentWidget(), Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        QTRY_VERIFY(!menu->isVisible());
    }

    // In dark mode the list menu's disabled search entry is dimmed whole,
    // its icon as its text: nothing on it as light as an entry in use.
    void theListMenusDisabledEntryDimsItsIcon()
    {
        // The arguments are filled by hand because make() has no way to ask for dark mode.
        ConvScreenArgs args;
        args.op = sara();
        args.di = {membership(kShopAu, kMe, "creator")};
        args.isCreator = false;
        args.dark = true;
        m_screen = std::make_unique<ConvScreen>(std::move(args));
        m_screen->resize(kListPaneTestWidth, 700);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        m_screen->showState(valueUpdate({}));
        QTest::mouseClick(m_screen->header()->listMenuButton(), Qt::LeftButton);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // A highlighted entry may be painted in other colours, which would upset the pixel counts.
        menu->setActiveAction(nullptr);
        QAction *search = menu->findChild<QAction *>(QStringLiteral("searchEntry"));
        QAction *closeAll = menu->findChild<QAction *>(QStringLiteral("closeAllEntry"));
        QVERIFY(search && !search->isEnabled() && closeAll && closeAll->isEnabled());
        const QImage drawn = drawnImage(menu);
        // Pixels count as light when they exceed the palette's grey by more than 25. The closeAll
        // check is the control: it shows that an enabled entry passes this limit, so the 0 for
        // search means dimming and not a limit set too high.
        const int grey = theme::palette(false).grey.lightness() + 25;
        QVERIFY(pixelsLighterThan(drawn, menu->actionGeometry(closeAll), grey) > 10);
        QCOMPARE(pixelsLighterThan(drawn, menu->actionGeometry(search), grey), 0);
        menu->close();
    }

    // The filter menu marks the chosen widget as chosen: its entry stands in
    // the primary colour, the others do not.
    void theFilterMenuMarksTheChosenWidget()
    {
        make({}, {membership(kShopAu, kMe, "creator"), membership(kBlogAu, kMe, "operator")});
        m_screen->showState(valueUpdate({}, {widget(kShopAu, "Shop"), widget(kBlogAu, "Blog")}));
        QTest::mouseClick(m_screen->header()->filterButton(), Qt::LeftButton);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(nullptr);
        const QImage shot = menu->grab().toImage();
        const QColor primary = theme::palette(false).primary;
        // Counts pixels within 40 of the primary colour in red, green and blue alike, so letter
        // edges blended slightly with the background still count.
        const auto inPrimary = [&](const QString &name) {
            const QRect box = menu->actionGeometry(menu->findChild<QAction *>(name));
            int count = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    count += std::abs(c.red() - primary.red()) < 40 && std::abs(c.green() - primary.green()) < 40
                             && std::abs(c.blue() - primary.blue()) < 40;
                }
            return count;
        };
        // No filter has been picked yet, so All is the chosen entry, and Blog must not hold a
        // single pixel in that colour.
        QVERIFY2(inPrimary(QStringLiteral("filterAll")) > 20, qPrintable(QString::number(inPrimary(QStringLiteral("filterAll")))));
        QCOMPARE(inPrimary(QStringLiteral("filter_") + kBlogAu), 0);
        menu->close();
    }

    void menuTextsFollowTheState()
    {
        make({});
        auto state = valueUpdate({});
        state.online = false;
        m_screen->showState(state);
        QCOMPARE(mainEntry("profileEntry")->text(), QStringLiteral("سارا رضایی"));
        QCOMPARE(mainEntry("statusEntry")->text(), QStringLiteral("وضعیت آفلاین (تغییر)"));
        QCOMPARE(mainEntry("dayNightEntry")->text(), QStringLiteral("حالت شب"));
        // With no operator in the state the entry shows Error and not the name from args.op.
        // Without widgets the caption above their entries is left out.
        state.op.reset();
        state.widgets.clear();
        m_screen->showState(state);
        QCOMPARE(mainEntry("profileEntry")->text(), QStringLiteral("Error"));
        QMenu *menu = m_screen->header()->buildMainMenu(m_screen.get());
        QVERIFY(!menu->findChild<QAction *>(QStringLiteral("widgetSettingsCaption")));
    }

    void widgetFilter()
    {
        make({});
        m_screen->showState(valueUpdate({}));
        // isHidden asks whether the button itself was hidden, so the answer does not depend on the
        // window being on screen yet.
        QVERIFY(m_screen->header()->filterButton()->isHidden());  // one membership
        m_screen.reset();
        make({}, {membership(kShopAu, kMe, "creator"), membership(kBlogAu, kMe, "operator")});
        m_screen->showState(valueUpdate({}, {widget(kShopAu, "Shop"), widget(kBlogAu, "Blog")}));
        QVERIFY(!m_screen->header()->filterButton()->isHidden());
        QVERIFY(m_screen->header()->filterButton()->text().isEmpty());  // "All": the icon alone
        QMenu *menu = m_screen->header()->buildFilterMenu(m_screen.get());
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("filterAll"))->isChecked());
        menu->findChild<QAction *>(QStringLiteral("filter_") + kBlogAu)->trigger();
        QCOMPARE(m_screen->header()->filterButton()->text(), QStringLiteral("Blog"));
        // A fresh menu is read because a triggered action can change its own check mark; a rebuilt
        // one shows what the screen has kept.
        menu = m_screen->header()->buildFilterMenu(m_screen.get());
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("filter_") + kBlogAu)->isChecked());
        QVERIFY(!menu->findChild<QAction *>(QStringLiteral("filterAll"))->isChecked());
    }
};

QTEST_MAIN(TestConvScreen)
#include "tst_conv_screen.moc"
