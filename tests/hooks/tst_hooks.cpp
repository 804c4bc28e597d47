// The hooks controller against the stand-in, the list page and the hook page.
#include "hooks_fixture.h"
#include "dialogs/alert_helpers.h"
#include "drawn_ink.h"

#include "ui/widget_hooks/condition_maker_screen.h"
#include "ui/widget_hooks/hook_maker_screen.h"
#include "ui/widget_hooks/hooks_list_screen.h"
#include "ui/widget_hooks/widget_hooks_bloc.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace hookstest;

#include "upload_end_data.h"

namespace {

// Tests the hooks from the inside out: first the controller alone, then the hook page with its
// condition editor, then the list page on a PageStack. Controller tests get their bloc from
// loaded(), which attaches a Recorder and waits for the first read; after each event they wait
// again and compare the bloc's state with the uploads received and the document stored. Stored
// documents and read faults have to be in place before the load starts. Several tests lift a fault
// halfway to show that the next attempt works from what the server holds.
const char *kHooks = "hooks";

// Watches one controller for a test: it counts the states published and waits for the bloc to come
// to rest. It holds a reference, so its waiting functions may be used only while the bloc lives.
class Recorder {
public:
    explicit Recorder(WidgetHooksBloc &bloc) : m_bloc(bloc)
    {
        // The handler writes to this recorder but the connection ends with the bloc, so the
        // recorder has to outlive it. The tests declare the recorder first, which makes it go
        // last.
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this] { ++published; });
    }
    // Loaded and nothing on its way.
    bool waitSettled()
    {
        // A failed load counts as settled, so callers that need the hooks check loaded() as well.
        // False after ten seconds.
        return QTest::qWaitFor([&] { return std::holds_alternative<WidgetHooksLoadFailed>(m_bloc.state()) ||
                                            (loaded() && !loaded()->saving); },
                               10000);
    }
    // Null unless the bloc is in its loaded state. The pointer leads into the bloc's current
    // state, so ask again after an event instead of keeping it.
    const WidgetHooksAllLoaded *loaded() const { return std::get_if<WidgetHooksAllLoaded>(&m_bloc.state()); }
    // Tells a new state from an old one of the same kind, which waitSettled() cannot do.
    int published = 0;

private:
    WidgetHooksBloc &m_bloc;
};

// Carries just an au and a name; the hooks are read and uploaded by au, so these tests need not
// fetch the whole widget.
MWidget widgetOf(const QString &au)
{
    MWidget w;
    w.au = au;
    w.name = au;
    return w;
}

// Whether a condition has a value follows from the text given: cond("addressCon", "/cart") has hv
// true, cond("opOff", "") has it false. The caption is made from the kind, so expected texts can
// be written out.
Condition cond(const char *c, const char *v)
{
    const bool hv = QByteArray(v).size() > 0;
    return Condition{QString::fromUtf8(c), QStringLiteral("caption ") + QString::fromUtf8(c), hv, QString::fromUtf8(v)};
}

// Has one condition unless told otherwise, which is enough for the hook page to offer "OK".
Hook hook(const char *t, const char *m, bool once = false, QList<Condition> c = {cond("opOnline", "")})
{
    return Hook{QString::fromUtf8(t), QString::fromUtf8(m), once, std::move(c)};
}

// Clicks the menu's destructive entry where the operator sees it.
void clickDelete(QMenu *menu)
{
    // Looks for the entry by its destructive mark, not by its place or caption, so a reordered
    // menu does not make the test click something else.
    for (QAction *action : menu->actions())
        if (ConsoleMenu::isDestructive(action)) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    // Marks the running test as failed; the return it contains leaves this helper only.
    QFAIL("no entry deletes");
}

// Keeps order and repeats, so one comparison shows place, number and identity of the hooks.
QStringList codes(const nlohmann::json &list)
{
    QStringList out;
    for (const auto &h : list)
        out << text(h["t"]);
    return out;
}

// The same for the hooks in the controller's state, so the state and the stored document can be
// held against one expected list.
QStringList codes(const QList<Hook> &list)
{
    QStringList out;
    for (const Hook &h : list)
        out << h.t;
    return out;
}

}  // namespace

class TestHooks : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

    // Null means the bloc did not settle in time. A read that failed still gives a bloc, in its
    // failed state, which is why most callers test rec->loaded() too.
    std::unique_ptr<WidgetHooksBloc> loaded(const QString &au, std::unique_ptr<Recorder> &rec)
    {
        auto bloc = std::make_unique<WidgetHooksBloc>(OperatorRepository::instance(), WidgetRepository::instance(),
                                                      widgetOf(au));
        // Attached before the load event, so the states published by the first read are counted.
        rec = std::make_unique<Recorder>(*bloc);
        bloc->add(WidgetHooksLoadEvent{});
        if (!rec->waitSettled())
            return nullptr;
        return bloc;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.fresh(); }

    void loadsTheStoredHooks()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kShop, rec);
        QVERIFY(bloc && rec->loaded());
        const QList<Hook> &hooks = rec->loaded()->hooks;
        QCOMPARE(hooks.size(), 1);
        QCOMPARE(hooks[0].t, QStringLiteral("hookcart01"));
        // Stored as the text "true" and read as a bool, as is hv below.
        QVERIFY(hooks[0].o);
        QCOMPARE(hooks[0].c.size(), 1);
        QCOMPARE(hooks[0].c[0].v, QStringLiteral("/cart"));
        QVERIFY(hooks[0].c[0].hv);
    }

    // A widget without hooks opens empty; a read that fails opens nothing
    // an upload could be built on, and a retry reads again.
    void loadRoads_data()
    {
        QTest::addColumn<QString>("stored");  // "-" for none
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no document") << "-" << "" << true;
        QTest::newRow("empty text") << "" << "" << true;
        QTest::newRow("empty list") << "[]" << "" << true;
        // A missing file means that the widget has no hooks yet, so the page opens empty; the next
        // three rows give no such answer and have to fail.
        QTest::newRow("file missing") << "[]" << "missing" << true;
        QTest::newRow("dropped") << "[]" << "drop" << false;
        QTest::newRow("server error") << "[]" << "error" << false;
        QTest::newRow("malformed") << "[]" << "malformed" << false;
        QTest::newRow("not a list") << R"({"t":"x"})" << "" << false;
        // The conditions are text instead of a list. One unreadable hook fails the whole read:
        // leaving it out would delete it from the server at the next upload, which sends the
        // complete list.
        QTest::newRow("one bad hook") << R"([{"t":"h1","m":"hi","o":"false","c":"none"}])" << "" << false;
    }
    void loadRoads()
    {
        QFETCH(QString, stored);
        QFETCH(QString, fault);
        QFETCH(bool, opens);
        const QString path = QStringLiteral("hooks/jsons/%1.json").arg(kBlog);
        // A null document stands for none at all; any other value is stored as the text it is.
        m_fixture.store(kHooks, kBlog, stored == "-" ? nlohmann::json() : nlohmann::json(stored.toStdString()));
        if (!fault.isEmpty())
            m_fixture.standIn().fault(path, fault);
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        // Holds for the failing rows too, since a failed read settles the bloc.
        QVERIFY(bloc);
        QCOMPARE(rec->loaded() != nullptr, opens);
        if (opens) {
            QVERIFY(rec->loaded()->hooks.isEmpty());
            return;
        }
        QVERIFY(std::holds_alternative<WidgetHooksLoadFailed>(bloc->state()));
        // Each upload replaces the whole document. With no list read, either event would put up a
        // document lacking the hooks already stored, so both have to be ignored.
        bloc->add(WidgetHooksUpdateServer{hook("new0000001", "hello")});
        bloc->add(WidgetHooksDelete{hook("h1", "")});
        QTest::qWait(300);
        QVERIFY(hooksUploads(m_fixture.standIn()).isEmpty());
        QVERIFY(m_fixture.stored(kHooks, kBlog) == nlohmann::json(stored.toStdString()));

        m_fixture.standIn().fault(path, QString());
        // A different document from before, so finding h1 proves that the retry read again.
        m_fixture.store(kHooks, kBlog, R"([{"t":"h1","m":"hi","o":"false","c":[]}])");
        // The bloc is already settled in its failed state, and waitSettled() would return at once;
        // waiting for a new publication does not.
        const int before = rec->published;
        bloc->add(WidgetHooksLoadEvent{});
        QVERIFY(QTest::qWaitFor([&] { return rec->published > before; }, 10000));
        QVERIFY(rec->loaded());
        QCOMPARE(codes(rec->loaded()->hooks), QStringList{"h1"});
    }

    // A new hook goes at the end and the whole document goes up, as a
    // plain JSON body with its keys in order and the UTF-8 content type.
    void aNewHookIsAppendedAndTheWholeListUploaded()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kShop, rec);
        QVERIFY(bloc && rec->loaded());
        bloc->add(WidgetHooksUpdateServer{
            hook("hooknew001", "خوش آمدید", true, {cond("addressEq", "https://shop.example/"), cond("noConv", "")})});
        // Adding the event sets the saving mark at once, so this waits for the answer and does not
        // pass on the state before it.
        QVERIFY(rec->waitSettled());
        QCOMPARE(codes(rec->loaded()->hooks), (QStringList{"hookcart01", "hooknew001"}));
        QCOMPARE(rec->loaded()->outcome, std::optional(UploadEnd::Saved));

        const QList<PlainUpload> sent = hooksUploads(m_fixture.standIn());
        // One change, one upload: appending does not need a second request.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].type, QStringLiteral("application/json; charset=utf-8"));
        const auto body = nlohmann::ordered_json::parse(sent[0].body.toStdString());
        // The body is parsed as ordered_json because the plain type sorts its keys and would hide
        // the order they were sent in.
        QStringList keys;
        for (const auto &item : body.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, (QStringList{"browser", "widget", "json"}));
        QCOMPARE(text(body["browser"]), OperatorRepository::instance().broswerId());
        QCOMPARE(text(body["widget"]), kShop);
        // Written out in full, since the comparison is of text: key order, the flags as "true" and
        // "false" in quotes, and the empty v of a condition without a value all have to match.
        const QString expected = QString::fromUtf8(
            R"([{"t":"hookcart01","m":"سلام! در خرید کتاب کمک می‌خواهید؟","o":"true",)"
            R"("c":[{"c":"addressCon","t":"آدرس شامل","hv":"true","v":"/cart"}]},)"
            R"({"t":"hooknew001","m":"خوش آمدید","o":"true","c":[)"
            R"({"c":"addressEq","t":"caption addressEq","hv":"true","v":"https://shop.example/"},)"
            R"({"c":"noConv","t":"caption noConv","hv":"false","v":""}]}])");
        QCOMPARE(text(body["json"]), expected);
        // What the service keeps is the very text that was sent.
        QCOMPARE(text(m_fixture.stored(kHooks, kShop)), expected);
    }

    // A change replaces every hook of its code in its place; a delete
    // removes every hook of its code.
    void changesAndDeletesGoByCode()
    {
        // Two hooks share the code a, with another between them, so both the place and the number
        // of replacements can be seen.
        m_fixture.store(kHooks, kBlog,
                        R"([{"t":"a","m":"one","o":"false","c":[]},{"t":"b","m":"two","o":"false","c":[]},)"
                        R"({"t":"a","m":"three","o":"true","c":[]}])");
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        bloc->add(WidgetHooksUpdateServer{hook("a", "changed")});
        QVERIFY(rec->waitSettled());
        nlohmann::json stored = m_fixture.storedList(kHooks, kBlog);
        // Both a's are still there and b has not moved: the change was neither appended nor merged
        // into one.
        QCOMPARE(codes(stored), (QStringList{"a", "b", "a"}));
        QCOMPARE(text(stored[0]["m"]), QStringLiteral("changed"));
        QCOMPARE(text(stored[2]["m"]), QStringLiteral("changed"));
        QCOMPARE(text(stored[1]["m"]), QStringLiteral("two"));

        // The message and conditions differ from those of the stored hooks; the code alone decides
        // what is removed.
        bloc->add(WidgetHooksDelete{hook("a", "")});
        QVERIFY(rec->waitSettled());
        QCOMPARE(codes(m_fixture.storedList(kHooks, kBlog)), QStringList{"b"});
        QCOMPARE(codes(rec->loaded()->hooks), QStringList{"b"});
    }

    // A change the server does not take is reported, and the list stays
    // what the server holds: a refused delete keeps the hook.
    void uploadRoads_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<std::optional<UploadEnd>>("outcome");
        QTest::newRow("save refused") << false << "refuse" << std::optional(UploadEnd::Refused);
        QTest::newRow("save dropped") << false << "drop" << std::optional(UploadEnd::Failed);
        // An answer that cannot be read is no sign that the change was taken, so it counts as a
        // failure.
        QTest::newRow("save malformed") << false << "malformed" << std::optional(UploadEnd::Failed);
        QTest::newRow("delete refused") << true << "refuse" << std::optional(UploadEnd::Refused);
        QTest::newRow("delete dropped") << true << "drop" << std::optional(UploadEnd::Failed);
    }
    void uploadRoads()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, fault);
        QFETCH(std::optional<UploadEnd>, outcome);
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kShop, rec);
        QVERIFY(bloc && rec->loaded());
        // Kept to show that the document is untouched after the failed upload, not merely that its
        // codes are the same.
        const nlohmann::json before = m_fixture.stored(kHooks, kShop);
        m_fixture.standIn().fault(kHooksUpload, fault);
        if (deleting)
            bloc->add(WidgetHooksDelete{rec->loaded()->hooks[0]});
        else
            bloc->add(WidgetHooksUpdateServer{hook("hooknew001", "hi")});
        QVERIFY(rec->waitSettled());
        QCOMPARE(rec->loaded()->outcome, outcome);
        // The state shows neither the new hook nor the deletion: a change enters the list only
        // when the server has taken it.
        QCOMPARE(codes(rec->loaded()->hooks), QStringList{"hookcart01"});
        QVERIFY(m_fixture.stored(kHooks, kShop) == before);

        // The next change that is taken clears the report and builds on the server's list.
        m_fixture.standIn().fault(kHooksUpload, QString());
        bloc->add(WidgetHooksUpdateServer{hook("hooknew002", "again")});
        QVERIFY(rec->waitSettled());
        QCOMPARE(rec->loaded()->outcome, std::optional(UploadEnd::Saved));
        // hooknew001 from the failed save is absent: a failed change is dropped and does not ride
        // along with the next one.
        QCOMPARE(codes(m_fixture.storedList(kHooks, kShop)), (QStringList{"hookcart01", "hooknew002"}));
    }

    // Changes in quick succession each build on the one before: none is lost.
    void changesInARowAreAllKept()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        QStringList expected;
        for (int i = 0; i < 4; ++i) {
            // hook() takes a plain char pointer, so the bytes need a name that keeps them alive
            // through the call.
            const QByteArray code = QStringLiteral("hookrow00%1").arg(i).toUtf8();
            bloc->add(WidgetHooksUpdateServer{hook(code.constData(), "m")});
            expected << QString::fromUtf8(code);
        }
        // Deletes a hook whose own addition may still be waiting. Built on the change before it,
        // the list ends as 000, 002 and 003; built on the server's empty list, the deletion would
        // lose them.
        bloc->add(WidgetHooksDelete{hook("hookrow001", "")});
        expected.removeOne(QStringLiteral("hookrow001"));
        // Saving stays on while a change is waiting, so this ends after the last one and not
        // between two uploads.
        QVERIFY(QTest::qWaitFor([&] { return rec->loaded() && !rec->loaded()->saving; }, 10000));
        // The first goes at once; of those waiting behind it only the newest goes.
        QVERIFY(hooksUploads(m_fixture.standIn()).size() >= 2 && hooksUploads(m_fixture.standIn()).size() <= 5);
        // The state and the stored document are both checked, as a skipped upload could leave them
        // apart.
        QCOMPARE(codes(rec->loaded()->hooks), expected);
        QCOMPARE(codes(m_fixture.storedList(kHooks, kBlog)), expected);
    }

    // A change shows the page's saving mark until the server answers.
    void aChangeOnItsWayIsShown()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        bloc->add(WidgetHooksUpdateServer{hook("hooknew001", "hi")});
        // Checked before the event loop turns, so the mark has to be set within add().
        QVERIFY(rec->loaded()->saving);
        // The new hook is not shown ahead of the answer, so a refusal has nothing to take back.
        QVERIFY(rec->loaded()->hooks.isEmpty());
        QVERIFY(rec->waitSettled());
        QCOMPARE(rec->loaded()->hooks.size(), 1);
    }

    // ---- the hook page

    void hookPageOkNeedsAMessageAndACondition()
    {
        HookMakerScreen page(false, Hook{});
        page.show();
        // isHidden tells whether the button itself was hidden, whatever its parents do.
        QVERIFY(page.okButton()->isHidden());
        QTest::keyClicks(page.messageField(), QStringLiteral("Need help?"));
        QVERIFY(page.okButton()->isHidden());
        page.addCondition(cond("opOnline", ""));
        QVERIFY(!page.okButton()->isHidden());
        // The condition is still there, so it is the emptied message that takes "OK" away; the
        // rule is checked on each change, not once.
        page.messageField()->clear();
        QVERIFY(page.okButton()->isHidden());
    }

    // Tapping a condition row removes every condition of its kind and value.
    void aConditionRowRemovesItsTwins()
    {
        // Rows 0 and 2 are twins. Row 1 shares their kind but not their value, and row 3 has
        // another kind, so both have to survive.
        HookMakerScreen page(false, hook("h1", "m", false,
                                         {cond("addressCon", "/cart"), cond("addressCon", "/help"),
                                          cond("addressCon", "/cart"), cond("opOff", "")}));
        page.show();
        QCOMPARE(page.conditionRows().size(), 4);
        // The address is isolated, so it reads "/cart" in a Persian row.
        QCOMPARE(page.conditionRows()[0]->title(),
                 QStringLiteral("caption addressCon ") + QChar(0x2068) + QStringLiteral("/cart") + QChar(0x2069));
        // Without a value the title is the caption alone, with no isolating marks after it.
        QCOMPARE(page.conditionRows()[3]->title(), QStringLiteral("caption opOff"));
        // The second twin is clicked, and the first has to go as well: four rows become two.
        QTest::mouseClick(page.conditionRows()[2], Qt::LeftButton);
        QCOMPARE(page.conditionRows().size(), 2);
        QCOMPARE(page.hook().c[0].v, QStringLiteral("/help"));
        QCOMPARE(page.hook().c[1].c, QStringLiteral("opOff"));
    }

    // The condition editor's result is appended; closing it adds nothing.
    void theConditionEditorAppends()
    {
        StackWindow window;
        // The hook comes with one condition by default, so an appended one makes two.
        auto *page = new HookMakerScreen(false, hook("h1", "m"));
        window.stack()->show(page);
        ConditionMakerScreen *editor = page->openConditionMaker();
        QVERIFY(editor);
        // Entry 1 is the kind addressCon, as the check below shows; it takes a value.
        editor->pickKind(1);
        QTest::keyClicks(editor->valueField(), QStringLiteral("/cart"));
        editor->confirm();
        QCOMPARE(page->hook().c.size(), 2);
        QCOMPARE(page->hook().c[1].c, QStringLiteral("addressCon"));
        QCOMPARE(page->hook().c[1].v, QStringLiteral("/cart"));
        editor = page->openConditionMaker();
        editor->closeButton()->click();
        // Lets the closing be dealt with first, so a condition added late would still be counted.
        QTest::qWait(50);
        QCOMPARE(page->hook().c.size(), 2);
    }

    // "OK" gives a hook without a code a new one; a hook with one keeps it.
    void okHandsBackTheHook_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("new") << QString();
        QTest::newRow("existing") << QStringLiteral("hookcart01");
    }
    void okHandsBackTheHook()
    {
        QFETCH(QString, code);
        StackWindow window;
        // Built with an empty code, then given the row's own, so the two rows differ in nothing
        // else.
        Hook given = hook("", "old text", false);
        given.t = code;
        auto *page = new HookMakerScreen(false, given);
        std::optional<QVariant> result;
        // The lambda captures nothing and gets what it needs as parameters, because a coroutine
        // copies those into its frame while captures would go with the temporary lambda. The
        // result is passed by reference and has to stay alive until the page closes.
        [](PageStack *stack, QWidget *page, std::optional<QVariant> &out) -> QCoro::Task<> {
            out = co_await stack->push(page);
        }(window.stack(), page, result);
        QCOMPARE(page->messageField()->toPlainText(), QStringLiteral("old text"));
        page->messageField()->setPlainText(QStringLiteral("new text"));
        page->onceSwitch()->toggle()->flipped(true);
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        // The page's hook comes back through the stack, and the coroutine may resume only after
        // the click has returned.
        QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        QVERIFY(result->canConvert<Hook>());
        const Hook out = result->value<Hook>();
        if (code.isEmpty()) {
            // The code is random, so only its length and its characters can be checked.
            QCOMPARE(out.t.size(), 10);
            static const QRegularExpression alphabet(QStringLiteral("^[mqr75av9wbcijkl4utxyes8opzf36n1d2gh]{10}$"));
            QVERIFY(alphabet.match(out.t).hasMatch());
        } else {
            QCOMPARE(out.t, code);
        }
        QCOMPARE(out.m, QStringLiteral("new text"));
        QVERIFY(out.o);
        // The condition was not touched on the page and comes back with the rest.
        QCOMPARE(out.c.size(), 1);
    }

    // ---- the list page

    void anEmptyListOffersAdd()
    {
        StackWindow window;
        auto *page = new HooksListScreen(widgetOf(kBlog), false);
        window.stack()->show(page);
        // An empty list is known only after the read, so the box is waited for.
        QVERIFY(QTest::qWaitFor([&] { return page->emptyBox()->isVisibleTo(page); }, 10000));
        QVERIFY(page->rows().isEmpty());
        QVERIFY(!page->failureBox()->isVisibleTo(page));
        QCOMPARE(page->addButton()->text(), QStringLiteral("+ افزودن"));
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return qobject_cast<HookMakerScreen *>(window.stack()->top()); }, 5000));
        auto *maker = qobject_cast<HookMakerScreen *>(window.stack()->top());
        // "Add" opens the page on a blank hook; its empty code is what later makes "OK" give it a
        // new one.
        QVERIFY(maker->hook().t.isEmpty() && maker->hook().m.isEmpty() && !maker->hook().o && maker->hook().c.isEmpty());
        maker->messageField()->insertPlainText(QStringLiteral("سلام"));
        maker->addCondition(cond("haveConv", ""));
        QTest::mouseClick(maker->okButton(), Qt::LeftButton);
        // The row appears once the server has taken the hook, so the stored document can be read
        // right after this.
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 1; }, 10000));
        QCOMPARE(window.stack()->top(), page);
        const nlohmann::json stored = m_fixture.storedList(kHooks, kBlog);
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(text(stored[0]["m"]), QStringLiteral("سلام"));
    }

    // "Back" from an existing hook's page, after changing its switch and
    // conditions, leaves the hook as it was and sends nothing.
    void backLeavesTheHookAsItWas()
    {
        StackWindow window;
        auto *page = new HooksListScreen(widgetOf(kShop), false);
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 1; }, 10000));
        page->edit(0);
        QVERIFY(QTest::qWaitFor([&] { return qobject_cast<HookMakerScreen *>(window.stack()->top()); }, 5000));
        auto *maker = qobject_cast<HookMakerScreen *>(window.stack()->top());
        QCOMPARE(maker->findChild<QLabel *>(QStringLiteral("navTitle"))->text(), QStringLiteral("قلاب جدید"));
        maker->onceSwitch()->toggle()->flipped(false);
        maker->removeCondition(0);
        maker->addCondition(cond("opOff", ""));
        // Shows that the switch did reach the page's hook, so the checks after "Back" are not
        // passing because nothing was changed.
        QVERIFY(!maker->hook().o);
        QTest::mouseClick(maker->backButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return window.stack()->top() == page; }, 5000));
        // Time for an unwanted upload to arrive before the list of uploads is found empty.
        QTest::qWait(200);
        // Taken from the list's controller: the hook page works on a copy, and only "OK" hands it
        // back.
        const Hook &kept = page->bloc()->hooks()[0];
        QVERIFY(kept.o);
        QCOMPARE(kept.c.size(), 1);
        QCOMPARE(kept.c[0].c, QStringLiteral("addressCon"));
        QVERIFY(hooksUploads(m_fixture.standIn()).isEmpty());

        // Edited and confirmed, it is replaced where it stood.
        page->edit(0);
        QVERIFY(QTest::qWaitFor([&] { return qobject_cast<HookMakerScreen *>(window.stack()->top()); }, 5000));
        maker = qobject_cast<HookMakerScreen *>(window.stack()->top());
        maker->messageField()->setPlainText(QStringLiteral("changed"));
        QTest::mouseClick(maker->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return hooksUploads(m_fixture.standIn()).size() == 1; }, 10000));
        // The upload is received before its answer changes the state, so the state is waited for
        // separately. value(0) gives a blank hook if the list is empty, where an index would not
        // be allowed.
        QVERIFY(QTest::qWaitFor([&] { return page->bloc()->hooks().value(0).m == QStringLiteral("changed"); }, 10000));
        QCOMPARE(codes(page->bloc()->hooks()), QStringList{"hookcart01"});
    }

    // The row's menu edits or deletes at once; a refused delete keeps the
    // row and says so.
    // The hook rows have the one row geometry of the automation lists.
    void theRowsAreTheListsRows()
    {
        m_fixture.store(kHooks, kBlog,
                        R"([{"t":"a","m":"one","o":"false","c":[]},{"t":"b","m":"two","o":"false","c":[]}])");
        StackWindow window;
        auto *page = new HooksListScreen(widgetOf(kBlog), false);
        window.stack()->show(page);
        // Rows have their final geometry only in a window that has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 2 && page->rows()[1]->isVisible(); }, 10000));
        // Returns the difference as text, empty when the rows agree, so a failure prints what
        // differs.
        const QString differs = lumeno::test::listRowsDiffer(page->rows());
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    void theRowMenu()
    {
        StackWindow window;
        auto *page = new HooksListScreen(widgetOf(kShop), false);
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 1; }, 10000));
        QCOMPARE(page->rows()[0]->findChild<QLabel *>(QStringLiteral("rowTitle"))->font().pixelSize(), 14);
        QMenu *menu = page->openRowMenu(0);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("ویرایش"));
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("حذف"));
        QVERIFY(ConsoleMenu::isDestructive(menu->actions()[1]));

        // Set before the click, because the entry deletes at once without asking.
        m_fixture.standIn().fault(kHooksUpload, QStringLiteral("refuse"));
        clickDelete(menu);
        // Told with the console's one-button alert.
        AlertDialog *alert = lumeno::test::waitForAlert(10000);
        QVERIFY(alert);
        // InputKept::Stored, unlike the bot page's Here: nothing was typed, and the hook is still
        // in the list.
        QCOMPARE(alert->text(), refusalText(Refusal{QString::fromUtf8("قلاب ها"), true, InputKept::Stored, {}}));
        QVERIFY(lumeno::test::pressAction(alert, QStringLiteral("تائید")));
        QTRY_VERIFY(!AlertDialog::current());
        QCOMPARE(page->rows().size(), 1);

        m_fixture.standIn().fault(kHooksUpload, QString());
        // Opens a new menu for the second attempt instead of using the one already clicked.
        clickDelete(page->openRowMenu(0));
        QVERIFY(QTest::qWaitFor([&] { return page->emptyBox()->isVisibleTo(page); }, 10000));
        QVERIFY(!AlertDialog::current());
        // Deleting the last hook stores an empty list; the document itself stays.
        QVERIFY(m_fixture.storedList(kHooks, kShop) == nlohmann::json::array());
    }

    // A menu opened before an answer that moves the rows still acts on its
    // own hook, whichever of its entries is taken.
    void theRowMenuActsOnItsHook_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("delete") << true;
        QTest::newRow("edit") << false;
    }
    void theRowMenuActsOnItsHook()
    {
        QFETCH(bool, remove);
        // Three hooks, so that after the first is gone the place of the second is taken by the
        // third, and a menu that went by row would be seen to hit the wrong one.
        m_fixture.store(kHooks, kBlog,
                        R"([{"t":"h1","m":"one","o":"false","c":[]},{"t":"h2","m":"two","o":"false","c":[]},)"
                        R"({"t":"h3","m":"three","o":"false","c":[]}])");
        StackWindow window;
        auto *page = new HooksListScreen(widgetOf(kBlog), false);
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 3; }, 10000));
        // Opens the menu by clicking the row, as the operator does, and takes whatever popup is
        // then active; null if none comes within three seconds.
        const auto menuOf = [&](int row) {
            QTest::mouseClick(page->rows()[row], Qt::LeftButton, {}, page->rows()[row]->rect().center());
            QMenu *menu = nullptr;
            (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 3000);
            return menu;
        };
        // The first one's deletion is held while the second one's menu opens.
        m_fixture.standIn().fault(kHooksUpload, QStringLiteral("hold"));
        // The deletion's answer is held back, so all three rows are still there when the second
        // menu opens.
        QMenu *first = menuOf(0);
        QVERIFY(first);
        clickDelete(first);
        QMenu *second = menuOf(1);
        QVERIFY(second);
        // Lets the held answer through: h1 goes, and h2 moves from row 1 to row 0 under its open
        // menu.
        m_fixture.standIn().fault(kHooksUpload, QString());
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 2; }, 10000));
        // The rows have changed beneath it, and the menu must not have been closed by that.
        QVERIFY(second->isVisible());
        if (remove) {
            clickDelete(second);
            QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 1; }, 10000));
            // h2 was deleted and h3 is left. Going by row 1 would have deleted h3.
            QCOMPARE(codes(page->bloc()->hooks()), QStringList{"h3"});
            return;
        }
        QTest::mouseClick(second, Qt::LeftButton, {}, second->actionGeometry(second->actions()[0]).center());
        HookMakerScreen *maker = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (maker = qobject_cast<HookMakerScreen *>(window.stack()->top())); }, 5000));
        // The page opened is that of h2; row 1 now holds h3, whose message is "three".
        QCOMPARE(maker->messageField()->toPlainText(), QStringLiteral("two"));
    }

    // A read that fails says so and offers a retry; nothing can be added.
    void aFailedReadOffersARetry()
    {
        const QString path = QStringLiteral("hooks/jsons/%1.json").arg(kShop);
        // Set before the page is made, since showing it starts the read.
        m_fixture.standIn().fault(path, QStringLiteral("drop"));
        StackWindow window;
        auto *page = new HooksListScreen(widgetOf(kShop), false);
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->failureBox()->isVisibleTo(page); }, 10000));
        QVERIFY(!page->emptyBox()->isVisibleTo(page));
        // An addition uploads the whole list, and there is none to build on, so the button is not
        // offered.
        QVERIFY(!page->newHookButton()->isVisibleTo(page));
        // A retry that fails again says so again.
        page->retryButton()->click();
        // Shows that the failure box has given way to the indicator; otherwise the wait below
        // could pass on the first failure.
        QVERIFY(page->loadingIndicator()->isVisibleTo(page));
        QVERIFY(QTest::qWaitFor([&] { return page->failureBox()->isVisibleTo(page); }, 10000));
        m_fixture.standIn().fault(path, QString());
        page->retryButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 1; }, 10000));
        // The box has to go once the rows are there, or the page would show both.
        QVERIFY(!page->failureBox()->isVisibleTo(page));
    }
};

// Supplies main() for the widget tests; the slots of the class above are run in the order they are
// declared.
QTEST_MAIN(TestHooks)
#include "tst_hooks.moc"
