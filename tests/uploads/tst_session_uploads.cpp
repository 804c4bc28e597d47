// A widget document's changes belong to the session, not to the screen they
// were made on: two changes, the first held at the stand-in, then "Back".
// Once the answer comes the second change follows it and the server holds
// it, with what follows an accepted upload; a refusal is told though the
// screen is gone, and the screen opened meanwhile shows the newest state.

#include "ui/utils/core/outbox_writes.h"
#include "automation/automation_fixture.h"
#include "uploads/upload_taps.h"
#include "uploads/widget_edits.h"
#include "dialogs/alert_helpers.h"
#include "support/stack_window.h"

#include "data/operator.h"
#include "data/source/sp_data_sources.h"
#include "ui/asign/asign_screen.h"
#include "ui/departments/departement_list.h"
#include "ui/departments/departement_title_screen.h"
#include "ui/departments/departements_bloc.h"
#include "ui/departments/departements_screen.h"
#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/dialog_flow/dialog_flow_screen.h"
#include "ui/help_center/help_cat_title_screen.h"
#include "ui/help_center/help_center_settings_bloc.h"
#include "ui/help_center/help_center_settings_screen.h"
#include "ui/menu_maker/menu_maker_bloc.h"
#include "ui/menu_maker/menu_maker_screen.h"
#include "ui/rating/rating_bloc.h"
#include "ui/rating/rating_screen.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/light_input.h"
#include "platform/services.h"
#include "ui/widget_hooks/hooks_list_screen.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/widget_hooks/widget_hooks_bloc.h"
#include "ui/widget_delete/wi_delete_bloc.h"
#include "ui/widget_delete/wi_delete_screen.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"
#include "ui/widget_start_conv/form_bloc.h"
#include "ui/widget_start_conv/form_body.h"
#include "ui/widget_start_conv/start_conv_screen.h"
#include "ui/widget_working_hours/working_hours_bloc.h"
#include "ui/widget_working_hours/working_hours_screen.h"
#include "ui/utils/widgets/form_switch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>

using namespace automationtest;
using namespace lumeno::test;
using namespace uploadtest;

namespace {

// The widget's configuration as the service holds it.
nlohmann::json storedConfig(AutomationFixture &f, const QString &au)
{
    // The loop returns a part of this state, so the state has to live in a variable while it runs.
    const nlohmann::json state = f.standIn().state();
    // The configuration may be held as text or as an object, and both come back parsed.
    // patchConfig() writes it as text, for one.
    for (const auto &w : state["widgets"])
        if (w["au"] == au.toStdString())
            return w["config"].is_string() ? nlohmann::json::parse(w["config"].get<std::string>()) : w["config"];
    // Becomes a JSON null when no widget has this au, as after its deletion. Callers ask
    // is_object() or is_null() before they reach for a key.
    return nullptr;
}

// Merges the given keys into one widget's configuration and leaves its other keys alone: {"btact":
// "true"} sets just that one. The whole list of widgets is handed back, so the other widgets go
// along as they were. An au that is not in the list changes nothing. Screens opened earlier do not
// learn of it, so the cases call it before they open one.
void patchConfig(AutomationFixture &f, const QString &au, const nlohmann::ordered_json &changes)
{
    nlohmann::ordered_json widgets = nlohmann::ordered_json::parse(f.standIn().state()["widgets"].dump());
    for (auto &w : widgets) {
        if (w["au"] != au.toStdString())
            continue;
        nlohmann::ordered_json config =
            w["config"].is_string() ? nlohmann::ordered_json::parse(w["config"].get<std::string>()) : w["config"];
        for (auto it = changes.begin(); it != changes.end(); ++it)
            config[it.key()] = it.value();
        // Written back as text whichever form it had; storedConfig() reads either.
        w["config"] = config.dump();
    }
    f.standIn().patchState({{"widgets", widgets}});
}

// Asks the server each time, so a change whose save is still held is not in the result. That lets
// the cases hand an outdated widget to a screen and see whether it shows the newer state all the
// same. A widget that is not found gives an empty one, and a failed request throws out of
// waitForResult().
MWidget loadedWidget(const QString &au)
{
    return waitForResult(WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), au))
        .value_or(MWidget{});
}

// The server time noted for the widget's bot data. Empty means that none was noted yet, so a value
// shows that the step after an accepted upload has run.
std::optional<QString> stamp(const QString &au)
{
    return OperatorRepository::instance().serverTime(botDataSetKey(au));
}

// Waits for a popup of the given kind to be the active one and gives null if the time runs out.
// With 0 it looks just once, which is how callers ask whether an editor has closed. The wait's own
// result is dropped because the pointer says the same.
template <class T>
T *popup(int timeoutMs = 3000)
{
    T *found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = qobject_cast<T *>(QApplication::activePopupWidget())) != nullptr; },
                          timeoutMs);
    return found;
}


// False if no such question comes up within three seconds or its button cannot be pressed.
bool confirmDeletion()
{
    return pressAction(waitForAlert(3000), QString::fromUtf8("بله، حذف شود"));
}

// Keeps the order of the list, so callers can compare whole sequences or look at the last entry.
// The items must have the key, since reading an absent one from a constant JSON object is
// undefined.
QStringList keysOf(const nlohmann::json &list, const char *key)
{
    QStringList out;
    for (const auto &item : list)
        out << text(item[key]);
    return out;
}

// One screen whose uploads go to the session.
struct Case {
    QString path;  // the upload's operation path
    QString what;  // how the refused-save alert names the document
    // Runs before the screen opens and puts the starting data on the server; empty where the
    // fixture's own data will do.
    std::function<void(AutomationFixture &)> store;
    // Called twice in a case, so each call has to make a new screen.
    std::function<QWidget *()> open;
    // Describes the starting data, so it may never be true for a screen opened again after both
    // changes.
    std::function<bool(QWidget *)> loaded;
    // Two changes through the controls; the first one's answer is held.
    std::function<bool(QWidget *)> twoChanges;
    // The screen shows the second change.
    std::function<bool(QWidget *)> showsSecond;
    // The server holds the second change, and what follows it came.
    std::function<bool(AutomationFixture &)> holdsSecond;
};

// Deletes both dialogs. The rows leave the list at once here, without waiting for the server, and
// the accepted upload leaves a time stamp for the bot's data.
Case dialogFlow()
{
    Case c;
    c.path = QStringLiteral("flows/upload.php");
    c.what = QString::fromUtf8("پاسخ های ربات");
    c.store = [](AutomationFixture &f) {
        f.store("flows", kBlog,
                R"([{"c":"d1","t":"one","w":[],"r":"x","a":"","df":"main"},)"
                R"({"c":"d2","t":"two","w":[],"r":"y","a":"","df":"main"}])");
    };
    c.open = [] { return new DialogFlowScreen(kBlog, false); };
    // Copied into the functions below, as they outlive this call. The cast holds because they are
    // given only what open() made.
    const auto page = [](QWidget *w) { return static_cast<DialogFlowScreen *>(w); };
    c.loaded = [page](QWidget *w) { return page(w)->pages()->currentIndex() == DialogFlowScreen::List; };
    // The last row is deleted twice: of two rows first the one at index 1, and then, with one row
    // left, the one at index 0. The size is read again for the second deletion, so this works only
    // if the first row has already left the list.
    c.twoChanges = [page](QWidget *w) {
        return menuEntry(page(w)->rows().value(page(w)->rows().size() - 1), QString::fromUtf8("حذف"))
               && menuEntry(page(w)->rows().value(page(w)->rows().size() - 1), QString::fromUtf8("حذف"));
    };
    c.showsSecond = [page](QWidget *w) { return page(w)->rows().isEmpty(); };
    // An empty list alone could be stored before the client has handled the answer; the stamp
    // shows that it has.
    c.holdsSecond = [](AutomationFixture &f) {
        return f.storedList("flows", kBlog) == nlohmann::json::array() && stamp(kBlog).has_value();
    };
    return c;
}

// Both changes go into the same message field, so the second one contains the first: "one", saved,
// and then "two" behind it make "onetwo". A stored "one" would mean that the second change was
// lost.
Case chatMenu()
{
    Case c;
    c.path = QStringLiteral("qa/upload.php");
    c.what = QString::fromUtf8("منوی گفتگو");
    c.store = [](AutomationFixture &f) {
        f.store("qa", kBlog, R"([{"code":"g1","title":"Orders","itsGroup":"true","message":"","jobs":[],"conditions":[]}])");
    };
    c.open = [] {
        MWidget w;
        w.au = kBlog;
        return new MenuMakerScreen(false, w);
    };
    const auto page = [](QWidget *w) { return static_cast<MenuMakerScreen *>(w); };
    c.loaded = [page](QWidget *w) {
        return page(w)->pages()->currentIndex() == MenuMakerScreen::Root
               && page(w)->findChild<QPushButton *>(QStringLiteral("menuGroupRow"));
    };
    c.twoChanges = [page](QWidget *w) {
        auto *row = page(w)->findChild<QPushButton *>(QStringLiteral("menuGroupRow"));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // The message field belongs to the group's own page, so typing waits until that page is in
        // front.
        if (!QTest::qWaitFor([&] { return page(w)->pages()->currentIndex() == MenuMakerScreen::Node; }, 5000))
            return false;
        QTest::keyClicks(page(w)->messageField(), QStringLiteral("one"));
        QTest::mouseClick(page(w)->saveButton(), Qt::LeftButton);
        // Its upload is out: the same menu cannot go twice.
        if (page(w)->saveButton()->isEnabled())
            return false;
        // More typing makes the menu differ from the one on its way, and Save comes back. This
        // pair of checks tells "off while the same menu is out" from "off until the answer".
        QTest::keyClicks(page(w)->messageField(), QStringLiteral("two"));
        if (!page(w)->saveButton()->isEnabled())
            return false;
        QTest::mouseClick(page(w)->saveButton(), Qt::LeftButton);
        return true;
    };
    c.showsSecond = [page](QWidget *w) {
        const auto &data = page(w)->bloc()->allData();
        return data.size() == 1 && data[0].message == QLatin1String("onetwo");
    };
    // The size and the type are checked before the first item is read, as the list may still be
    // the old one or not there at all while this is polled.
    c.holdsSecond = [](AutomationFixture &f) {
        const nlohmann::json menu = f.storedList("qa", kBlog);
        return menu.is_array() && menu.size() == 1 && text(menu[0]["message"]) == QLatin1String("onetwo");
    };
    return c;
}

// Deletes both hooks. On this screen the rows stay until the answer, so the second deletion names
// row 1, where the dialogs' case takes the last row again.
Case hooks()
{
    Case c;
    c.path = QStringLiteral("php/hooks/upload.php");
    c.what = QString::fromUtf8("قلاب ها");
    c.store = [](AutomationFixture &f) {
        f.store("hooks", kBlog,
                R"([{"t":"h1","m":"one","o":"false","c":[]},{"t":"h2","m":"two","o":"false","c":[]}])");
    };
    c.open = [] {
        MWidget w;
        w.au = kBlog;
        return new HooksListScreen(w, false);
    };
    const auto page = [](QWidget *w) { return static_cast<HooksListScreen *>(w); };
    c.loaded = [page](QWidget *w) { return page(w)->rows().size() == 2; };
    const auto remove = [page](QWidget *w, int row) {
        return menuEntry(page(w)->rows().value(row), QString::fromUtf8("حذف"));
    };
    // The list shows what the server holds: both rows stay until it answers.
    c.twoChanges = [remove](QWidget *w) { return remove(w, 0) && remove(w, 1); };
    // True on the screen opened again although the server still holds both hooks: the list has to
    // come from the changes that wait in the session.
    c.showsSecond = [page](QWidget *w) { return page(w)->rows().isEmpty(); };
    c.holdsSecond = [](AutomationFixture &f) { return f.storedList("hooks", kBlog) == nlohmann::json::array(); };
    return c;
}

// The rules are part of the widget's configuration and not a document of their own, so this case
// goes through the save of the whole widget. The two rules are patched in first.
Case rules()
{
    Case c;
    c.path = QStringLiteral("wi/edit.php");
    c.what = QString::fromUtf8("قوانین اختصاص");
    c.store = [](AutomationFixture &f) {
        patchConfig(f, kShop,
                    {{"asigns", nlohmann::ordered_json::parse(
                                    R"([{"code":"contains","tag":"tagcart001","value":"/cart","operators":[]},)"
                                    R"({"code":"contains","tag":"tagblog002","value":"/blog","operators":[]}])")}});
    };
    // The widget is loaded anew for each screen. While the first save is held it still has both
    // rules, so the empty list expected below cannot come from it.
    c.open = [] { return new AsignScreen(loadedWidget(kShop), false); };
    const auto page = [](QWidget *w) { return static_cast<AsignScreen *>(w); };
    c.loaded = [page](QWidget *w) { return page(w)->ruleRows().size() == 2; };
    // The rows stand until the server answers.
    c.twoChanges = [page](QWidget *w) {
        return menuEntry(page(w)->ruleRows().value(0), QString::fromUtf8("حذف"))
               && menuEntry(page(w)->ruleRows().value(1), QString::fromUtf8("حذف"));
    };
    c.showsSecond = [page](QWidget *w) { return page(w)->ruleRows().isEmpty(); };
    c.holdsSecond = [](AutomationFixture &f) {
        const nlohmann::json config = storedConfig(f, kShop);
        // Compared with an empty array, not merely tested for being empty, because a key that was
        // dropped altogether would not mean the same.
        return config.is_object() && config["asigns"] == nlohmann::json::array();
    };
    return c;
}

// Two different kinds of change, a new title and a deletion, on the fixture's own two categories.
// Nothing needs to be stored first.
Case helpCentre()
{
    Case c;
    c.path = QStringLiteral("help-center/upload.php");
    c.what = QString::fromUtf8("مرکز راهنما");
    c.store = [](AutomationFixture &) {};
    c.open = [] { return new HelpCenterSettingsScreen(loadedWidget(kShop), false, false); };
    const auto page = [](QWidget *w) { return static_cast<HelpCenterSettingsScreen *>(w); };
    c.loaded = [page](QWidget *w) {
        return std::holds_alternative<HelpCenterSettingsLoaded>(page(w)->bloc()->state())
               && page(w)->categories().size() == 2;
    };
    c.twoChanges = [page](QWidget *w) {
        page(w)->editCategory(1);
        // The editor is deleted with its panel, and this pointer then turns null instead of
        // dangling.
        QPointer<HelpCatTitleScreen> editor;
        if (!QTest::qWaitFor([&] {
                CentredPanel *panel = CentredPanel::current();
                return panel && (editor = panel->findChild<HelpCatTitleScreen *>());
            }, 3000))
            return false;
        editor->titleInput()->editor()->setText(QStringLiteral("Renamed"));
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
        // The deletion's question comes up next, so the editor's panel has to be gone first.
        if (!QTest::qWaitFor([] { return !CentredPanel::current(); }, 3000))
            return false;
        // The category at index 0 goes and the renamed one moves up, which is why the checks look
        // for "Renamed" at index 0 of a list of one.
        page(w)->deleteCategory(0);
        return confirmDeletion();
    };
    c.showsSecond = [page](QWidget *w) {
        return page(w)->categories().size() == 1 && page(w)->categories()[0].title == QLatin1String("Renamed");
    };
    // The stamp for the retraining notice, and the widget saved without the
    // home-page article of the deleted category.
    c.holdsSecond = [](AutomationFixture &f) {
        // The accepted upload has two consequences that come after it, so this is polled until all
        // of them are there: the stamp, and a second request that saves the widget. The article's
        // id is searched for in the dumped text, which works whatever shape the entries have.
        const nlohmann::json stored = f.storedList("help-center", kShop);
        const nlohmann::json config = storedConfig(f, kShop);
        return stored.is_array() && keysOf(stored, "title") == QStringList{QStringLiteral("Renamed")}
               && stamp(kShop).has_value() && config.is_object() && config["mAr"].is_array()
               && !QString::fromStdString(config["mAr"].dump()).contains(QLatin1String("qship00001"));
    };
    return c;
}

// Adds two departments to the fixture's two. The changes go out as saves of the whole widget, like
// those of the rules.
Case departements()
{
    Case c;
    c.path = QStringLiteral("wi/edit.php");
    c.what = QString::fromUtf8("دپارتمان ها");
    c.store = [](AutomationFixture &) {};
    c.open = [] { return new DepartementsScreen(loadedWidget(kShop), false); };
    const auto page = [](QWidget *w) { return static_cast<DepartementsScreen *>(w); };
    c.loaded = [page](QWidget *w) {
        return page(w)->list()->isVisibleTo(w) && page(w)->list()->model()->rowCount() == 2;
    };
    // Waits until the editor has closed before it reports success. The next call looks for an
    // active editor, and would otherwise find this one and type its title there.
    const auto add = [page](QWidget *w, const QString &title) {
        page(w)->newButton()->click();
        auto *editor = popup<DepartementTitleScreen>();
        if (!editor)
            return false;
        editor->titleInput()->editor()->setText(title);
        editor->okButton()->click();
        return QTest::qWaitFor([&] { return !popup<DepartementTitleScreen>(0); }, 3000);
    };
    c.twoChanges = [add](QWidget *w) { return add(w, QStringLiteral("First")) && add(w, QStringLiteral("Second")); };
    // Two from the fixture and both new ones, though the widget this screen was given has only the
    // first two.
    c.showsSecond = [page](QWidget *w) { return page(w)->list()->model()->rowCount() == 4; };
    // The last title shows that the newest change arrived, and the count of four that it carried
    // "First" with it.
    c.holdsSecond = [](AutomationFixture &f) {
        const nlohmann::json config = storedConfig(f, kShop);
        return config.is_object() && keysOf(config["departements"], "title").endsWith(QStringLiteral("Second"))
               && config["departements"].size() == 4;
    };
    return c;
}

// An edit for the cases that mix screens. It expects exactly two departments when it opens, so it
// can be used only once in a line of edits: a second screen would already show three rows.
WidgetEdit departementAdded()
{
    WidgetEdit e;
    e.open = [] { return new DepartementsScreen(loadedWidget(kShop), false); };
    const auto page = [](QWidget *w) { return static_cast<DepartementsScreen *>(w); };
    e.loaded = [page](QWidget *w) {
        return page(w)->list()->isVisibleTo(w) && page(w)->list()->model()->rowCount() == 2;
    };
    e.change = [page](QWidget *w) {
        QTest::mouseClick(page(w)->newButton(), Qt::LeftButton);
        auto *editor = popup<DepartementTitleScreen>();
        if (!editor)
            return false;
        QTest::keyClicks(editor->titleInput()->editor(), QStringLiteral("First"));
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return !popup<DepartementTitleScreen>(0); }, 3000);
    };
    // Asks only whether the title is there, so it stays true when other edits have changed the
    // rest of the widget.
    e.holds = [](AutomationFixture &f) {
        const nlohmann::json config = storedConfig(f, kShop);
        return config.is_object() && keysOf(config["departements"], "title").contains(QStringLiteral("First"));
    };
    return e;
}

// Deletes the first of two rules. The fixture's configuration must have been patched with both
// beforehand, or the screen never counts as loaded.
WidgetEdit ruleDeleted()
{
    WidgetEdit e;
    e.open = [] { return new AsignScreen(loadedWidget(kShop), false); };
    const auto page = [](QWidget *w) { return static_cast<AsignScreen *>(w); };
    e.loaded = [page](QWidget *w) { return page(w)->ruleRows().size() == 2; };
    e.change = [page](QWidget *w) { return menuEntry(page(w)->ruleRows().value(0), QString::fromUtf8("حذف")); };
    // One rule left of two. An unsaved or lost deletion would show 2 here.
    e.holds = [](AutomationFixture &f) {
        const nlohmann::json config = storedConfig(f, kShop);
        return config.is_object() && config["asigns"].size() == 1;
    };
    return e;
}

// The category holding the widget's home-page article goes, and the widget
// is saved without that article.
WidgetEdit categoryDeleted()
{
    // Unlike the other edits this one sends two requests, the help centre's upload and then the
    // widget's save. Holding the widget's save therefore leaves the upload free to be answered.
    WidgetEdit e;
    e.open = [] { return new HelpCenterSettingsScreen(loadedWidget(kShop), false, false); };
    const auto page = [](QWidget *w) { return static_cast<HelpCenterSettingsScreen *>(w); };
    e.loaded = [page](QWidget *w) {
        return std::holds_alternative<HelpCenterSettingsLoaded>(page(w)->bloc()->state())
               && page(w)->categories().size() == 2;
    };
    e.change = [page](QWidget *w) {
        return menuEntry(page(w)->findChild<QListView *>(), 0, QString::fromUtf8("حذف")) && confirmDeletion();
    };
    // Both halves are checked: one category left in the document, and the article gone from the
    // widget. Another screen's save built on an older widget would bring the article back.
    e.holds = [](AutomationFixture &f) {
        const nlohmann::json config = storedConfig(f, kShop);
        return f.storedList("help-center", kShop).size() == 1 && config.is_object() && config["mAr"].is_array()
               && !QString::fromStdString(config["mAr"].dump()).contains(QLatin1String("qship00001"));
    };
    return e;
}

// A configuration value as the service holds it, in one spelling for
// values stored as text and as JSON alike.
QString storedValue(AutomationFixture &f, const char *key)
{
    // Gives an empty text when the widget or the key is not there.
    const nlohmann::json config = storedConfig(f, kShop);
    return config.is_object() && config.contains(key) ? text(config[key]) : QString();
}

// Flips a switch and, once OK shows, presses it.
bool flipAndConfirm(QWidget *page, FormSwitch *flag, QAbstractButton *ok)
{
    // A control that was not found makes the edit fail as a false result. OK is out of view until
    // something has changed, so a click right after the flip could miss it.
    if (!flag || !ok)
        return false;
    QTest::mouseClick(flag->toggle(), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return ok->isVisibleTo(page); }, 3000))
        return false;
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
}

// What the service will hold after the flip, so it has to be asked for before the switch is
// clicked: a switch that is on gives "false".
QString flippedText(const FormSwitch *flag)
{
    return flag->value() ? QStringLiteral("false") : QStringLiteral("true");
}

// The master switch flips and OK saves the hours.
WidgetEdit hoursChanged()
{
    WidgetEdit e;
    e.open = [] { return new WorkingHoursScreen(loadedWidget(kShop), false); };
    const auto page = [](QWidget *w) { return static_cast<WorkingHoursScreen *>(w); };
    e.loaded = [page](QWidget *w) {
        return std::holds_alternative<WorkingHoursShowData>(page(w)->bloc()->state());
    };
    // Shared by the two functions below: the change writes the expected value and the check reads
    // it later, when this function has long returned. Until the change has run the text is empty
    // and would match a value that is not stored, so the check means something only afterwards.
    auto wanted = std::make_shared<QString>();
    e.change = [page, wanted](QWidget *w) {
        WorkingHRange range = page(w)->bloc()->widget().config.whRange.value_or(WorkingHRange());
        // The master switch is kept in slot 21 of the range; 0 becomes 1 and anything else becomes
        // 0. The same flip is made on this copy to know the expected text beforehand.
        const std::size_t master = 21;
        range[master] = range[master] == 0 ? 1 : 0;
        *wanted = range.toMyString();
        // Takes the first switch found on the screen to be the master switch.
        return flipAndConfirm(w, w->findChild<FormSwitch *>(), w->findChild<QPushButton *>(QStringLiteral("okButton")));
    };
    e.holds = [wanted](AutomationFixture &f) { return storedValue(f, "whRange") == *wanted; };
    return e;
}

// The rating switch flips and OK saves it.
WidgetEdit ratingFlipped()
{
    WidgetEdit e;
    e.open = [] { return new RatingScreen(loadedWidget(kShop), false); };
    const auto page = [](QWidget *w) { return static_cast<RatingScreen *>(w); };
    e.loaded = [page](QWidget *w) { return std::holds_alternative<RatingLoaded>(page(w)->bloc()->state()); };
    auto wanted = std::make_shared<QString>();
    // Filled just before the flip, because the fixture's starting value is not assumed to be on or
    // off.
    e.change = [page, wanted](QWidget *w) {
        *wanted = flippedText(page(w)->showSwitch());
        return flipAndConfirm(w, page(w)->showSwitch(), page(w)->okButton());
    };
    e.holds = [wanted](AutomationFixture &f) { return storedValue(f, "rating") == *wanted; };
    return e;
}

// The pre-chat form's message switch flips and OK saves the form.
WidgetEdit preChatFlipped()
{
    WidgetEdit e;
    e.open = [] { return new StartConvScreen(loadedWidget(kShop), false); };
    const auto page = [](QWidget *w) { return static_cast<StartConvScreen *>(w); };
    e.loaded = [page](QWidget *w) { return std::holds_alternative<FormShowData>(page(w)->bloc()->state()); };
    auto wanted = std::make_shared<QString>();
    e.change = [page, wanted](QWidget *w) {
        // The search is limited to the form's body, and the first switch there is the one for the
        // message.
        auto *flag = page(w)->body()->findChild<FormSwitch *>();
        *wanted = flippedText(flag);
        return flipAndConfirm(w, flag, page(w)->okButton());
    };
    e.holds = [wanted](AutomationFixture &f) { return storedValue(f, "bs_showMessage") == *wanted; };
    return e;
}


// The "au" of each whole-widget save the stand-in received, in order.
QStringList savedAus(AutomationFixture &f)
{
    // Refused saves are in the list as well, since it tells what arrived and not what was
    // accepted. Repeated aus stay, so its length is also the number of saves.
    QStringList out;
    for (const auto &r : f.standIn().received())
        if (text(r.value("path", nlohmann::json())) == kWidgetSave)
            out << text(r["payload"]["au"]);
    return out;
}

// Answers every picture pick with one small picture.
class OnePicture : public platform::FileSelector {
public:
    explicit OnePicture(QString path) : m_path(std::move(path)) {}
    // Answers without showing a dialog, which a test could not operate.
    QCoro::Task<std::optional<QString>> pickFile(QWidget *, const QString &, const QStringList &) override
    {
        co_return m_path;
    }
    QCoro::Task<std::optional<QString>> pickImage(QWidget *, const QString &) override { co_return m_path; }

private:
    QString m_path;
};

// Each edit on its own screen, through its controls, then "Back"; the first
// one's save is out before the next screen opens.
bool editOneAfterAnother(AutomationFixture &f, StackWindow &window, const QList<WidgetEdit> &edits)
{
    for (const WidgetEdit &edit : edits) {
        // The stack shows the page and deletes it on "Back"; this pointer turns null at that
        // moment.
        QPointer<QWidget> page = edit.open();
        window.stack()->show(page);
        if (!QTest::qWaitFor([&] { return edit.loaded(page); }, 10000) || !edit.change(page))
            return false;
        // Only the first edit is waited for. The service holds its answer, so the later saves
        // queue up behind it and no second request would come. Without this wait the next screen
        // could open before anything is on its way, and the two changes might never meet in the
        // line.
        if (&edit == &edits.first() && !QTest::qWaitFor([&] { return requestsTo(f, kWidgetSave) == 1; }, 10000))
            return false;
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        // The screen must really be deleted, or the change could still be living in it and not in
        // the session.
        if (!QTest::qWaitFor([&] { return page.isNull(); }, 5000))
            return false;
    }
    return true;
}

}  // namespace

Q_DECLARE_METATYPE(std::function<Case()>)
Q_DECLARE_METATYPE(std::function<WidgetEdit()>)
Q_DECLARE_METATYPE(QList<std::function<WidgetEdit()>>)

class TestSessionUploads : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        tellLateUploadFailures();
    }
    void init() { m_fixture.fresh(); }
    void cleanup() { QVERIFY(endCase(m_fixture)); }

    void leavingAScreenDropsNoChange_data()
    {
        QTest::addColumn<std::function<Case()>>("make");
        QTest::addColumn<bool>("firstRefused");
        // Functions that build a case, not finished cases, so nothing is made until its own row
        // runs. Each is used for two rows, one accepted and one refused, which makes twelve.
        const QList<QPair<const char *, std::function<Case()>>> cases{
            {"dialog flow", dialogFlow}, {"chat menu", chatMenu},     {"hooks", hooks},
            {"rules", rules},            {"help centre", helpCentre}, {"departments", departements},
        };
        for (const auto &[name, make] : cases) {
            QTest::newRow(name) << make << false;
            QTest::newRow(QByteArray(name).append(", first refused").constData()) << make << true;
        }
    }
    void leavingAScreenDropsNoChange()
    {
        QFETCH(std::function<Case()>, make);
        QFETCH(bool, firstRefused);
        const Case c = make();
        c.store(m_fixture);
        StackWindow window;
        QPointer<QWidget> page = c.open();
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return c.loaded(page); }, 10000));

        // In place before the first change, so that both are made while no answer has come.
        m_fixture.standIn().fault(c.path, QStringLiteral("hold"));
        QVERIFY(c.twoChanges(page));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        // From here on nothing can rest on the first screen: it is deleted, and only the session
        // still knows the changes.
        QVERIFY(QTest::qWaitFor([&] { return page.isNull(); }, 5000));

        // Opened again while the first change is out, it shows the second.
        QPointer<QWidget> again = c.open();
        window.stack()->show(again);
        // The loaded() test describes the starting data and may never hold now: the hooks' screen
        // wants two rows, and both are deleted. So either sign of life is enough here, and the
        // next line then insists on the newest state.
        QVERIFY(QTest::qWaitFor([&] { return c.loaded(again) || c.showsSecond(again); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return c.showsSecond(again); }, 5000));
        QTest::mouseClick(again->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return again.isNull(); }, 5000));

        // With "refuse-once" the held request is refused and the next one goes through. The second
        // change still has to reach the server, and since an upload carries the whole document it
        // brings the first change along.
        m_fixture.standIn().fault(c.path, firstRefused ? QStringLiteral("refuse-once") : QString());
        if (firstRefused) {
            // Told over whatever is shown, in the console's one alert.
            AlertDialog *alert = waitForAlert(10000);
            QVERIFY(alert);
            // The session's outbox tells it with the screens' one teller.
            QCOMPARE(alert->title(), refusalTitle());
            QCOMPARE(alert->text(), refusalText(Refusal{c.what, true, InputKept::Closed, {}}));
            QTest::mouseClick(alert->action(0), Qt::LeftButton);
        }
        QVERIFY(QTest::qWaitFor([&] { return c.holdsSecond(m_fixture); }, 10000));
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // Asked once the line is empty, so a refusal told twice, or an alert over the accepted
        // upload, would show here.
        QVERIFY(!AlertDialog::current());
    }

    // The operator deletes the widget while a change of its hooks is out:
    // the refusal that answers it later is no news, and nothing is told.
    void aDeletedWidgetsUploadIsNotTold()
    {
        m_fixture.store("hooks", kBlog,
                        R"([{"t":"h1","m":"one","o":"false","c":[]},{"t":"h2","m":"two","o":"false","c":[]}])");
        int restarts = 0;
        // The deletion ends in a restart of the application, which would end the test as well. It
        // is replaced by a counter, and the guard puts the former one back even when a check fails
        // and leaves the case early.
        const std::function<void()> restart = WiDeleteBloc::defaultRestart();
        WiDeleteBloc::defaultRestart() = [&restarts] { ++restarts; };
        const auto restore = qScopeGuard([restart] { WiDeleteBloc::defaultRestart() = restart; });
        StackWindow window;
        Operator me;
        me.au = kSara;
        // The hub stays under the hooks' screen in the stack, so the deletion can be started from
        // it after "Back".
        auto *hub = new WidgetSettings(kBlog, false, QStringLiteral("creator"), me);
        window.stack()->show(hub);
        QVERIFY(QTest::qWaitFor([&] { return std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()); }, 5000));

        const QString upload = QStringLiteral("php/hooks/upload.php");
        m_fixture.standIn().fault(upload, QStringLiteral("hold"));
        QWidget *row = hub->row(QStringLiteral("Hooks"));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QPointer<HooksListScreen> hooks;
        QVERIFY(QTest::qWaitFor([&] {
            hooks = qobject_cast<HooksListScreen *>(window.stack()->top());
            return hooks && hooks->rows().size() == 2;
        }, 5000));
        QVERIFY(menuEntry(hooks->rows().value(0), QString::fromUtf8("حذف")));
        // The request has to be with the service before the widget is deleted; a change still
        // waiting would be a different situation.
        QVERIFY(QTest::qWaitFor([&] { return requestsTo(m_fixture, upload) == 1; }, 5000));
        QTest::mouseClick(hooks->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return hooks.isNull(); }, 5000));

        row = hub->row(QStringLiteral("Delete Widget"));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // Asked twice, under two titles.
        for (const char *title : {"هشدار!", "خطار!"}) {
            AlertDialog *alert = nullptr;
            // The title tells the second question from the first one, which may still be closing;
            // without it the second round could press the same button again.
            QVERIFY(QTest::qWaitFor([&] {
                return (alert = AlertDialog::current()) && alert->title() == QString::fromUtf8(title);
            }, 3000));
            QVERIFY(pressAction(alert, QString::fromUtf8("بله، حذف شود")));
        }
        // The counter reaches 1 when the deletion has gone all the way through, so the held answer
        // let go below comes after it.
        QVERIFY(QTest::qWaitFor([&] { return restarts == 1; }, 5000));

        m_fixture.standIn().fault(upload, QString());
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // The service no longer has the widget, which is why the answer to the hooks' upload can
        // only be a refusal.
        QVERIFY(storedConfig(m_fixture, kBlog).is_null());
        QVERIFY2(!AlertDialog::current(), qPrintable(AlertDialog::current() ? AlertDialog::current()->text() : QString()));
    }

    // Screens that save the whole widget, one after the other while the
    // first save is held: the later save carries the earlier change.
    void widgetSavesCarryEachOther_data()
    {
        QTest::addColumn<std::function<WidgetEdit()>>("first");
        QTest::addColumn<std::function<WidgetEdit()>>("second");
        // The column's type must match exactly, so a bare function name will not do and is wrapped
        // here. Most pairs occur so that a department comes first in one row and second in
        // another, because either screen may be the one with the outdated widget.
        QTest::newRow("department, then rule") << std::function(departementAdded) << std::function(ruleDeleted);
        QTest::newRow("rule, then department") << std::function(ruleDeleted) << std::function(departementAdded);
        QTest::newRow("department, then help centre")
            << std::function(departementAdded) << std::function(categoryDeleted);
        QTest::newRow("help centre, then department")
            << std::function(categoryDeleted) << std::function(departementAdded);
        QTest::newRow("working hours, then department")
            << std::function(hoursChanged) << std::function(departementAdded);
        QTest::newRow("department, then working hours")
            << std::function(departementAdded) << std::function(hoursChanged);
        QTest::newRow("rating, then rule") << std::function(ratingFlipped) << std::function(ruleDeleted);
        QTest::newRow("department, then rating") << std::function(departementAdded) << std::function(ratingFlipped);
        QTest::newRow("pre-chat form, then department")
            << std::function(preChatFlipped) << std::function(departementAdded);
        QTest::newRow("rule, then pre-chat form") << std::function(ruleDeleted) << std::function(preChatFlipped);
    }
    void widgetSavesCarryEachOther()
    {
        QFETCH(std::function<WidgetEdit()>, first);
        QFETCH(std::function<WidgetEdit()>, second);
        // The edit that deletes a rule needs two rules to start from. All the rows get them, so
        // the starting widget is the same whichever edits they name.
        patchConfig(m_fixture, kShop,
                    {{"asigns", nlohmann::ordered_json::parse(
                                    R"([{"code":"contains","tag":"tagcart001","value":"/cart","operators":[]},)"
                                    R"({"code":"contains","tag":"tagblog002","value":"/blog","operators":[]}])")}});
        // The hours and the forms go under the signed-in operator's au.
        preferences().setString(modeKey(QStringLiteral("myAu")), kSara);
        m_fixture.standIn().fault(kWidgetSave, QStringLiteral("hold"));
        StackWindow window;
        // Making the edits opens nothing. The expected values inside them are filled when each
        // change is carried out.
        const QList<WidgetEdit> edits{first(), second()};
        QVERIFY(editOneAfterAnother(m_fixture, window, edits));

        m_fixture.standIn().fault(kWidgetSave, QString());
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // Looked at after the last save. Each save replaces the whole widget, so the first change
        // is still there only if the second save was built on it.
        QVERIFY2(edits[0].holds(m_fixture), "the first change was lost");
        QVERIFY2(edits[1].holds(m_fixture), "the second change was lost");
        QVERIFY(!AlertDialog::current());
    }

    // Whole-widget saves of several screens while the first one is held:
    // each goes in its turn under its own au, built on what the service
    // accepted, so a refused one is not carried by those behind it.
    void theLineBuildsOnWhatWasAccepted_data()
    {
        using Edits = QList<std::function<WidgetEdit()>>;
        // A row names the edits in order, whether the first save is refused, and the au each save
        // must carry. The hours, the pre-chat form and the editor save under the operator's au,
        // while departments, rules and ratings use the widget's own.
        QTest::addColumn<Edits>("makes");
        QTest::addColumn<bool>("firstRefused");
        QTest::addColumn<QStringList>("aus");
        QTest::newRow("hours, rating, then the editor")
            << Edits{hoursChanged, ratingFlipped, editorRenamed} << false << QStringList{kSara, kShop, kSara};
        QTest::newRow("the editor, then hours") << Edits{editorRenamed, hoursChanged} << false
                                                << QStringList{kSara, kSara};
        QTest::newRow("department, hours, rating")
            << Edits{departementAdded, hoursChanged, ratingFlipped} << false << QStringList{kShop, kSara, kShop};
        QTest::newRow("department, rating, hours")
            << Edits{departementAdded, ratingFlipped, hoursChanged} << false << QStringList{kShop, kShop, kSara};
        QTest::newRow("hours, department, pre-chat form")
            << Edits{hoursChanged, departementAdded, preChatFlipped} << false << QStringList{kSara, kShop, kSara};
        // The refused save is still expected in the list, as it did reach the service: one refused
        // and one accepted make two entries.
        QTest::newRow("department refused, then rating")
            << Edits{departementAdded, ratingFlipped} << true << QStringList{kShop, kShop};
        QTest::newRow("hours refused, then pre-chat form")
            << Edits{hoursChanged, preChatFlipped} << true << QStringList{kSara, kSara};
        QTest::newRow("rule refused, then department")
            << Edits{ruleDeleted, departementAdded} << true << QStringList{kShop, kShop};
        QTest::newRow("the editor refused, then rule")
            << Edits{editorRenamed, ruleDeleted} << true << QStringList{kSara, kShop};
    }
    void theLineBuildsOnWhatWasAccepted()
    {
        QFETCH(QList<std::function<WidgetEdit()>>, makes);
        QFETCH(bool, firstRefused);
        QFETCH(QStringList, aus);
        patchConfig(m_fixture, kShop,
                    {{"asigns", nlohmann::ordered_json::parse(
                                    R"([{"code":"contains","tag":"tagcart001","value":"/cart","operators":[]},)"
                                    R"({"code":"contains","tag":"tagblog002","value":"/blog","operators":[]}])")}});
        preferences().setString(modeKey(QStringLiteral("myAu")), kSara);
        m_fixture.standIn().fault(kWidgetSave, QStringLiteral("hold"));
        StackWindow window;
        QList<WidgetEdit> edits;
        // Each call gives an edit with an expected value of its own, so no state passes from one
        // row to the next.
        for (const auto &make : makes)
            edits << make();
        QVERIFY(editOneAfterAnother(m_fixture, window, edits));

        // Only the first save is refused. Those behind it are waiting at that moment and have yet
        // to be built, and that is what this case is about.
        m_fixture.standIn().fault(kWidgetSave, firstRefused ? QStringLiteral("refuse-once") : QString());
        if (firstRefused) {
            AlertDialog *alert = waitForAlert(10000);
            QVERIFY(alert);
            QTest::mouseClick(alert->action(0), Qt::LeftButton);
        }
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // Compares number, order and au together: one save for each edit, none merged with its
        // neighbour and none sent under the wrong au.
        QCOMPARE(savedAus(m_fixture), aus);
        // The widget as the service holds it must lack the refused change even after later saves
        // went through; a save built on the screen's own copy would have smuggled it in.
        if (firstRefused)
            QVERIFY2(!edits[0].holds(m_fixture), "the refused change was carried by the next save");
        // Skips the refused first edit, if there was one. The message counts from 1, so index 1 is
        // reported as change 2.
        for (qsizetype i = firstRefused ? 1 : 0; i < edits.size(); ++i)
            QVERIFY2(edits[i].holds(m_fixture), qPrintable(QStringLiteral("change %1 was lost").arg(i + 1)));
        QVERIFY(!AlertDialog::current());
    }

    // Departments opened again while a save is out start from the newest
    // list: a later refusal shows that list again, and the next save keeps
    // what the service accepted.
    void departmentsOpenedAgainKeepWhatWasAccepted()
    {
        StackWindow window;
        // The page belongs to the stack, and the pointer handed back turns null once "Back" has
        // deleted it. The same variable is used again for the second screen.
        const auto open = [&window]() {
            auto *page = new DepartementsScreen(loadedWidget(kShop), false);
            window.stack()->show(page);
            return QPointer<DepartementsScreen>(page);
        };
        const auto rows = [](const QPointer<DepartementsScreen> &page) { return page->list()->model()->rowCount(); };
        const auto add = [](const QPointer<DepartementsScreen> &page, const QString &title) {
            QTest::mouseClick(page->newButton(), Qt::LeftButton);
            auto *editor = popup<DepartementTitleScreen>();
            if (!editor)
                return false;
            QTest::keyClicks(editor->titleInput()->editor(), title);
            QTest::mouseClick(editor->okButton(), Qt::LeftButton);
            // Success means that the editor is gone, so the next call cannot pick up the old one.
            return QTest::qWaitFor([&] { return !popup<DepartementTitleScreen>(0); }, 3000);
        };
        QPointer<DepartementsScreen> page = open();
        QVERIFY(QTest::qWaitFor([&] { return page->list()->isVisibleTo(page) && rows(page) == 2; }, 10000));
        m_fixture.standIn().fault(kWidgetSave, QStringLiteral("hold"));
        QVERIFY(add(page, QStringLiteral("First")));
        QVERIFY(QTest::qWaitFor([&] { return requestsTo(m_fixture, kWidgetSave) == 1; }, 10000));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.isNull(); }, 5000));

        // The widget it is given is the server's, without "First" yet.
        page = open();
        // Two stored departments and "First", which is still on its way, make 3. With only the
        // given widget to go by the list would stay at 2.
        QVERIFY(QTest::qWaitFor([&] { return page->list()->isVisibleTo(page) && rows(page) == 3; }, 10000));
        m_fixture.standIn().fault(kWidgetSave, QString());
        // "First" is accepted now, so the refusal below has to fall back to three rows, not to the
        // two that this screen was given.
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));

        // Set while nothing is on its way, so it is the save of "Second" that meets it.
        m_fixture.standIn().fault(kWidgetSave, QStringLiteral("refuse-once"));
        QVERIFY(add(page, QStringLiteral("Second")));
        AlertDialog *alert = waitForAlert(10000);
        QVERIFY(alert);
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        // The refused row leaves the list again, 4 back to 3, and "First" stays.
        QVERIFY(QTest::qWaitFor([&] { return rows(page) == 3; }, 5000));
        QVERIFY(add(page, QStringLiteral("Third")));
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // The saved list is built from three rows and "Third". Each of the checks guards a
        // different mistake: falling back too far loses "First", not going on loses "Third", and
        // not falling back keeps "Second".
        const QStringList titles = keysOf(storedConfig(m_fixture, kShop)["departements"], "title");
        QVERIFY2(titles.contains(QStringLiteral("First")), qPrintable(titles.join(u',')));
        QVERIFY2(titles.contains(QStringLiteral("Third")), qPrintable(titles.join(u',')));
        QVERIFY2(!titles.contains(QStringLiteral("Second")), qPrintable(titles.join(u',')));
    }

    // The bot training's save waits behind a held one and a later save of
    // the same au carries it: once that is accepted the training is stamped.
    void aCarriedTrainingIsStamped()
    {
        // Switched on so that the hub finds the bot in need of training and shows the notice that
        // is clicked below.
        patchConfig(m_fixture, kShop, {{"btact", "true"}});
        StackWindow window;
        Operator me;
        me.au = kSara;
        auto *hub = new WidgetSettings(kShop, false, QStringLiteral("creator"), me);
        window.stack()->show(hub);
        // Asks the bloc anew each time, because its state can be replaced while the events run.
        // The pointer is null in any other state, so it is tested before use.
        const auto loaded = [hub] { return std::get_if<WiSettingsLoaded>(&hub->bloc()->state()); };
        QVERIFY(QTest::qWaitFor([&] { return loaded() && loaded()->needsTraining; }, 5000));

        m_fixture.standIn().fault(kWidgetSave, QStringLiteral("hold"));
        const WidgetEdit first = departementAdded();
        QPointer<QWidget> page = first.open();
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return first.loaded(page); }, 10000));
        QVERIFY(first.change(page));
        // The department's save is the one being held; what follows has to queue behind it.
        QVERIFY(QTest::qWaitFor([&] { return requestsTo(m_fixture, kWidgetSave) == 1; }, 10000));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.isNull(); }, 5000));

        QTest::mouseClick(hub->findChild<QWidget *>(QStringLiteral("trainingNotice")), Qt::LeftButton);
        // Only the widget's saves are held, so the training request itself is answered. Its result
        // then has to be written into the widget by a save that waits in the line.
        QVERIFY(QTest::qWaitFor([&] { return requestsTo(m_fixture, QStringLiteral("bot/embedding.php")) == 1; }, 5000));
        // The rating is saved under the widget's own au, like the training, so this later save can
        // take the waiting one's place.
        const WidgetEdit last = ratingFlipped();
        page = last.open();
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return last.loaded(page); }, 10000));
        QVERIFY(last.change(page));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.isNull(); }, 5000));

        m_fixture.standIn().fault(kWidgetSave, QString());
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        QVERIFY(first.holds(m_fixture) && last.holds(m_fixture));
        // The rating's screen knows nothing of the training, so this value can be in the widget
        // only if its save took over the one that was waiting.
        QVERIFY(text(storedConfig(m_fixture, kShop)["bpid"]).startsWith(QStringLiteral("emb_")));
        // The stamp belongs to the training and not to the rating. It must be set although the
        // training's own save was replaced by the later one.
        QVERIFY2(OperatorRepository::instance().serverTime(lastEmbeddingKey(kShop)).has_value(),
                 "the accepted training was not stamped");
    }

    // The widget editor's pictures: Back while the upload is out. The widget
    // save that names the picture still follows it, and its refusal is told.
    void aPictureUploadOutlivesTheEditor_data()
    {
        // The columns are the control to click, the operation it starts, whether the widget's save
        // behind it is refused, and the configuration key that names the picture. Profile and
        // landing pictures go to different operations but end in the same kind of save.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("upload");
        QTest::addColumn<bool>("saveRefused");
        QTest::addColumn<QString>("key");
        // Dropped while out, as a sign-out that does not wait: the save never goes.
        QTest::addColumn<bool>("dropped");
        const QString profile = QStringLiteral("php/op/upload-profile-photo.php");
        const QString landing = QStringLiteral("php/wi/upload-landing-photo.php");
        QTest::newRow("new logo") << "cameraButton" << profile << false << "picture" << false;
        QTest::newRow("new logo, its save refused") << "cameraButton" << profile << true << "picture" << false;
        QTest::newRow("new logo, dropped") << "cameraButton" << profile << false << "picture" << true;
        QTest::newRow("logo removed") << "deleteLogoButton" << profile << false << "picture" << false;
        QTest::newRow("new landing picture") << "landingPreviewButton" << landing << false << "landingphoto"
                                             << false;
        QTest::newRow("new landing picture, its save refused") << "landingPreviewButton" << landing << true
                                                               << "landingphoto" << false;
    }
    void aPictureUploadOutlivesTheEditor()
    {
        QFETCH(QString, button);
        QFETCH(QString, upload);
        QFETCH(bool, saveRefused);
        QFETCH(QString, key);
        QFETCH(bool, dropped);
        // A known old logo gives the removal something to remove and makes any change of the key
        // visible.
        patchConfig(m_fixture, kShop, {{"picture", "oldlogo001"}, {"tabMode", "0"}, {"landingphotoEn", "true"}});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("logo.png"));
        // A real picture file, so that whatever reads the picked path finds an image.
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(file));
        const auto selector = platform::services().fileSelector;
        platform::services().fileSelector = std::make_shared<OnePicture>(file);
        // The file selector is shared by the whole process. The guard puts the former one back
        // even if a check ends the case early, so that later cases do not get this picture.
        const auto restore = qScopeGuard([selector] { platform::services().fileSelector = selector; });

        StackWindow window;
        QPointer<WidgetInfoScreen> page = new WidgetInfoScreen(kShop, false);
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] {
            const auto *show = std::get_if<WiInfoShow>(&page->bloc()->state());
            return show && show->widget;
        }, 10000));
        // Read from the service after the patch, as the value that a refused or dropped save has
        // to leave in place.
        const QString before = text(storedConfig(m_fixture, kShop)[key.toStdString()]);
        m_fixture.standIn().fault(upload, QStringLiteral("hold"));
        auto *control = page->findChild<QToolButton *>(button);
        QVERIFY(control && control->isVisibleTo(page));
        QTest::mouseClick(control, Qt::LeftButton);
        // The picture itself is out and held, and the save that will name it cannot have been sent
        // yet.
        QVERIFY(QTest::qWaitFor([&] { return requestsTo(m_fixture, upload) == 1; }, 5000));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.isNull(); }, 5000));

        // Set before the picture's answer is let go. The save follows that answer at once and
        // could otherwise be accepted first.
        if (saveRefused)
            m_fixture.standIn().fault(kWidgetSave, QStringLiteral("refuse"));
        // Dropped while the picture is still out. That request ends with its answer, but the save
        // that would have followed it is given up.
        if (dropped)
            dropOutbox();
        m_fixture.standIn().fault(upload, QString());
        if (saveRefused || dropped) {
            AlertDialog *alert = waitForAlert(10000);
            QVERIFY(alert);
            // The alert has to name the widget's picture, as the operator has left the editor and
            // sees no other hint of what failed.
            QVERIFY2(alert->text().contains(QString::fromUtf8("تصویر ویجت")), qPrintable(alert->text()));
            QTest::mouseClick(alert->action(0), Qt::LeftButton);
        }
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // A refused save counts as one, since it was sent and must not be tried again; a dropped
        // one was never sent.
        QCOMPARE(requestsTo(m_fixture, kWidgetSave), dropped ? 0 : 1);
        const nlohmann::json config = storedConfig(m_fixture, kShop);
        const QString after = text(config[key.toStdString()]);
        if (saveRefused || dropped) {
            QCOMPARE(after, before);
        } else if (button == QLatin1String("deleteLogoButton")) {
            // Removing the logo stores this fixed name and not an empty value.
            QCOMPARE(after, QStringLiteral("defwi"));
        } else {
            // The name of a new picture is not known beforehand, so it is enough that it changed
            // and is neither empty nor a null written as text.
            QVERIFY2(after != before && !after.isEmpty() && after != QLatin1String("null"), qPrintable(after));
        }
        QVERIFY(!AlertDialog::current());
    }

    // Dropping what waits, as a sign-out the operator does not wait for:
    // the save on its way ends with its answer, the one waiting never goes
    // and is told as not saved.
    void droppedChangesAreToldAsNotSaved()
    {
        m_fixture.standIn().fault(kWidgetSave, QStringLiteral("hold"));
        StackWindow window;
        // The department's save is on its way and held, and the rating's waits behind it, so the
        // two meet dropOutbox() in different states.
        const QList<WidgetEdit> edits{departementAdded(), ratingFlipped()};
        QVERIFY(editOneAfterAnother(m_fixture, window, edits));
        dropOutbox();
        // The alert comes while the first save is still held: the dropped change is told at once,
        // without waiting for the one ahead of it.
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        QVERIFY2(alert->text().contains(QString::fromUtf8("تنظیمات نظرسنجی")), qPrintable(alert->text()));
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        // Dropping does not cut off the request already sent, so the outbox stays busy until the
        // service answers.
        QVERIFY(Outbox::instance().busy());
        m_fixture.standIn().fault(kWidgetSave, QString());
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // One request in all, so the dropped save did not go out once the line was free.
        QCOMPARE(requestsTo(m_fixture, kWidgetSave), 1);
        QVERIFY(edits[0].holds(m_fixture));
        // The rating still has its old value at the service, which is what the alert told the
        // operator.
        QVERIFY(!edits[1].holds(m_fixture));
        QVERIFY(!AlertDialog::current());
    }
};

QTEST_MAIN(TestSessionUploads)
#include "tst_session_uploads.moc"
