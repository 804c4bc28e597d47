// Saves pictures of the home screen with the sample data as the console shows
// them: Persian, right to left, light and dark, wide and narrow; each tab, the
// main menu open and the profile page. Run by scripts/screenshots.sh on a
// virtual screen; the folder to write to is its one argument.

#include "home_session/home_fixture.h"
#include "support/sample_console.h"
#include "support/screenshot.h"
#include "fake_home.h"
#include "stand_in.h"
#include "support/memory_credential_store.h"
#include "support/picture_network.h"
#include "wait_for.h"

#include "data/box/box_store.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "panel.h"
#include "platform/services.h"
#include "plugins/emoji_picker.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/composer.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conv_screen_parts.h"
#include "ui/op_info/operator_info_screen.h"
#include "ui/utils/core/home_stream.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/ownership.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/widget_settings/widget_screens.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Set by the controller factory when a home screen asks for its controller. The parent owns the
// object, so the pointer turns null when the parent deletes it.
QPointer<FakeHome> g_home;
// Owned here, while the sessions carry only a bare pointer to it. It has to exist before
// sampleSession() is called, or the session goes out with a null stream.
std::unique_ptr<HomeStream> g_stream;

// Writes one picture and returns whether the file was written. An open menu is a window of its
// own, which grab() leaves out, so withPopups copies that area of the screen instead.
bool save(QWidget *window, const QString &path, bool withPopups = false)
{
    QTest::qWait(400);  // layout, fonts, pictures and the first paint settle
    // The screen copy takes the window's position and size, so it shows only what lies on the
    // screen; grab() has the widget paint itself and does not depend on that.
    QPixmap shot = withPopups ? window->screen()->grabWindow(0, window->x(), window->y(), window->width(),
                                                             window->height())
                              : window->grab();
    const bool ok = shot.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// The session as the controller would publish it, from the stand-in's sample data.
HomeShowApp sampleSession(bool dark)
{
    HomeShowApp app;
    OperatorRepository &ops = OperatorRepository::instance();
    // Dereferenced without a check: the sample data must hold this operator.
    app.op = *waitForResult(ops.getOp(kSara));
    app.di = waitForResult(ops.getDi(kSara)).value_or(QList<Di>());
    for (const QString &au : getWidgetAuList(app.di)) {
        if (auto w = waitForResult(WidgetRepository::instance().getWidget(ops.broswerId(), au)))
            app.widgets << *w;
        // Collects the colleagues of the operator's widgets, leaving out the operator. Someone who
        // serves two widgets is listed once, with the membership met first.
        for (const Di &member : waitForResult(WidgetRepository::instance().getDi(ops.broswerId(), au)))
            if (member.opAu != kSara && std::none_of(app.partners.cbegin(), app.partners.cend(),
                                                     [&](const Di &p) { return p.opAu == member.opAu; }))
                app.partners << member;
    }
    // Fixed, whatever grade the memberships hold.
    app.isCreator = true;
    app.dark = dark;
    app.stream = g_stream.get();
    return app;
}

}  // namespace

// Walks through four passes, light then dark and in each wide then narrow, building the console
// anew for each and publishing session states by hand through g_home. Returns 2 when no output
// folder comes back, 1 when the setup or a picture fails, and 0 otherwise.
LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    QTemporaryDir scratch;
    StandIn standIn;
    if (!startSampleConsole(scratch, standIn))
        return 1;
    platform::services().emojiPicker = std::make_shared<host::GridEmojiPicker>();
    // The menu's widget entries and "New Widget" open these, as in the console.
    registerWidgetScreens();
    // Must be in place before the first build, since the home screen gets its controller from
    // here. The fake only records events, so the screen moves on when a state is set on it.
    HomeScreen::controllerFactory() = [](QObject *parent) {
        g_home = new FakeHome(parent);
        return g_home.data();
    };

    RestartWrapper window;
    // A restart always counts as signed in here, without reading the stored login.
    window.setDecision([]() -> QCoro::Task<PanelArgs> { co_return PanelArgs{std::nullopt, true}; });
    // Pictures with menus are cut from the screen, so the window sits at its corner to fit as much
    // as possible.
    window.move(0, 0);
    window.show();
    // Gathered with &=, which still runs its right side after a failure, so one bad picture does
    // not stop the later ones.
    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Stored before the build, and passed again in the session's own dark flag.
        preferences().setBool(QStringLiteral("darkMode"), dark);
        for (const bool wide : {true, false}) {
            HomeShell::instance().reset();
            // The width is set before the build because a session keeps the layout it began with:
            // narrowing a wide one later brings up the refresh page, pictured near the end of the
            // wide pass.
            window.resize(wide ? 1280 : 900, 800);
            QTest::qWait(100);
            // Made before sampleSession() below takes its address.
            g_stream = std::make_unique<HomeStream>();
            window.build(PanelArgs{std::nullopt, true});
            if (wide) {
                // The first load failed: the page every screen shows for a failed read.
                g_home->set(HomeLoadFailed{HomeLoadFailure::Connection, QStringLiteral("All")});
                QTest::qWait(100);
                ok &= save(&window, out.filePath(QStringLiteral("home-load-failed-%1.png").arg(mode)));
            }
            g_home->set(sampleSession(dark));
            // The list is looked up only after the session is published, as the pages before it
            // are for loading or failure. Without it no further picture makes sense, so the run
            // ends.
            auto *home = qobject_cast<HomeScreen *>(window.panel()->pages()->top());
            ConvScreen *list = home ? home->convScreen() : nullptr;
            if (!list)
                return 1;
            QTest::qWait(300);
            // Sent once the session that carries the stream has had its 300 ms to be shown.
            g_stream->add({{{"t", "vi"}, {"au", "visita0001"}, {"lat", "1"}},
                           {{"t", "op"}, {"au", "opjohn0002"}, {"lat", "1"}}});
            const QString layout = wide ? QStringLiteral("wide") : QStringLiteral("narrow");
            // Indexed by tab position, so the order must follow the tab bar's and there must be a
            // name for each tab. Tab 0 in the wide light pass gives home-wide-chat-light.png.
            static const char *const tabs[] = {"chat", "archive", "online", "partners"};
            for (int tab = 0; tab < list->tabBar()->count(); ++tab) {
                list->selectTab(tab);
                ok &= save(&window, out.filePath(QStringLiteral("home-%1-%2-%3.png").arg(layout, tabs[tab], mode)));
            }
            // The loop ends on the last tab; the notices and the row click below need the
            // conversations in view.
            list->selectTab(ConvScreen::ChatTab);
            // The lines under the header: the socket away, then a failed reload.
            list->setNotice(QStringLiteral("اتصال برقرار نیست؛ در حال اتصال دوباره…"));
            ok &= save(&window, out.filePath(QStringLiteral("home-%1-reconnecting-%2.png").arg(layout, mode)));
            list->setNotice(QStringLiteral("بارگیری دوباره انجام نشد: اتصال به سرور برقرار نشد."),
                            QStringLiteral("تلاش دوباره"), [] {});
            ok &= save(&window, out.filePath(QStringLiteral("home-%1-reload-failed-%2.png").arg(layout, mode)));
            // Cleared so that the line does not show in the pictures that follow.
            list->setNotice(QString());
            if (wide) {
                // The widget filter and the list menu, each opened by its button.
                const std::pair<QToolButton *, const char *> menus[] = {
                    {list->header()->filterButton(), "filter-menu"}, {list->header()->listMenuButton(), "list-menu"}};
                for (const auto &[button, what] : menus) {
                    // A missing or hidden button fails the run, but the other menu still gets its
                    // turn.
                    if (!button || !button->isVisible()) {
                        std::printf("no button for the %s\n", what);
                        ok = false;
                        continue;
                    }
                    QTest::mouseClick(button, Qt::LeftButton);
                    ok &= waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; });
                    ok &= save(&window, out.filePath(QStringLiteral("home-%1-%2.png").arg(QLatin1String(what), mode)), true);
                    // Closed before the next button is clicked, whose wait would otherwise be met
                    // at once by this menu.
                    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                        menu->close();
                }
            }
            {
                // A conversation open beside the list (wide) or as a page (narrow).
                HomeShowApp open = sampleSession(dark);
                // The visitor in the session is what opens the conversation. When the record is
                // not found, the conversation pictures are passed over.
                open.visitor = WidgetRepository::instance().getVisitor(QStringLiteral("visita0001"));
                // Opened from its row, which the list then marks.
                if (QListView *rows = list->visitorView(); wide && rows->model()->rowCount() > 0)
                    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                                      rows->visualRect(rows->model()->index(0, 0)).center());
                if (open.visitor) {
                    // The row click only reached the fake as an event, so the opened conversation
                    // is published by hand.
                    g_home->set(open);
                    QTest::qWait(2000);
                    ok &= save(&window, out.filePath(QStringLiteral("home-%1-conversation-%2.png").arg(layout, mode)));
                    auto *chat = window.findChild<ChatScreen *>();
                    if (wide && chat) {
                        // The chat's actions menu, opened by its button.
                        if (auto *header = chat->findChild<ChatHeader *>(); header && header->menuOpener()) {
                            QTest::mouseClick(header->menuOpener(), Qt::LeftButton);
                            ok &= save(&window, out.filePath(QStringLiteral("home-wide-conversation-actions-%1.png").arg(mode)), true);
                            header->menu()->close();
                        }
                        // An answer's own menu: reply, edit, delete.
                        for (int row = 0; row < chat->listModel()->rowCount(); ++row) {
                            // Looks for the first answer whose menu opener lies wholly inside the
                            // visible part of the list, since a click outside it would miss. One
                            // picture is enough, so the loop stops there.
                            const RowView v = chat->bubbles()->view(row);
                            if (v.kind != RowView::Kind::Bubble || v.visitorSide)
                                continue;
                            const RowGeometry g = chat->bubbles()->geometry(row, chat->listView()->rowRect(row));
                            if (!chat->listView()->viewport()->rect().contains(g.opener))
                                continue;
                            QTest::mouseClick(chat->listView()->viewport(), Qt::LeftButton, {}, g.opener.center());
                            ok &= save(&window, out.filePath(QStringLiteral("home-wide-conversation-message-menu-%1.png").arg(mode)), true);
                            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                                menu->close();
                            break;
                        }
                        // The emoji panel open under the composer.
                        if (auto *composer = chat->findChild<Composer *>()) {
                            // This button opens the panel and, clicked again below, closes it, so
                            // that the wide monitor picture is free of it.
                            QTest::mouseClick(composer->emojiButton(), Qt::LeftButton);
                            ok &= save(&window, out.filePath(QStringLiteral("home-wide-conversation-emoji-%1.png").arg(mode)));
                            // The first group's grid, its tab clicked.
                            if (auto *groups = window.findChild<QTabBar *>(QStringLiteral("emojiGroups")); groups && groups->count() > 1) {
                                // The tab at index 1, hence the check for more than one.
                                QTest::mouseClick(groups, Qt::LeftButton, {}, groups->tabRect(1).center());
                                ok &= save(&window, out.filePath(QStringLiteral("home-wide-conversation-emoji-grid-%1.png").arg(mode)));
                            }
                            QTest::mouseClick(composer->emojiButton(), Qt::LeftButton);
                        }
                        // A desktop monitor's width; the window is wider than the virtual screen.
                        window.resize(1920, 1080);
                        QTest::qWait(300);
                        // Taken with grab(), so the part beyond the screen's edge is in the
                        // picture as well.
                        ok &= save(&window, out.filePath(QStringLiteral("home-wide-conversation-1920-%1.png").arg(mode)));
                        window.resize(1280, 800);
                        QTest::qWait(300);
                    }
                    // In the narrow layout the conversation is a page on top of the list; it is
                    // popped so that the list is in front again.
                    if (!wide)
                        window.panel()->pages()->pop();
                    // The conversation closed, as the session says so to the list: no row stays marked.
                    g_stream->add(HomeStreamItem{HomeStreamEntry{{QStringLiteral("au"), QString::fromLatin1(kClosedNow)}}});
                    // A fresh session without a visitor replaces the one that held the
                    // conversation open.
                    g_home->set(sampleSession(dark));
                    QTest::qWait(300);
                }
            }
            if (wide) {
                list->header()->mainMenuButton()->click();
                ok &= save(&window, out.filePath(QStringLiteral("home-main-menu-%1.png").arg(mode)), true);
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                    menu->close();
                QTest::qWait(100);
                // Laid over the home page and popped after the picture, so the narrowing below
                // happens with the home screen in front.
                window.panel()->pages()->show(
                    new OperatorInfoScreen(OpInfoStartWith{QStringLiteral("edit")}, kSara, dark));
                ok &= save(&window, out.filePath(QStringLiteral("profile-%1.png").arg(mode)));
                window.panel()->pages()->pop();
                // The window made narrow under a wide session: the page that asks for a refresh.
                window.resize(900, 800);
                // The page is looked up by object name on each try, as it may not exist yet or may
                // still be hidden.
                ok &= waitUntil([&] { return window.findChild<QWidget *>(QStringLiteral("NeedRefresh")) &&
                                             window.findChild<QWidget *>(QStringLiteral("NeedRefresh"))->isVisible(); });
                ok &= save(&window, out.filePath(QStringLiteral("home-need-refresh-%1.png").arg(mode)));
                window.resize(1280, 800);
            } else {
                // A session without a widget: the alert that one must be made.
                g_home->set(HomeNoWidgetError{});
                AlertDialog *alert = nullptr;
                ok &= waitUntil([&] { return (alert = AlertDialog::current()) != nullptr; });
                if (alert) {
                    ok &= saveWindowWith(&window, {alert}, out.filePath(QStringLiteral("home-no-widget-%1.png").arg(mode)));
                    // The alert is dismissed through its first action and awaited until gone, so
                    // that it does not linger into the next pass.
                    QTest::mouseClick(alert->action(0), Qt::LeftButton);
                    ok &= waitUntil([] { return AlertDialog::current() == nullptr; });
                }
            }
        }
    }
    return ok ? 0 : 1;
}
