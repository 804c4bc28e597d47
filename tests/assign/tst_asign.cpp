/*
 * Drives the rule list, its dialog and its operator picker against a local test service, and
 * checks both what is drawn and what is sent. A typical test patches the stored configuration,
 * loads the widget, puts it in a Rules window, waits for the loaded state, acts through clicks or
 * bloc events, and then compares the rows with the last save. The order matters: stored rules have
 * to be patched before the widget is loaded, and a fault set before the request it should hit. The
 * tests share one fixture, which is reset before each of them so that stored rules, faults and
 * counted saves do not carry over.
 */
#include "widget_info/settings_fixture.h"
#include "assign/screen_helpers.h"
#include "drawn_ink.h"
#include "drawn_text.h"
#include "missing_picture.h"
#include "picker_drawing.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/asign/asign_make_screen.h"
#include "ui/asign/asign_screen.h"
#include "ui/asign/asign_screen_bloc.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/departments/departement_operators_screen.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/condition_maker_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

const QString kJohn = QStringLiteral("opjohn0002");
// Serves both as input and as expected output. Saved rules are compared as text, so the order of
// the keys and the lack of spaces matter here.
const QString kSampleRule = QStringLiteral(R"({"code":"contains","tag":"tagcart001","value":"/cart","operators":["opjohn0002"]})");

// Turns a rule's JSON operator array into a list that QCOMPARE can check and print, in the same
// order.
QStringList ids(const json::Json &list)
{
    QStringList out;
    for (const auto &v : list)
        out << QString::fromStdString(v.get<std::string>());
    return out;
}

// The rule list on top of a stack.
struct Rules {
    StackWindow window;
    AsignScreen *page = nullptr;

    // Returns before the rules have arrived; a test calls waitLoaded() before it reads loaded() or
    // the rows.
    explicit Rules(const MWidget &widget, bool dark = false)
    {
        page = new AsignScreen(widget, dark);
        window.stack()->show(page);
    }
    // Null in every other state. The pointer leads into the bloc's own state, so fetch it anew
    // after a change instead of keeping it.
    const AsignScreenLoaded *loaded() const { return std::get_if<AsignScreenLoaded>(&page->bloc()->state()); }
    bool waitLoaded() const { return QTest::qWaitFor([&] { return loaded() != nullptr; }, 5000); }
    QStringList rowTitles() const
    {
        // The titles carry invisible direction marks around the address: the left-to-right mark
        // U+200E and the isolates U+2066 to U+2069. They are stripped so that tests can compare
        // the words alone; how the address is really drawn has its own test.
        QStringList out;
        for (QPushButton *row : page->ruleRows())
            out << row->findChild<QLabel *>(QStringLiteral("rowTitle"))
                       ->text()
                       .remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{2066}-\\x{2069}]")));
        return out;
    }
};

}  // namespace

class TestAsign : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

    // The configuration of the last whole-widget save the service received.
    nlohmann::ordered_json lastSave() const
    {
        // Gives the newest request's payload, or a null value when nothing was saved yet, which
        // savedRules() turns into an empty string.
        const auto saves = m_fixture.requestsTo(QStringLiteral("wi/edit.php"));
        return saves.empty() ? nlohmann::ordered_json() : saves.back()["payload"];
    }
    QString savedRules() const
    {
        const auto save = lastSave();
        if (save.is_null())
            return {};
        // The configuration travels as JSON text inside the payload, so it is parsed a second time
        // here. The ordered type keeps the keys as they were sent, and dump() writes them without
        // spaces, which lets tests compare against a plain string.
        return QString::fromStdString(nlohmann::ordered_json::parse(save["config"].get<std::string>())["asigns"].dump());
    }
    bool waitSaves(std::size_t n) const
    {
        // Counts the requests that reached the service, not the answers the page has handled.
        // Tests that go on to look at the rows therefore wait for those separately.
        return QTest::qWaitFor([&] { return m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size() >= n; }, 5000);
    }

    // The sample rule and a second one for /blog, as the stored widget's.
    void storeTwoRules()
    {
        // Call it before loadWidget(), since a page shows the widget it was given. Afterwards row
        // 0 is /cart for John and row 1 is /blog, which names no operator.
        m_fixture.patchConfig(kShopWidget,
                              {{"asigns", nlohmann::ordered_json::parse(
                                              QStringLiteral("[%1,{\"code\":\"contains\",\"tag\":\"tagblog002\","
                                                             "\"value\":\"/blog\",\"operators\":[]}]")
                                                  .arg(kSampleRule)
                                                  .toStdString())}});
    }

private slots:
    // When this check fails Qt Test runs none of the test functions, so they can rely on a started
    // service.
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Runs before each test function and before each of its data rows.
    void init() { m_fixture.reset(); }
    void cleanup()
    {
        // A failed check returns from its test at once and may leave a dialog open, which the next
        // test could then find instead of its own. deleteLater() only queues the deletion; the
        // short wait afterwards lets the event loop carry it out.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w))
                w->deleteLater();
        QTest::qWait(50);
    }

    void aWidgetWithoutRulesSaysSo()
    {
        Rules rules(loadWidget(kBlogWidget));
        QVERIFY(rules.waitLoaded());
        // isVisibleTo() asks whether the text is hidden within the page, so the answer does not
        // depend on the window being on screen.
        QVERIFY(rules.page->emptyText()->isVisibleTo(rules.page));
        QCOMPARE(rules.page->emptyText()->text(),
                 QStringLiteral("لیست خالی است. جهت افزودن آیتم جدید روی دکمه افزودن کلیک کنید"));
        QVERIFY(rules.page->addButton()->isVisibleTo(rules.page));
        QVERIFY(rules.page->ruleRows().isEmpty());
    }

    void theListShowsEachRule()
    {
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        QVERIFY(!rules.page->emptyText()->isVisibleTo(rules.page));
        QCOMPARE(rules.rowTitles(), QStringList{QStringLiteral("آدرس صفحه شامل /cart")});
        // The widget has two memberships, yet the row has one picture: the strip follows the
        // rule's operators, and this rule names John alone.
        QCOMPARE(rules.loaded()->dis.size(), 2);
        QCOMPARE(rules.page->ruleRows()[0]->findChildren<CirclePicture *>(QStringLiteral("operatorPicture")).size(), 1);
    }

    // The rule rows have the one row geometry of the automation lists.
    void theRowsAreTheListsRows()
    {
        storeTwoRules();
        Rules rules(loadWidget(kShopWidget));
        // Row geometry is only worth comparing once the window is exposed and the rows are laid
        // out, hence the waits before the comparison. The helper returns a description of the
        // first thing wrong, or an empty string when the rows agree.
        QVERIFY(QTest::qWaitForWindowExposed(rules.window.window()));
        QVERIFY(rules.waitLoaded());
        QTRY_COMPARE(rules.page->ruleRows().size(), 2);
        QTRY_VERIFY(rules.page->ruleRows()[1]->isVisible());
        const QString differs = listRowsDiffer(rules.page->ruleRows());
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // An operator's picture that cannot be had shows the one mark of every
    // person's missing picture, not a disc of the rules' own.
    void aRulesOperatorWithoutAPictureShowsTheOneMark_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aRulesOperatorWithoutAPictureShowsTheOneMark()
    {
        QFETCH(bool, dark);
        Rules rules(loadWidget(kShopWidget), dark);
        QVERIFY(rules.waitLoaded());
        QTRY_VERIFY(!rules.page->ruleRows().isEmpty());
        auto *picture = rules.page->ruleRows()[0]->findChild<CirclePicture *>(QStringLiteral("operatorPicture"));
        QVERIFY(picture);
        // Being loaded is not enough: the picture may settle later, so the check waits until it is
        // visible and reports a path.
        QTRY_VERIFY(picture->isVisible() && !picture->shownPath().isEmpty());
        const QString differs = notTheMissingPersonMark(picture, dark);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // In the Persian, right-to-left console the address reads as typed
    // inside its caption, its slash first.
    void anAddressReadsAsTypedInItsRow()
    {
        // The direction belongs to the whole application. The guard puts it back even when a check
        // below returns early; otherwise later tests would be laid out right to left.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const auto leftToRight = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        QCOMPARE(rules.page->ruleRows().size(), 1);
        const auto *title = rules.page->ruleRows()[0]->findChild<QLabel *>(QStringLiteral("rowTitle"));
        QCOMPARE(title->layoutDirection(), Qt::RightToLeft);
        // The label's text holds the characters in typing order whatever the screen shows, so
        // comparing it would miss the fault looked for here: in right-to-left text a leading slash
        // can be drawn on the far side, as in cart/. The drawn result is examined instead.
        QVERIFY2(drawnLeftToRight(title, QStringLiteral("/cart")), qPrintable(title->text()));
    }

    // Without the widget's memberships the rules are still listed; without
    // any answer the page keeps waiting and offers no rule to change.
    void theMembershipsFailing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("listed");
        // A refusal is still an answer, so the page goes on with no memberships. A dropped or
        // unreadable answer leaves it without one, and the failure box appears.
        QTest::newRow("refused") << "refuse" << true;
        QTest::newRow("lost") << "drop" << false;
        QTest::newRow("unreadable") << "malformed" << false;
    }
    void theMembershipsFailing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, listed);
        // Loaded before the fault is set, so that the fault meets the page's own request for
        // memberships.
        const MWidget widget = loadWidget(kShopWidget);
        m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), fault);
        Rules rules(widget);
        if (listed) {
            QVERIFY(rules.waitLoaded());
            QVERIFY(rules.loaded()->dis.isEmpty());
            QCOMPARE(rules.rowTitles(), QStringList{QStringLiteral("آدرس صفحه شامل /cart")});
            QVERIFY(rules.page->addButton()->isVisibleTo(rules.page));
            return;
        }
        // Said, with a retry, never a spinner for ever; nothing can be added meanwhile.
        QVERIFY(QTest::qWaitFor([&] { return rules.page->failureBox()->isVisibleTo(rules.page); }, 5000));
        QVERIFY(!rules.page->findChild<QWidget *>(QStringLiteral("loading"))->isVisibleTo(rules.page));
        QVERIFY(!rules.page->addButton()->isVisibleTo(rules.page));
        // Until the rules are loaded openRule() gives null, even for a new rule.
        QVERIFY(!rules.page->openRule(-1));
        // Lifted before the click, because the retry sends the same request again.
        m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QString());
        QTest::mouseClick(rules.page->retryButton(), Qt::LeftButton);
        QVERIFY(rules.waitLoaded());
        QVERIFY(!rules.page->failureBox()->isVisibleTo(rules.page));
        QCOMPARE(rules.rowTitles(), QStringList{QStringLiteral("آدرس صفحه شامل /cart")});
        // Memberships being present shows that the retry took in a real answer; the refused case
        // would list the rules too, but with none.
        QVERIFY(!rules.loaded()->dis.isEmpty());
    }

    // A new rule of each kind, with no operator (all), one or two, goes at
    // the end of the rules, in the whole widget, under the widget's own au.
    void aNewRuleIsSavedInTheWholeWidget_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("operators");
        QTest::addColumn<QList<int>>("taps");  // picker rows tapped, -1 for "Select All"
        QTest::newRow("contains, all") << 0 << "contains" << QStringList{} << QList<int>{};
        QTest::newRow("equals, all") << 1 << "equals" << QStringList{} << QList<int>{};
        // The picker's rows start with John at 0 and Sara at 1, so tapping row 1 should leave
        // Sara's id in the rule.
        QTest::newRow("contains, sara") << 0 << "contains" << QStringList{kSara} << QList<int>{1};
        QTest::newRow("equals, john") << 1 << "equals" << QStringList{kJohn} << QList<int>{0};
        // After "Select All" John's and Sara's rows are tapped in turn, and the rule is still
        // expected to name nobody, which is how everyone is written.
        QTest::newRow("both is all") << 1 << "equals" << QStringList{} << QList<int>{-1, 0, 1};
    }
    void aNewRuleIsSavedInTheWholeWidget()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QStringList, operators);
        QFETCH(QList<int>, taps);
        const MWidget widget = loadWidget(kShopWidget);
        Rules rules(widget);
        QVERIFY(rules.waitLoaded());
        AsignMakeScreen *editor = rules.page->openRule(-1);
        QVERIFY(editor);
        editor->pickKind(kind);
        QTest::keyClicks(editor->valueField(), QStringLiteral("/pricing"));
        // Cases without taps leave the picker closed, which checks that a new rule starts with an
        // empty operator list.
        if (!taps.isEmpty()) {
            editor->openPicker();
            auto *picker = rules.window.window()->findChild<DepartementOperatorsScreen *>();
            QVERIFY(picker);
            // The taps run in the order given and change only the picker; confirm() then hands its
            // choice to the editor. The comparison after it looks at the editor's rule before
            // anything is sent.
            for (int tap : taps) {
                if (tap < 0)
                    picker->tapSelectAll();
                else
                    picker->tapOperator(tap);
            }
            picker->confirm();
        }
        QCOMPARE(ids(editor->rule()->operators), operators);
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
        QVERIFY(waitSaves(1));
        QTRY_COMPARE(rules.page->ruleRows().size(), 2);

        const auto save = lastSave();
        QCOMPARE(str(save["au"]), kShopWidget);
        QCOMPARE(str(save["wi"]), kShopWidget);
        // The tag is made when the rule is confirmed, so it cannot be known beforehand. The test
        // checks its length and that it differs from the existing tag, then puts it in the
        // expected text. It is a copy, as the loaded state may be replaced.
        const Asign made = rules.loaded()->asigns.last();
        QCOMPARE(made.tag.size(), 10);
        QVERIFY(made.tag != QStringLiteral("tagcart001"));
        // Starts as "[" with size 1, so the first id gets no comma and later ones do. John alone
        // gives ["opjohn0002"], and no operators give [].
        QString operatorsJson = QStringLiteral("[");
        for (const QString &id : operators)
            operatorsJson += (operatorsJson.size() > 1 ? QStringLiteral(",\"") : QStringLiteral("\"")) + id + "\"";
        operatorsJson += "]";
        QCOMPARE(savedRules(), QStringLiteral("[%1,{\"code\":\"%2\",\"tag\":\"%3\",\"value\":\"/pricing\",\"operators\":%4}]")
                                   .arg(kSampleRule, code, made.tag, operatorsJson));
        // Nothing else of the widget changed.
        MWidget expected = widget;
        // The widget as first loaded plus the one new rule must serialise to exactly the text that
        // was sent and to the text then stored. A setting lost or altered on the way would show up
        // as a difference.
        expected.config.asigns.append(made);
        QCOMPARE(str(save["config"]), expected.config.toString());
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), expected.config.toString());
    }

    // The rule dialog's operator picker draws "انتخاب همه" as each
    // operator row's check box.
    void thePickersSelectAllIsARowsCheckBox()
    {
        storeTwoRules();
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        QPushButton *rule = rules.page->ruleRows()[0];
        // Goes through real clicks, from row to menu to dialog to picker, instead of the page's
        // helper methods. Entry 0 of the row's menu is the edit entry.
        QTest::mouseClick(rule, Qt::LeftButton, {}, rule->rect().center());
        QMenu *menu = nullptr;
        // The assignment sits inside the macro on purpose: it is repeated on each try until a menu
        // is open, and the variable keeps the last result.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
        QPushButton *operators = nullptr;
        QTRY_VERIFY((operators = rules.window.window()->findChild<QPushButton *>(QStringLiteral("asignOperators")))
                    && operators->isVisible());
        QTest::mouseClick(operators, Qt::LeftButton);
        // A QPointer turns null if the dialog is deleted, so a picker that closes itself is not
        // read through a stale pointer.
        QPointer<DepartementOperatorsScreen> picker;
        QTRY_VERIFY((picker = rules.window.window()->findChild<DepartementOperatorsScreen *>()) && picker->isVisible());
        const QString differs = selectAllDiffersFromTheRows(picker);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        picker->reject();
    }

    // A changed rule keeps its tag and its place; changing its kind keeps its value and operators.
    void aChangedRuleKeepsItsTagAndPlace()
    {
        m_fixture.patchConfig(kShopWidget,
                              {{"asigns",
                                nlohmann::ordered_json::parse(QStringLiteral("[%1,{\"code\":\"contains\",\"tag\":"
                                                                             "\"tagblog002\",\"value\":\"/blog\","
                                                                             "\"operators\":[]}]")
                                                                  .arg(kSampleRule)
                                                                  .toStdString())}});
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        AsignMakeScreen *editor = rules.page->openRule(0);
        QCOMPARE(editor->valueField()->text(), QStringLiteral("/cart"));
        QVERIFY(editor->okButton()->isVisibleTo(editor));
        // Changes the kind from "contains" to "equals" in the editor only. The address and John
        // must survive that, and nothing is sent until confirm().
        editor->pickKind(1);
        QCOMPARE(editor->rule()->value, QStringLiteral("/cart"));
        QCOMPARE(ids(editor->rule()->operators), QStringList{kJohn});
        editor->valueField()->setText(QStringLiteral("/cart/checkout"));
        editor->confirm();
        QVERIFY(waitSaves(1));
        // The changed rule is still first and still has its tag, and the /blog rule after it is
        // untouched. A rule removed and added again would have ended up last.
        QCOMPARE(savedRules(), QStringLiteral("[{\"code\":\"equals\",\"tag\":\"tagcart001\",\"value\":\"/cart/checkout\","
                                              "\"operators\":[\"opjohn0002\"]},{\"code\":\"contains\",\"tag\":"
                                              "\"tagblog002\",\"value\":\"/blog\",\"operators\":[]}]"));
        QTRY_COMPARE(rules.rowTitles(), (QStringList{QStringLiteral("آدرس صفحه برابر بود با /cart/checkout"),
                                                     QStringLiteral("آدرس صفحه شامل /blog")}));
    }

    // Closing the dialog after changes leaves the rule as it was, in the list and on the server.
    void closingTheDialogLeavesTheRule()
    {
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        AsignMakeScreen *editor = rules.page->openRule(0);
        editor->pickKind(1);
        editor->valueField()->setText(QStringLiteral("/elsewhere"));
        // Kind, address and operators are all changed, so a dialog that wrote any one of them
        // straight into the list's rule would be caught below.
        editor->setOperators({});
        QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
        // Absence can only be checked after giving it time: a save sent by mistake would arrive
        // during this wait and raise the count checked at the end.
        QTest::qWait(200);
        const Asign &kept = rules.page->bloc()->widget().config.asigns.first();
        QCOMPARE(kept.code, QStringLiteral("contains"));
        QCOMPARE(kept.value, QStringLiteral("/cart"));
        QCOMPARE(ids(kept.operators), QStringList{kJohn});
        QCOMPARE(rules.rowTitles(), QStringList{QStringLiteral("آدرس صفحه شامل /cart")});
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 0u);
    }

    // "Delete" in a row's menu removes that rule at once, without a question.
    void deleteRemovesOnlyThatRule()
    {
        storeTwoRules();
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        QMenu *menu = rules.page->openRowMenu(1);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("ویرایش"));
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("حذف"));
        // Triggers the entry directly, without a click on the menu, and then closes the menu by
        // hand.
        menu->actions()[1]->trigger();
        menu->close();
        QVERIFY(waitSaves(1));
        QVERIFY(!AlertDialog::current());
        QCOMPARE(savedRules(), QStringLiteral("[%1]").arg(kSampleRule));
        QTRY_COMPARE(rules.rowTitles(), QStringList{QStringLiteral("آدرس صفحه شامل /cart")});
    }

    // A row's menu opened before an answer that moves the rows edits its own rule.
    void theRowMenuEditsItsOwnRule()
    {
        storeTwoRules();
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        // Opens a row's menu by clicking the row's middle and returns it, or null when none
        // appears within three seconds, so callers check the result.
        const auto menuOf = [&](int row) {
            QPushButton *button = rules.page->ruleRows()[row];
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QMenu *menu = nullptr;
            (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 3000);
            return menu;
        };
        // Clicks an entry where the menu has drawn it: 0 edits the rule, 1 deletes it.
        const auto take = [](QMenu *menu, int entry) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[entry]).center());
        };
        // The first rule's deletion is held while the second one's menu opens.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("hold"));
        QMenu *first = menuOf(0);
        QVERIFY(first);
        take(first, 1);
        // Has to open while both rows are still there. Once the fault is lifted the first deletion
        // is answered and /blog moves from row 1 to row 0 under the open menu. A menu that
        // remembered its row number would now point past the only rule left.
        QMenu *second = menuOf(1);
        QVERIFY(second);
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        QVERIFY(QTest::qWaitFor([&] { return rules.page->ruleRows().size() == 1; }, 5000));
        take(second, 0);
        AsignMakeScreen *editor = nullptr;
        // The dialog is opened by the menu here, so no call returns it; it is searched for among
        // all widgets, and only a visible one counts.
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::allWidgets())
                if ((editor = qobject_cast<AsignMakeScreen *>(w)) && editor->isVisible())
                    return true;
            return false;
        }, 3000));
        QCOMPARE(editor->valueField()->text(), QStringLiteral("/blog"));
    }

    // A save or delete the server refuses or never answers is reported, and
    // the list goes back to what the server holds.
    void aFailedChangeIsReportedAndTakenBack_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("text");
        const QString what = QStringLiteral("تغییر قوانین");
        // The second field tells a refusal (true) from an answer that never came (false), and the
        // two give different texts. Expected texts come from refusalText() itself, so the test
        // checks which message is chosen and not its wording.
        const QString refused = refusalText(Refusal{what, true, InputKept::Stored, {}});
        const QString lost = refusalText(Refusal{what, false, InputKept::Stored, {}});
        QTest::newRow("save refused") << "refuse" << false << refused;
        QTest::newRow("delete refused") << "refuse" << true << refused;
        QTest::newRow("save lost") << "drop" << false << lost;
        QTest::newRow("delete lost") << "drop" << true << lost;
    }
    void aFailedChangeIsReportedAndTakenBack()
    {
        QFETCH(QString, fault);
        QFETCH(bool, remove);
        QFETCH(QString, text);
        const QString before = m_fixture.storedConfigText(kShopWidget);
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        // Copied before the change, because the delete case needs the rule itself for its event.
        const QList<Asign> held = rules.loaded()->asigns;
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), fault);
        if (remove)
            rules.page->bloc()->add(AsignDelete{held.first()});
        else
            rules.page->bloc()->add(AsignUpdateServer{Asign{QStringLiteral("equals"), QStringLiteral("tagnew0001"),
                                                            QStringLiteral("/x"), json::Json::array()}});
        AlertDialog *alert = waitForAlert(8000);
        QVERIFY(alert);
        QCOMPARE(alert->text(), text);
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // The failed save would have made two rules and the failed deletion none, so exactly one,
        // with its old tag, shows that the change was undone. The loaded state, the bloc's widget
        // and the rows are checked separately, since a later save is built from what the page
        // holds.
        QCOMPARE(rules.loaded()->asigns.size(), 1);
        QCOMPARE(rules.page->bloc()->widget().config.asigns.size(), 1);
        QCOMPARE(rules.page->bloc()->widget().config.asigns.first().tag, QStringLiteral("tagcart001"));
        QCOMPARE(rules.rowTitles(), QStringList{QStringLiteral("آدرس صفحه شامل /cart")});
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), before);

        // The next change goes up from what the server holds.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        // The failed attempt may already be among the counted requests, so the wait is for one
        // more than there are now.
        const auto sent = m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size();
        rules.page->bloc()->add(AsignUpdateServer{Asign{QStringLiteral("contains"), QStringLiteral("tagnew0002"),
                                                        QStringLiteral("/y"), json::Json::array()}});
        QVERIFY(waitSaves(sent + 1));
        // The rule for /x from the failed save must not appear: only the sample rule and the new
        // /y one may be sent.
        QCOMPARE(savedRules(), QStringLiteral("[%1,{\"code\":\"contains\",\"tag\":\"tagnew0002\",\"value\":\"/y\","
                                              "\"operators\":[]}]")
                                   .arg(kSampleRule));
    }

    // Changes made while an earlier save is on its way all reach the server, the newest last.
    void quickChangesAllArrive()
    {
        Rules rules(loadWidget(kShopWidget));
        QVERIFY(rules.waitLoaded());
        // The three events are added without returning to the event loop in between, so the later
        // ones are queued before the first save can be answered. Padding gives ten-character tags:
        // tagquick0 becomes tagquick00, and the next two are tagquick10 and tagquick20.
        for (int i = 0; i < 3; ++i)
            rules.page->bloc()->add(AsignUpdateServer{Asign{QStringLiteral("contains"),
                                                            QStringLiteral("tagquick%1").arg(i).leftJustified(10, u'0'),
                                                            QStringLiteral("/q%1").arg(i), json::Json::array()}});
        // One sample rule and three new ones make four rows. The list may be ahead of the service,
        // so a further wait gives the last save time to be stored.
        QTRY_COMPARE_WITH_TIMEOUT(rules.page->ruleRows().size(), 4, 5000);
        QTest::qWait(300);
        const auto stored = nlohmann::json::parse(m_fixture.storedConfigText(kShopWidget).toStdString());
        QCOMPARE(stored["asigns"].size(), std::size_t(4));
        // Index 0 is the sample rule, so the third quick change belongs at index 3; finding /q2
        // there shows that the order was kept.
        QCOMPARE(str(stored["asigns"][3]["value"]), QStringLiteral("/q2"));
    }

    // The rule dialog and the condition dialog are one dialog: the heading
    // under the cross, the selector and the value field of one height, and a
    // selector drawn with a downward chevron at its end that opens the
    // console's menu under it.
    void theRuleAndConditionDialogsAreOneDialog_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("rule") << "rule";
        QTest::newRow("condition") << "condition";
    }
    void theRuleAndConditionDialogsAreOneDialog()
    {
        QFETCH(QString, which);
        // As the Persian console lays it out.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const auto leftToRight = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        QWidget window;
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The two open() calls return different types, so one side is cast to the shared base to
        // give the conditional expression a single type.
        ConditionPanel *panel = which == QLatin1String("rule")
                                    ? static_cast<ConditionPanel *>(AsignMakeScreen::open(&window, false, std::nullopt, {}))
                                    : ConditionMakerScreen::open(&window, false);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QTest::mouseClick(panel->selector(), Qt::LeftButton);
        ConsoleMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<ConsoleMenu *>(QApplication::activePopupWidget())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The menu's top must meet the selector's lower edge. The edge is mapped to screen
        // coordinates because a popup's position is given in those.
        QCOMPARE(menu->y(), panel->selector()->mapToGlobal(QPoint(0, panel->selector()->height())).y());
        // Choosing the first kind brings out the value field, whose height is compared next.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
        QTRY_VERIFY(panel->valueField()->isVisible());
        QCOMPARE(panel->selector()->height(), theme::kConditionFieldHeight);
        QCOMPARE(panel->valueField()->height(), theme::kConditionFieldHeight);
        auto *heading = panel->findChild<QLabel *>(which == QLatin1String("rule") ? "asignHeading" : "conditionHeading");
        QVERIFY(heading);
        // The heading and the cross may have different parents, so both are mapped to the panel
        // before comparing the heading's top with the cross's lower edge.
        QVERIFY(heading->mapTo(panel, QPoint(0, 0)).y() >= panel->closeButton()->mapTo(panel, QPoint(0, panel->closeButton()->height())).y());
        // The chevron at the end (the left, right to left), the caption at the start.
        const QImage drawn = panel->selector()->grab().toImage();
        // Samples the background at mid-width near the top edge, between the chevron and the
        // caption.
        const QColor ground = drawn.pixelColor(drawn.width() / 2, 2);
        // Counts the pixels in a range of columns whose lightness, from 0 to 255, is more than 80
        // away from the background's. With a background of 250, text at 60 counts and a faint line
        // at 220 does not. Four rows at the top and bottom are left out so that the frame is not
        // taken for ink.
        const auto inked = [&](int from, int to) {
            int n = 0;
            for (int x = from; x < to; ++x)
                for (int y = 4; y < drawn.height() - 4; ++y)
                    n += qAbs(drawn.pixelColor(x, y).lightness() - ground.lightness()) > 80;
            return n;
        };
        // One icon with padding on both sides: wide enough for the chevron, and used at the other
        // edge as the strip where the caption must begin.
        const int end = theme::kInputPadding * 2 + theme::kLineIconSize;
        QVERIFY(inked(0, end) > 5);
        QVERIFY(inked(drawn.width() - end, drawn.width()) > 5);
        panel->close();
    }

    void theDialogShowsWhatTheRuleNeeds()
    {
        QWidget window;
        window.resize(1280, 800);
        window.show();
        // Opened without a page, with no rule and no memberships, so the dialog's own stages can
        // be checked: first the selector alone, then the value and operators once a kind is
        // picked, and "OK" once there is a value.
        auto *editor = AsignMakeScreen::open(&window, false, std::nullopt, {});
        QVERIFY(!editor->valueField()->isVisibleTo(editor));
        QVERIFY(!editor->operatorsRow()->isVisibleTo(editor));
        QVERIFY(!editor->okButton()->isVisibleTo(editor));
        QCOMPARE(editor->selector()->text(), QStringLiteral("یک شرط را انتخاب کنید"));
        editor->pickKind(0);
        QCOMPARE(editor->selector()->text(), QStringLiteral("آدرس صفحه شامل"));
        QVERIFY(editor->valueField()->isVisibleTo(editor));
        QVERIFY(editor->operatorsRow()->isVisibleTo(editor));
        QVERIFY(editor->operatorsRow()->findChild<QLabel *>(QStringLiteral("allOperators")));
        QVERIFY(!editor->okButton()->isVisibleTo(editor));
        QTest::keyClicks(editor->valueField(), QStringLiteral("/a"));
        // "OK" follows the text both ways: it appears with /a and goes again when the field is
        // cleared.
        QVERIFY(editor->okButton()->isVisibleTo(editor));
        editor->valueField()->clear();
        QVERIFY(!editor->okButton()->isVisibleTo(editor));
        QCOMPARE(editor->rule()->value, QString());
        // A new rule has no tag until "OK" gives it one.
        QCOMPARE(editor->rule()->tag, QString());
        editor->close();
    }

    void theOperatorStripShowsAtMostThree_data()
    {
        QTest::addColumn<QStringList>("operators");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("all");
        QTest::newRow("none") << QStringList{} << 0 << true;
        QTest::newRow("two") << QStringList{"a", "b"} << 2 << false;
        // Four operators still give three pictures. Only an empty list shows the label for
        // everyone, so that label and the pictures do not appear together.
        QTest::newRow("four") << QStringList{"a", "b", "c", "d"} << 3 << false;
    }
    void theOperatorStripShowsAtMostThree()
    {
        QFETCH(QStringList, operators);
        QFETCH(int, pictures);
        QFETCH(bool, all);
        Asign rule{QStringLiteral("contains"), QStringLiteral("t"), QStringLiteral("v"), json::Json::array()};
        for (const QString &id : operators)
            rule.operators.push_back(id.toStdString());
        QWidget parent;
        // No memberships are passed, so ids such as "a" match nobody known; the pictures are
        // counted from the rule's ids all the same.
        QWidget *strip = makeOperatorStrip(&parent, rule, {}, 27, false);
        QCOMPARE(strip->findChildren<CirclePicture *>().size(), pictures);
        QCOMPARE(strip->findChild<QLabel *>(QStringLiteral("allOperators")) != nullptr, all);
    }

    // A rule names its operators: a conversation it assigned is under "Me"
    // for them (for everyone when it names none), and not for another.
    void anAssignedConversationIsUnderMe_data()
    {
        QTest::addColumn<QStringList>("operators");
        QTest::addColumn<bool>("sara");
        QTest::addColumn<bool>("john");
        QTest::newRow("sara's") << QStringList{kSara} << true << false;
        QTest::newRow("john's") << QStringList{kJohn} << false << true;
        QTest::newRow("everyone's") << QStringList{} << true << true;
    }
    void anAssignedConversationIsUnderMe()
    {
        QFETCH(QStringList, operators);
        QFETCH(bool, sara);
        QFETCH(bool, john);
        {
            // The block closes the page after its save, and the widget is then loaded afresh, so
            // the second half depends on what was stored and not on the page's memory.
            Rules rules(loadWidget(kShopWidget));
            QVERIFY(rules.waitLoaded());
            Asign rule{QStringLiteral("equals"), QStringLiteral("tagprice01"), QStringLiteral("/pricing"),
                       json::Json::array()};
            for (const QString &id : operators)
                rule.operators.push_back(id.toStdString());
            rules.page->bloc()->add(AsignUpdateServer{rule});
            QVERIFY(waitSaves(1));
            QTRY_COMPARE(rules.page->ruleRows().size(), 2);
        }
        // The console's list reads the widget as the service now holds it.
        const MWidget widget = loadWidget(kShopWidget);
        QCOMPARE(widget.config.asigns.size(), 2);
        auto visitor = std::make_shared<Visitor>();
        visitor->au = QStringLiteral("vipricing1");
        visitor->widgetAu = kShopWidget;
        // The conversation carries the tag of the rule that assigned it, followed by a status. The
        // tag matches the rule saved above, and that rule's operators decide who sees the
        // conversation under "Me".
        visitor->activeOp = QStringLiteral("[\"tagprice01:waiting\"]");
        visitor->lastMessageTs = QStringLiteral("2024-05-12 10:00:00");
        // Computes the lists as they would be for the given operator. Only the operator changes
        // between calls, so a different result for Sara and John comes from the rule. The lookup
        // compares shared pointers, so it finds this very visitor.
        const auto underMe = [&](const QString &au) {
            ConvScreenValueUpdate state;
            Operator op;
            op.au = au;
            state.op = op;
            state.widgets = {widget};
            state.visitors = {visitor};
            return computeConvLists(state).chat[int(ChatSegment::Me)].contains(visitor);
        };
        QCOMPARE(underMe(kSara), sara);
        QCOMPARE(underMe(kJohn), john);
    }
};

// Provides main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAsign)
#include "tst_asign.moc"
