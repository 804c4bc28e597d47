// An answer applies to what it was asked for: held at the stand-in, it comes
// after the operator moved on, and neither closes, clears nor replaces the
// editor or form he opened since; what would start a second change of the
// same thing waits for the answer.

#include "automation/automation_fixture.h"
#include "uploads/upload_taps.h"
#include "dialogs/alert_helpers.h"
#include "support/stack_window.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/help_center/article_maker_screen.h"
#include "ui/help_center/help_cat_title_screen.h"
#include "ui/help_center/help_center_settings_bloc.h"
#include "ui/help_center/help_center_settings_screen.h"
#include "ui/help_center/help_questions_dialog_screen.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/dialog_flow/dialog_flow_screen.h"
#include "ui/menu_maker/menu_maker_screen.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/widget_quick_reply/quick_reply_list.h"
#include "ui/widget_quick_reply/quick_reply_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

using namespace automationtest;
using namespace lumeno::test;
using namespace uploadtest;

namespace {

const QString kFlowUpload = QStringLiteral("flows/upload.php");


// Only the au is set and the rest keeps its defaults, so this suits screens that are tested by
// their au alone.
MWidget widgetOf(const QString &au)
{
    MWidget w;
    w.au = au;
    return w;
}

// Takes the first button, in the order of the names, that would show if the page itself were
// shown. Buttons on the hidden pages of a stack are passed over, and null means that none is in
// view.
QPushButton *visibleButton(QWidget *page, const QStringList &names)
{
    for (const QString &name : names)
        for (auto *button : page->findChildren<QPushButton *>(name))
            if (button->isVisibleTo(page))
                return button;
    return nullptr;
}

}  // namespace

class TestLateAnswers : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

    int requests(const QString &path)
    {
        int n = 0;
        // A record without a path yields a null value here instead of throwing.
        for (const auto &r : m_fixture.standIn().receivedInOrder())
            n += text(r.value("path", nlohmann::ordered_json())) == path;
        return n;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.fresh(); }
    void cleanup() { QVERIFY(endCase(m_fixture)); }

    // A row's deletion answered while another row's editor is open: the
    // editor stays with what is typed, and its OK sends it.
    void aLateDeletionLeavesTheOpenEditor()
    {
        // Two dialogs, so that one is left to edit once the other is deleted.
        m_fixture.store("flows", kBlog,
                        R"([{"c":"d1","t":"one","w":[],"r":"x","a":"","df":"main"},)"
                        R"({"c":"d2","t":"two","w":[],"r":"y","a":"","df":"main"}])");
        StackWindow window;
        auto *page = new DialogFlowScreen(kBlog, false);
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 2; }, 10000));
        // Set before the deletion; otherwise the answer could come before the editor is open, and
        // nothing would be late.
        m_fixture.standIn().fault(kFlowUpload, QStringLiteral("hold"));
        QVERIFY(menuEntry(page->rows().value(0), QString::fromUtf8("حذف")));
        QVERIFY(QTest::qWaitFor([&] { return requests(kFlowUpload) == 1; }, 5000));
        // The row leaves the list while its request is still held, so row 0 is now the second
        // dialog, "d2".
        QVERIFY(QTest::qWaitFor([&] { return page->rows().size() == 1; }, 5000));
        QVERIFY(menuEntry(page->rows().value(0), QString::fromUtf8("ویرایش")));
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        page->titleField()->selectAll();
        QTest::keyClicks(page->titleField(), QStringLiteral("typed"));

        // An empty fault ends the hold, and the waiting request gets its answer.
        m_fixture.standIn().fault(kFlowUpload, QString());
        QVERIFY(QTest::qWaitFor([&] { return m_fixture.storedList("flows", kBlog).size() == 1; }, 10000));
        // The stored list shows only that the server took the deletion. The idle outbox shows that
        // the client has dealt with the answer too, which is the moment the editor could have been
        // closed.
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 5000));
        QCOMPARE(page->pages()->currentIndex(), int(DialogFlowScreen::Editor));
        QCOMPARE(page->titleField()->text(), QStringLiteral("typed"));
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        // Still one dialog, now with the typed title: the editor's upload neither brought the
        // deleted row back nor lost its own change.
        QVERIFY(QTest::qWaitFor([&] {
            const nlohmann::json flow = m_fixture.storedList("flows", kBlog);
            return flow.size() == 1 && text(flow[0]["t"]) == QLatin1String("typed");
        }, 10000));
    }

    // A refused new dialog is told once and keeps its row, also once its
    // editor is closed.
    void aRefusedDialogStaysMarkedUnsaved()
    {
        m_fixture.store("flows", kBlog, "[]");
        StackWindow window;
        auto *page = new DialogFlowScreen(kBlog, false);
        window.stack()->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        // The refusal is in place before OK, so the very first upload of the new dialog meets it.
        m_fixture.standIn().fault(kFlowUpload, QStringLiteral("refuse"));
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        QTest::keyClicks(page->titleField(), QStringLiteral("Hours?"));
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        AlertDialog *alert = waitForAlert(10000);
        QVERIFY(alert);
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // The alert must be gone before the editor is closed, or the last check could not tell a
        // second alert from this one.
        QTRY_VERIFY(!AlertDialog::current());
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("flowClose")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == DialogFlowScreen::List; }, 5000));
        // The store began empty, so this single row is the refused dialog itself.
        QCOMPARE(page->rows().size(), 1);
        QVERIFY(!AlertDialog::current());
    }

    // While a reply's change is out, nothing leads to another form: the form
    // keeps what went out until the answer, which then shows the list.
    void aQuickReplyChangeHoldsTheForm()
    {
        const QString add = QStringLiteral("quick-reply/add.php");
        StackWindow window;
        auto *page = new QuickReplyScreen(widgetOf(kShop), false);
        window.stack()->show(page);
        // Whether the screen starts on its list or on its empty page depends on the stored
        // replies, so either will do, and the row count is taken as the base for later.
        QVERIFY(QTest::qWaitFor([&] {
            return page->pages()->currentIndex() == QuickReplyScreen::List
                   || page->pages()->currentIndex() == QuickReplyScreen::Empty;
        }, 10000));
        const int before = page->listModel()->rowCount();
        QTest::mouseClick(visibleButton(page, {QStringLiteral("listAdd"), QStringLiteral("emptyAdd")}), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == QuickReplyScreen::Form; }, 5000));
        QTest::keyClicks(page->titleInput()->editor(), QStringLiteral("One"));
        QTest::keyClicks(page->contentField(), QStringLiteral("First"));
        m_fixture.standIn().fault(add, QStringLiteral("hold"));
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return requests(add) == 1; }, 5000));

        // The cross would lead to "+ Add" and a form the answer replaced.
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        // With the form still in front neither button is in view and the click is left out. Had
        // the cross worked, this click would have opened a second form and the checks below would
        // fail.
        if (QPushButton *again = visibleButton(page, {QStringLiteral("listAdd"), QStringLiteral("emptyAdd")}))
            QTest::mouseClick(again, Qt::LeftButton);
        QCOMPARE(page->pages()->currentIndex(), int(QuickReplyScreen::Form));
        QCOMPARE(page->titleInput()->text(), QStringLiteral("One"));
        // OK is off while the change is out, so the same reply cannot be added twice.
        QVERIFY(!page->okButton()->isEnabled());

        m_fixture.standIn().fault(add, QString());
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == QuickReplyScreen::List; }, 10000));
        // Exactly one row more: the cross and the attempted second form added nothing.
        QCOMPARE(page->listModel()->rowCount(), before + 1);
        QPushButton *next = visibleButton(page, {QStringLiteral("listAdd")});
        QVERIFY(next && next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == QuickReplyScreen::Form; }, 5000));
        // The next form starts blank; text left over from "One" would be joined to what is typed
        // now.
        QVERIFY(page->titleInput()->text().isEmpty());
        QTest::keyClicks(page->titleInput()->editor(), QStringLiteral("Two"));
        QTest::keyClicks(page->contentField(), QStringLiteral("Second"));
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return requests(add) == 2; }, 5000));
        // The newest request is the second add, and its title shows that the form sent its own
        // text and not the one answered before.
        QCOMPARE(text(m_fixture.standIn().receivedInOrder().back()["payload"]["title"]), QStringLiteral("Two"));
    }

    // The chat menu's Save waits while this very menu is on its way: the menu
    // goes once.
    void theMenuGoesOncePerSave()
    {
        const QString upload = QStringLiteral("qa/upload.php");
        m_fixture.store("qa", kBlog, R"([{"code":"g1","title":"Orders","itsGroup":"true","message":"","jobs":[],"conditions":[]}])");
        StackWindow window;
        auto *page = new MenuMakerScreen(false, widgetOf(kBlog));
        window.stack()->show(page);
        QPushButton *row = nullptr;
        // The row is found and kept in the same step: the wait ends with the first try that finds
        // it, which is once the menu has loaded.
        QVERIFY(QTest::qWaitFor([&] { return (row = page->findChild<QPushButton *>(QStringLiteral("menuGroupRow"))); },
                                10000));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == MenuMakerScreen::Node; }, 5000));
        QTest::keyClicks(page->messageField(), QStringLiteral("Hello"));
        m_fixture.standIn().fault(upload, QStringLiteral("hold"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return requests(upload) == 1; }, 5000));
        // Checked without waiting, because the button must go off in the same step that sends the
        // menu. The click that follows then meets a disabled button and does nothing.
        QVERIFY(!page->saveButton()->isEnabled());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        m_fixture.standIn().fault(upload, QString());
        // The button goes out of view once the answer has come and nothing is left to save.
        QVERIFY(QTest::qWaitFor([&] { return !page->saveButton()->isVisibleTo(page); }, 10000));
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 5000));
        // Counted after the outbox is idle, so a second upload waiting behind the first would have
        // gone out by now and show as 2.
        QCOMPARE(requests(upload), 1);
    }

    // An article's change answered while a category's editor is open: the
    // list of articles the answer would open again stays shut, and the
    // editor stays in front.
    void aLateArticleAnswerLeavesTheCategoryEditor()
    {
        const QString upload = QStringLiteral("help-center/upload.php");
        // The screen gets the widget as the server holds it; if none comes back, an empty one
        // takes its place and the wait for categories below fails.
        const MWidget widget =
            waitForResult(WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), kShop))
                .value_or(MWidget{});
        StackWindow window;
        auto *screen = new HelpCenterSettingsScreen(widget, false, false);
        window.stack()->show(screen);
        QVERIFY(QTest::qWaitFor([&] {
            return std::holds_alternative<HelpCenterSettingsLoaded>(screen->bloc()->state())
                   && !screen->categories().isEmpty() && !screen->categories()[0].questions.isEmpty();
        }, 5000));
        // The argument is a null pointer that only names the type looked for. The search stays
        // inside the panel in front, so a screen of that kind elsewhere does not count.
        const auto panelWith = [](auto *kind) {
            using T = std::remove_pointer_t<decltype(kind)>;
            CentredPanel *panel = CentredPanel::current();
            return panel ? panel->findChild<T *>() : nullptr;
        };
        auto *view = screen->findChild<QListView *>();
        QVERIFY(menuEntry(view, 0, QString::fromUtf8("سوالات مربوط به دسته بندی")));
        HelpQuestionsDialogScreen *list = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (list = panelWith((HelpQuestionsDialogScreen *)nullptr)); }, 3000));
        QVERIFY(!list->rows().isEmpty());
        QTest::mouseClick(list->rows()[0], Qt::LeftButton, {}, list->rows()[0]->rect().center());
        // Submitting closes the article's screen, and this pointer turns null when the screen is
        // deleted.
        QPointer<ArticleMakerScreen> maker;
        QVERIFY(QTest::qWaitFor([&] { return (maker = qobject_cast<ArticleMakerScreen *>(window.stack()->top())); }, 3000));

        m_fixture.standIn().fault(upload, QStringLiteral("hold"));
        QTest::mouseClick(maker->submitButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return requests(upload) == 1; }, 5000));
        // The article's screen closes on submit, without waiting for the held answer. Both it and
        // the list's panel must be gone before the category's editor is opened, or the editor
        // would not be alone in front.
        QVERIFY(QTest::qWaitFor([&] { return window.stack()->top() == screen && !CentredPanel::current(); }, 5000));

        // The second category, while the article belongs to the first: the answer concerns
        // something other than what is being edited.
        QVERIFY(menuEntry(view, 1, QString::fromUtf8("ویرایش عنوان و توضیحات")));
        QVERIFY(QTest::qWaitFor([&] { return panelWith((HelpCatTitleScreen *)nullptr) != nullptr; }, 3000));
        m_fixture.standIn().fault(upload, QString());
        QVERIFY(QTest::qWaitFor([] { return !Outbox::instance().busy(); }, 10000));
        // A timer started now fires after any reopen the answer scheduled.
        bool passed = false;
        // Two seconds with the event loop running give a delayed reopening the time to happen;
        // checking at once would pass too early.
        QTimer::singleShot(2000, [&passed] { passed = true; });
        QVERIFY(QTest::qWaitFor([&] { return passed; }, 5000));
        QVERIFY2(panelWith((HelpCatTitleScreen *)nullptr), "the category editor was covered");
        // Looks through all widgets and not just the panel in front, since a list opened again
        // could also lie behind the editor.
        for (QWidget *w : QApplication::allWidgets())
            QVERIFY2(!qobject_cast<HelpQuestionsDialogScreen *>(w), "the articles opened over the category editor");
        // Closed by hand, so that no panel is left open when the case ends.
        CentredPanel::current()->reject();
    }
};

// These cases click and type into real widgets, so they need a full QApplication.
QTEST_MAIN(TestLateAnswers)
#include "tst_late_answers.moc"
