// The chat header and the department chips: which actions, which marks,
// what each sends, and that the pane goes only when the server did it.

#include "composer_fakes.h"
#include "drawn_ink.h"
#include "gen_l10n/app_localizations.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/department_chip.h"
#include "ui/chat/department_chips.h"
#include "ui/chat/composer_icons.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/chat_info_screen/visits_list.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace lumeno;
using namespace composertest;
using namespace lumeno::test;

namespace {

// Builds a department for the widget's config. An empty partner list leaves it open to every
// operator, while a filled one limits it to the operators listed, which is how the chips tests
// hide "vip" from opsara0001.
Team team(const QString &code, const QString &title, json::Json partners = json::Json::array())
{
    Team t;
    t.code = code;
    t.title = title;
    t.image = QStringLiteral("🛒");
    t.partners = std::move(partners);
    return t;
}

}  // namespace

// Each header test goes through makeHeader, which builds a fresh bloc, page stack and header. What
// the header sends to the bloc ends up in m_bloc->events, and what it asks of its owner ends up in
// m_actions, so a test can tell the two apart and also show that one of them stayed empty. The
// chip tests skip makeHeader and put a DepartmentChips row straight on a bloc.
class TestChatHeader : public QObject {
    Q_OBJECT

    std::shared_ptr<QList<MWidget>> m_widgets;
    // The header is built on a reference to this bloc. Declared before m_stack, it is destroyed
    // after it, so the header's page never outlives the bloc it refers to.
    std::unique_ptr<RecordingBloc> m_bloc;
    std::unique_ptr<PageStack> m_stack;
    // The header belongs to its parent widget, not to the test. The QPointer turns null when the
    // header is deleted, so a rebuild leaves no dangling pointer here.
    QPointer<ChatHeader> m_header;
    // One pair of strings for each onAction call: {"move", "sales"} asks for a transfer, {"", ""}
    // lets the pane go.
    QList<QStringList> m_actions;

    // The widgetAu has to match the shop made in initTestCase, or no departments would be found
    // for this visitor. The IP is a parameter because "NaN" there marks an operator chat for the
    // header, and the name because nullopt makes the title fall back to the IP.
    VisitorPtr visitor(const QString &ip = QStringLiteral("10.0.0.7"), std::optional<QString> name = QStringLiteral("مریم"))
    {
        auto v = std::make_shared<Visitor>();
        v->au = QStringLiteral("visita0001");
        v->widgetAu = QStringLiteral("wishop0001");
        v->ip = ip;
        v->name = name;
        return v;
    }

    ChatScreenShowMessages state(VisitorPtr v, const QString &teamCode = QStringLiteral("sales"))
    {
        ChatScreenShowMessages s;
        s.visitor = std::move(v);
        s.team = team(teamCode, teamCode);
        return s;
    }

    // May be called more than once in a test; each call starts with an empty action list and a new
    // bloc.
    void makeHeader(VisitorPtr v, std::function<QWidget *()> infoPage = {}, bool dark = false)
    {
        // The old stack goes first, because the header on its page still refers to the bloc that
        // the next line replaces.
        m_stack.reset();
        m_bloc = std::make_unique<RecordingBloc>(m_widgets);
        m_actions.clear();
        m_stack = std::make_unique<PageStack>();
        auto *root = new QWidget;
        ChatHeaderContext context;
        context.visitor = v;
        // The callback only records. Nothing is closed or moved here, so the stack stays as it was
        // and the test reads the request afterwards.
        context.onAction = [this](const QString &a, const QString &b) { m_actions << QStringList{a, b}; };
        context.infoPage = std::move(infoPage);
        context.dark = dark;
        m_header = new ChatHeader(*m_bloc, context, root);
        m_stack->show(root);
        m_stack->resize(900, 300);
        // PageStack has a show of its own that takes a page and hides the one without arguments,
        // so the widget's show has to be named in full.
        m_stack->QWidget::show();
        // The state comes last, when the header is already in place to receive it, and carries the
        // same visitor as the context.
        m_bloc->show(state(v));
    }

private Q_SLOTS:
    // Every icon is drawn, at both scales, in the colour and opacity asked for.
    void iconsAreDrawnInTheirColour()
    {
        // Strongly red and half transparent, so an icon drawn in a default black or at full
        // opacity fails the checks below.
        const QColor colour(200, 30, 60, 128);
        // Relies on NoEntry being the last value of ChatIcon and on the values running without
        // gaps from 0. An icon added after it would not be covered.
        for (int i = 0; i <= int(ChatIcon::NoEntry); ++i) {
            const QIcon icon = chatIcon(ChatIcon(i), colour, 24);
            for (const qreal scale : {1.0, 2.0}) {
                const QImage image = icon.pixmap(QSize(24, 24), scale).toImage().convertToFormat(QImage::Format_ARGB32);
                // At scale 2 the icon of 24 logical pixels must really have 48 by 48 pixels.
                QCOMPARE(image.size(), QSize(24, 24) * scale);
                int drawn = 0;
                int maxAlpha = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        maxAlpha = std::max(maxAlpha, pixel.alpha());
                        // Faint pixels at the smoothed edges are passed over, since colour is
                        // imprecise at low alpha. The index in the message tells which icon
                        // failed.
                        if (pixel.alpha() > 100) {
                            ++drawn;
                            QVERIFY2(pixel.red() > 150 && pixel.green() < 80, qPrintable(QString::number(i)));
                        }
                    }
                // The area grows with the square of the scale: more than 10 pixels at scale 1,
                // more than 40 at scale 2. An empty icon would otherwise pass, as the colour check
                // never runs for it.
                QVERIFY2(drawn > 10 * scale * scale, qPrintable(QString::number(i)));
                // The alpha asked for is 128, with 2 to spare for rounding. Two translucent
                // strokes painted over each other would reach about 192 and fail.
                QVERIFY(maxAlpha <= 130);
            }
        }
    }

    // Qt Test runs this once before the other tests, wherever it stands in the class. English is
    // installed because menuEntries and the refusal test compare English texts.
    void initTestCase()
    {
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("en")));
        MWidget shop;
        shop.au = QStringLiteral("wishop0001");
        // "sales" is open to all, "support" lists opsara0001 and "vip" lists opjohn0002. So sara
        // sees sales and support, john sees sales and vip, and any other operator sees sales
        // alone.
        shop.config.departements = {team("sales", "فروش"), team("support", "پشتیبانی", json::Json::array({"opsara0001"})),
                                    team("vip", "ویژه", json::Json::array({"opjohn0002"}))};
        m_widgets = std::make_shared<QList<MWidget>>(QList<MWidget>{shop});
    }

    // Runs after every test, also after one that stopped at a failed check, so what a test leaves
    // behind is undone here and not at its own end.
    void cleanup()
    {
        // Ends only when no dialog is current, so the first action of each dialog must close it.
        while (AlertDialog *a = AlertDialog::current())
            a->action(0)->click();
        m_stack.reset();
        m_bloc.reset();
        // A global that the title tests set to true; left so, it would change what a title click
        // does in later tests.
        narrowLayout = false;
    }

    void titleIsTheNameOrTheIp()
    {
        makeHeader(visitor());
        QCOMPARE(m_header->titleButton()->text(), QStringLiteral("مریم"));
        makeHeader(visitor(QStringLiteral("10.0.0.9"), std::nullopt));
        QCOMPARE(m_header->titleButton()->text(), QStringLiteral("10.0.0.9"));
    }

    // The two visitors differ only in their IP, so "NaN" alone takes the menu away. The opener is
    // then null, not just hidden, and callers must check before using it.
    void operatorChatHasNoMenu()
    {
        makeHeader(visitor(QStringLiteral("NaN")));
        QVERIFY(!m_header->hasMenu());
        QVERIFY(!m_header->menuOpener());
        makeHeader(visitor());
        QVERIFY(m_header->hasMenu());
        QVERIFY(m_header->menuOpener()->isVisible());
    }

    void menuEntries()
    {
        makeHeader(visitor());
        QStringList labels;
        QList<bool> enabled;
        // The labels are collected in the order of this list, so the comparison below says nothing
        // about the order of the entries in the menu itself.
        for (auto entry : {ChatHeader::MenuEntry::Close, ChatHeader::MenuEntry::CloseAll, ChatHeader::MenuEntry::Transfer,
                           ChatHeader::MenuEntry::CancelBot, ChatHeader::MenuEntry::Block}) {
            labels << m_header->menuAction(entry)->text();
            enabled << m_header->menuAction(entry)->isEnabled();
        }
        QCOMPARE(labels, (QStringList{"Close conversation", "Close on all teams", "Transfer conversation",
                                      "Cancel reply from bot (24H)", "Block user"}));
        QCOMPARE(enabled, (QList<bool>{true, true, true, false, true}));
        QCOMPARE(m_header->menu()->actions().size(), 9);  // with the four dividers
        QCOMPARE(m_header->menu()->width(), 200);
    }

    // In dark mode "لغو پاسخ ربات (24ساعت)", not offered, is dimmed whole:
    // its icon as its text, nothing on it as light as an entry in use.
    void aDisabledEntryDimsItsIconInTheDark()
    {
        // The last argument turns on dark mode, which the other tests leave off.
        makeHeader(visitor(), {}, true);
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        QTest::mouseClick(m_header->menuOpener(), Qt::LeftButton);
        QMenu *menu = m_header->menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage drawn = drawnImage(menu);
        // The action's rectangle is in the menu's own coordinates, so it can be used directly on
        // the image drawn from that menu.
        const auto entry = [&](ChatHeader::MenuEntry e) { return menu->actionGeometry(m_header->menuAction(e)); };
        // The bar lies 25 above the lightness of the palette's grey: a dimmed entry must stay
        // under it everywhere, and an entry in use must rise above it.
        const int grey = theme::palette(false).grey.lightness() + 25;
        // The enabled entry is the control. Without it, a menu drawn blank would also give the
        // zero expected on the next line.
        QVERIFY(pixelsLighterThan(drawn, entry(ChatHeader::MenuEntry::Transfer), grey) > 10);
        QCOMPARE(pixelsLighterThan(drawn, entry(ChatHeader::MenuEntry::CancelBot), grey), 0);
        menu->close();
    }

    // The menu stands under its opener, 200 wide, inside the window, on a
    // surface of its own with the thin and thick bands between its groups.
    void menuOpensUnderItsOpener_data() { inBothDirections(); }
    void menuOpensUnderItsOpener()
    {
        QFETCH(int, direction);
        makeHeader(visitor());
        m_stack->setLayoutDirection(Qt::LayoutDirection(direction));
        // makeHeader gives the root no layout, so the header's width must be set by hand before
        // the opener stands where it would in a real pane.
        m_header->setGeometry(0, 0, m_stack->width(), m_header->height());  // the row across the pane
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
        QToolButton *opener = m_header->menuOpener();
        QVERIFY(opener);
        QTest::mouseClick(opener, Qt::LeftButton);
        QMenu *menu = m_header->menu();
        QTRY_VERIFY(menu->isVisible());
        // The console's one menu, not rows of its own.
        QCOMPARE(qobject_cast<ConsoleMenu *>(QApplication::activePopupWidget()), menu);
        QVERIFY(menu->findChildren<QAbstractButton *>().isEmpty());
        // The menu is a popup window whose geometry is in screen coordinates, so the opener and
        // the window are mapped to the screen too.
        const QRect openerRect(opener->mapToGlobal(QPoint(0, 0)), opener->size());
        const QRect window(m_stack->mapToGlobal(QPoint(0, 0)), m_stack->size());
        QCOMPARE(menu->width(), 200);
        // QRect::bottom() is the last row inside the rectangle. An opener from y 10 with height 40
        // has bottom 49, and the menu starts at 50.
        QCOMPARE(menu->geometry().top(), openerRect.bottom() + 1);
        // A strip one pixel high at the menu's own top, as wide as the opener, tests horizontal
        // overlap only. It holds whichever edges are aligned, so it serves both directions.
        QVERIFY(menu->geometry().intersects(QRect(openerRect.left(), menu->y(), openerRect.width(), 1)));
        // Only the horizontal extent is compared, again with a strip one pixel high: the stack is
        // just 300 high, and the menu may reach below it.
        QVERIFY2(window.contains(QRect(menu->x(), window.top(), menu->width(), 1)),
                 qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(menu->x()).arg(menu->geometry().right())
                                .arg(window.left()).arg(window.right())));
        // Drawn: a border around a filled panel, and the bands.
        const QImage shot = menu->grab().toImage();
        // Compares the left edge at half height, where the border runs, with a point near the top
        // middle, which is plain panel.
        QVERIFY(shot.pixelColor(0, shot.height() / 2) != shot.pixelColor(shot.width() / 2, 2));
        QList<int> bands;
        for (const char *name : {"thinDivider", "thickDivider"}) {
            const QList<QWidget *> found = menu->findChildren<QWidget *>(QLatin1String(name));
            QCOMPARE(found.size(), 2);
            for (QWidget *band : found) {
                QVERIFY(band->isVisible());
                bands << band->height();
                const QImage drawn = band->grab().toImage();
                QVERIFY(drawn.pixelColor(drawn.width() / 2, 0) != shot.pixelColor(shot.width() / 2, 2));
            }
        }
        // The order comes from the loop, which visits both thin bands before both thick ones, not
        // from their places in the menu.
        QCOMPARE(bands, (QList<int>{1, 1, 6, 6}));
        menu->close();
    }

    // The event column is a short text for what must reach the bloc; after "close:" stands the
    // value of allTeams.
    void endingActions_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("event");
        QTest::newRow("close this department") << int(ChatHeader::MenuEntry::Close) << "close:false";
        QTest::newRow("close on all teams") << int(ChatHeader::MenuEntry::CloseAll) << "close:true";
        QTest::newRow("block") << int(ChatHeader::MenuEntry::Block) << "block";
    }
    void endingActions()
    {
        QFETCH(int, entry);
        QFETCH(QString, event);
        makeHeader(visitor());
        m_header->menuAction(ChatHeader::MenuEntry(entry))->trigger();
        QCOMPARE(m_bloc->events.size(), 1);
        const auto &e = m_bloc->events.first();
        // Both close entries send the same event type and differ only in allTeams, while blocking
        // has a type of its own.
        if (const auto *c = std::get_if<ChatScreenCloseConveresation>(&e))
            QCOMPARE(QStringLiteral("close:") + (c->allTeams ? "true" : "false"), event);
        else
            QVERIFY(std::holds_alternative<ChatScreenBlockConveresation>(e) && event == QLatin1String("block"));
        // The pane stays until the server did it.
        QVERIFY(m_actions.isEmpty());
        // Plays the server's success. Only this state, not the click, makes the header call
        // onAction.
        m_bloc->show(ChatScreenClose{});
        QCOMPARE(m_actions, (QList<QStringList>{{"", ""}}));
    }

    void refusalIsShownAndThePaneStays()
    {
        makeHeader(visitor());
        m_header->choose(ChatHeader::MenuEntry::Block);
        m_bloc->show(ChatScreenActionRefused{ChatScreenActionRefused::Action::Block, false});
        // The dialog may appear only once the event loop has run, so the check is retried until it
        // does.
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("Error"));
        QVERIFY(m_actions.isEmpty());
        AlertDialog::current()->action(0)->click();
        // A later close of the controller's own (say the conversation ended elsewhere) is not this header's.
        m_bloc->show(ChatScreenClose{});
        // In endingActions the same state lets the pane go. Here the refusal has already ended the
        // header's wait, so the state must pass without an action.
        QVERIFY(m_actions.isEmpty());
    }

    // A transfer sends nothing to the bloc. The code "sales" comes from the state shown in
    // makeHeader, and choosing the target is left to whoever set onAction.
    void transferHandsTheDepartmentToTheOwner()
    {
        makeHeader(visitor());
        m_header->menuAction(ChatHeader::MenuEntry::Transfer)->trigger();
        QCOMPARE(m_actions, (QList<QStringList>{{"move", "sales"}}));
        QVERIFY(m_bloc->events.isEmpty());
    }

    // Unlike closing a conversation or blocking, going back waits for no answer: the event and the
    // owner's call both follow from the click alone.
    void backClosesThePane()
    {
        makeHeader(visitor());
        m_header->backButton()->click();
        QCOMPARE(m_bloc->events.size(), 1);
        QVERIFY(std::holds_alternative<ChatScreenCloseScreen>(m_bloc->events.first()));
        QCOMPARE(m_actions, (QList<QStringList>{{"", ""}}));
    }

    void titlePushesTheInfoPageOnlyWhenNarrow()
    {
        int made = 0;
        // A factory, not a finished page: it is called only when a page is really pushed, and the
        // counter shows that.
        makeHeader(visitor(), [&made] {
            ++made;
            return new QLabel(QStringLiteral("info"));
        });
        m_header->titleButton()->click();
        QCOMPARE(made, 0);
        QCOMPARE(m_stack->depth(), 1);
        // Set after the header was built, so the layout must be read at the time of the click and
        // not kept from construction.
        narrowLayout = true;
        m_header->titleButton()->click();
        QCOMPARE(made, 1);
        QCOMPARE(m_stack->depth(), 2);
    }

    // Without an infoPage in the context the header makes a ChatInfoScreen itself.
    void titlePushesTheVisitorPageByDefault()
    {
        makeHeader(visitor());
        narrowLayout = true;
        m_header->titleButton()->click();
        QCOMPARE(m_stack->depth(), 2);
        QVERIFY(qobject_cast<ChatInfoScreen *>(m_stack->top()));
    }

    // A code in neither list is missing from teamSeen, as "sales" is in the first two rows, and
    // must get no dot. Only an explicit false counts as unseen.
    void chips_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("unseenCodes");   // mapped to false
        QTest::addColumn<QStringList>("seenCodes");     // mapped to true
        QTest::addColumn<QStringList>("dots");          // codes with the red dot
        QTest::newRow("all seen") << "sales" << QStringList{} << QStringList{"support"} << QStringList{};
        QTest::newRow("unseen other") << "sales" << QStringList{"support"} << QStringList{} << QStringList{"support"};
        QTest::newRow("dot stays on the selected") << "sales" << QStringList{"sales", "support"} << QStringList{}
                                                   << QStringList{"sales", "support"};
    }
    void chips()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, unseenCodes);
        QFETCH(QStringList, seenCodes);
        QFETCH(QStringList, dots);
        m_bloc = std::make_unique<RecordingBloc>(m_widgets);
        Operator sara;
        sara.au = QStringLiteral("opsara0001");
        // A local row is destroyed when the test returns, before cleanup resets the bloc it refers
        // to.
        DepartmentChips chipsRow(*m_bloc, sara, false);
        chipsRow.show();
        auto s = state(visitor(), selected);
        for (const QString &c : unseenCodes)
            s.teamSeen.insert(c, false);
        for (const QString &c : seenCodes)
            s.teamSeen.insert(c, true);
        m_bloc->show(s);
        QVERIFY(chipsRow.isVisible());
        QStringList codes;
        QStringList marked;
        for (DepartmentChip *chip : chipsRow.chips()) {
            codes << chip->team().code;
            if (chip->unseen())
                marked << chip->team().code;
            const QString code = chip->team().code;
            // Asked first because in the last row "sales" is both selected and unseen: the fill of
            // the selection wins, while the dot stays.
            if (code == selected) {
                QCOMPARE(chip->fill(), QColor::fromRgba(0xFF007AFF));
                QCOMPARE(chip->titleColour(), QColor(Qt::white));
            } else if (unseenCodes.contains(code)) {
                // The value reads as alpha, red, green, blue, so this is black at alpha 0x1F,
                // about 12 percent.
                QCOMPARE(chip->fill(), QColor::fromRgba(0x1F000000));
            } else {
                QCOMPARE(chip->fill(), QColor(Qt::transparent));
                QCOMPARE(chip->titleColour(), QColor(Qt::black));
            }
        }
        QCOMPARE(codes, (QStringList{"sales", "support"}));  // "vip" lists another operator only
        QCOMPARE(marked, dots);
        // The second chip is "support", never the selected one in these rows, so the click is a
        // real change.
        chipsRow.chips().at(1)->click();
        const auto changes = m_bloc->eventsOf<ChatScreenChangeTeam>();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().team.code, QStringLiteral("support"));
    }

    // Twenty departments are wider than the row: the wheel and a drag bring
    // the far ones into view, and a drag that starts on a chip chooses none.
    void chipsBeyondTheRowAreReached_data() { inBothDirections(); }
    void chipsBeyondTheRowAreReached()
    {
        QFETCH(int, direction);
        // A copy of the list, since m_widgets is shared by all tests and the twenty departments
        // must not stay in it.
        auto widgets = std::make_shared<QList<MWidget>>(*m_widgets);
        QList<Team> many;
        for (int i = 0; i < 20; ++i)
            many << team(QStringLiteral("d%1").arg(i), QStringLiteral("دپارتمان شماره %1").arg(i));
        (*widgets)[0].config.departements = many;
        m_bloc = std::make_unique<RecordingBloc>(widgets);
        Operator sara;
        sara.au = QStringLiteral("opsara0001");
        QWidget window;
        window.setLayoutDirection(Qt::LayoutDirection(direction));
        window.resize(700, 60);
        auto *row = new DepartmentChips(*m_bloc, sara, false, &window);
        row->setGeometry(0, 10, 700, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_bloc->show(state(visitor(), QStringLiteral("d0")));
        QCOMPARE(row->chips().size(), 20);
        QWidget *viewport = row->viewport();
        // True only for a chip that lies wholly inside the viewport; one cut off at the edge
        // counts as out of view.
        const auto inView = [&](int i) {
            QWidget *chip = row->chips().at(i);
            const QRect r(chip->mapTo(viewport, QPoint(0, 0)), chip->size());
            return viewport->rect().contains(r);
        };
        // The row lays its chips out once the event loop runs.
        QTRY_VERIFY(!inView(19));
        QVERIFY(inView(0));

        // The wheel, turned towards the end, until the last chip is whole.
        for (int turn = 0; turn < 200 && !inView(19); ++turn) {
            // An angle of -120 is one notch of an ordinary wheel. The same sign is used in both
            // directions, so turning down must lead to the end in a right-to-left row too.
            QWheelEvent wheel(QPointF(viewport->rect().center()), viewport->mapToGlobal(QPointF(viewport->rect().center())),
                              QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(inView(19));
        QVERIFY(!inView(0));

        // A drag from a chip back towards the start: the first chip returns, no chip is chosen.
        const bool rtl = direction == int(Qt::RightToLeft);
        // The last but one, chip 18 of 0 to 19, which stands next to the last chip that the wheel
        // has just brought into view.
        QWidget *grabbed = row->chips().at(row->chips().size() - 2);
        // The pointer's path is fixed on the screen while the chip moves under it.
        const QPoint start = grabbed->mapToGlobal(grabbed->rect().center());
        QTest::mousePress(grabbed, Qt::LeftButton, {}, grabbed->mapFromGlobal(start));
        QPoint at = start;
        for (int step = 1; step <= 100 && !inView(0); ++step) {
            // Left to right, the pointer moves right to pull the start back in; right to left, the
            // start lies on the other side and the sign flips. Each step is 30 pixels, and the
            // point is mapped anew because the chip has moved meanwhile.
            at = start + QPoint(rtl ? -step * 30 : step * 30, 0);
            QTest::mouseMove(grabbed, grabbed->mapFromGlobal(at));
        }
        // Press and release both go to the same chip, as in a click, so the row itself has to tell
        // the drag from a choice.
        QTest::mouseRelease(grabbed, Qt::LeftButton, {}, grabbed->mapFromGlobal(at));
        QVERIFY(inView(0));
        QVERIFY(m_bloc->eventsOf<ChatScreenChangeTeam>().isEmpty());

        // A plain click still chooses.
        QTest::mouseClick(row->chips().at(1), Qt::LeftButton);
        QCOMPARE(m_bloc->eventsOf<ChatScreenChangeTeam>().size(), 1);
        QCOMPARE(m_bloc->eventsOf<ChatScreenChangeTeam>().first().team.code, QStringLiteral("d1"));
    }

    void oneDepartmentShowsNoChips()
    {
        m_bloc = std::make_unique<RecordingBloc>(m_widgets);
        Operator john;
        john.au = QStringLiteral("opjohn0002");  // sees sales and vip
        DepartmentChips chipsRow(*m_bloc, john, false);
        chipsRow.show();
        m_bloc->show(state(visitor()));
        QCOMPARE(chipsRow.chips().size(), 2);
        Operator other;
        other.au = QStringLiteral("opother0003");  // sees sales alone
        // A second row on the same bloc; both rows receive the states shown from here on.
        DepartmentChips single(*m_bloc, other, false);
        single.show();
        m_bloc->show(state(visitor()));
        // The test called show() itself, so it is the row that hides when there is nothing to
        // choose between.
        QVERIFY(!single.isVisible());
        QVERIFY(single.chips().isEmpty());
        // An operator chat has its one team.
        auto opChat = state(visitor(QStringLiteral("NaN")), QStringLiteral("all"));
        // This id makes the state's own team the only department, whatever the widget lists. The
        // row that held john's two chips must hide again.
        opChat.visitor->id = QStringLiteral("operator");
        m_bloc->show(opChat);
        QVERIFY(!chipsRow.isVisible());
    }
};

// Widgets need a QApplication, which this main creates before running the tests.
QTEST_MAIN(TestChatHeader)
#include "tst_chat_header.moc"
