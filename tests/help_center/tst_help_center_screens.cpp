// The help-centre screens and the article maker against the stand-in: what
// each action uploads, selection mode's result, and the widget editor's
// home-page article picked through it.
#include "help_fixture.h"

#include "ui/help_center/article_dialogs.h"
#include "ui/help_center/article_maker_screen.h"
#include "ui/help_center/help_cat_title_screen.h"
#include "ui/help_center/help_category_list.h"
#include "ui/help_center/help_center_settings_screen.h"
#include "ui/help_center/help_questions_dialog_screen.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace helptest;
using lumeno::test::pressAction;
using lumeno::test::waitForAlert;

namespace {

// The help centre on top of a stack, loaded.
struct Opened {
    // Declared first and so destroyed last: the window is still there while the members below it
    // go.
    StackWindow window;
    HelpCenterSettingsScreen *screen = nullptr;
    // The pending end of the push. It becomes done when the screen closes and then holds what the
    // screen returned, which is how the selection tests read the picked article.
    std::shared_ptr<Pending<std::optional<QVariant>>> result;

    explicit Opened(bool selection = false, MWidget widget = shopWidget())
    {
        // The second argument is the dark theme, off here, and the third is selection mode.
        screen = new HelpCenterSettingsScreen(std::move(widget), false, selection);
        result = startTask(window.stack()->push(screen));
    }
    // Waits up to five seconds for the loaded state. A failed load also ends in false, so the
    // retry test looks at the page index instead of calling this first.
    bool loaded() const
    {
        return QTest::qWaitFor(
            [&] { return std::holds_alternative<HelpCenterSettingsLoaded>(screen->bloc()->state()); }, 5000);
    }
};

// The document's last upload, parsed.
nlohmann::json lastUpload(AutomationFixture &f)
{
    // Gives a null JSON value when nothing was uploaded; the tests call waitUploads first so that
    // there is a document to look into.
    const QStringList uploads = f.uploads(kUpload);
    return uploads.isEmpty() ? nlohmann::json() : nlohmann::json::parse(uploads.last().toStdString());
}

QStringList titlesIn(const nlohmann::json &document)
{
    QStringList out;
    for (const auto &c : document)
        out << text(c["title"]);
    return out;
}

bool waitUploads(AutomationFixture &f, int count)
{
    // Counts the uploads of the whole case, refused ones included, not those since the call. A
    // second change in the same case therefore waits for 2.
    return QTest::qWaitFor([&] { return f.uploads(kUpload).size() >= count; }, 5000);
}

// The article maker for the first article of a category, opened from its list.
ArticleMakerScreen *openMaker(Opened &o, int category, int row)
{
    // Goes the operator's way: the category's article list first, then the maker from it. A
    // negative row presses the list's add button and so starts a new article. Returns nullptr if
    // the list or the maker does not appear in time.
    o.screen->openArticles(o.screen->categories()[category].code, false);
    auto *list = openDialog<HelpQuestionsDialogScreen>();
    if (!list)
        return nullptr;
    if (row < 0)
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
    else
        list->pick(row);
    return topPage<ArticleMakerScreen>(o.window.stack());
}

// Sets the text of the open block dialog and presses its "OK".
bool answerBlockDialog(const QString &value)
{
    // Tries the text dialog first and the link dialog after it, so a picture or video block costs
    // the full first second before its dialog is looked for. Returns false if neither is open.
    if (auto *dialog = openDialog<ArticleTextDialog>(1000)) {
        dialog->input()->setPlainText(value);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        return true;
    }
    if (auto *dialog = openDialog<ArticleMediareDialog>(1000)) {
        dialog->input()->setText(value);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        return true;
    }
    return false;
}

QStringList typesOf(const QList<HelpElement> &blocks)
{
    QStringList out;
    for (const HelpElement &b : blocks)
        out << b.type;
    return out;
}

}  // namespace

class TestHelpCenterScreens : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.fresh(); }
    void cleanup()
    {
        // No dialog of one case is left over the next.
        while (CentredPanel *d = CentredPanel::current())
            d->reject();
        // Lets the events of the closed dialogs run before the next case starts.
        QTest::qWait(50);
    }

    void showsTheCategoriesOrTheEmptyText()
    {
        {
            // The inner scope closes this window before the stored document is swapped for an
            // empty one.
            Opened o;
            QVERIFY(o.loaded());
            QCOMPARE(o.screen->categoryView()->model()->rowCount(), 2);
            // isVisibleTo asks whether the widget would show if the screen did, so the check holds
            // whether or not the window is really on display.
            QVERIFY(o.screen->categoryView()->isVisibleTo(o.screen));
            QVERIFY(!o.screen->emptyText()->isVisibleTo(o.screen));
            QVERIFY(!o.screen->findChild<QWidget *>(QStringLiteral("selectionNotice")));
        }
        m_fixture.store(kHelp, kShop, "[]");
        Opened o;
        QVERIFY(o.loaded());
        QVERIFY(o.screen->emptyText()->isVisibleTo(o.screen));
        QVERIFY(!o.screen->categoryView()->isVisibleTo(o.screen));
    }

    // The page says it could not read the help centre, offers to try again
    // and lets no category be added meanwhile.
    void anUnreadableHelpCentreOffersARetry()
    {
        // The screen loads as it opens, so the fault has to be in place before Opened is built.
        m_fixture.standIn().fault(kShopRead, QStringLiteral("error"));
        Opened o;
        // loaded() would wait its full time here, as this load ends in the failure state; the page
        // index tells at once.
        QTRY_COMPARE(o.screen->pages()->currentIndex(), int(HelpCenterSettingsScreen::Failure));
        m_fixture.standIn().fault(kShopRead, QString());
        QTest::mouseClick(o.screen->retryButton(), Qt::LeftButton);
        QVERIFY(o.loaded());
        // A successful retry must also switch the page back, not just fill the categories behind
        // the failure text.
        QCOMPARE(o.screen->pages()->currentIndex(), int(HelpCenterSettingsScreen::List));
        QCOMPARE(o.screen->categories().size(), 2);
    }

    void aNewCategoryIsAppendedAndUploaded()
    {
        Opened o;
        QVERIFY(o.loaded());
        QTest::mouseClick(o.screen->addCategoryButton(), Qt::LeftButton);
        auto *editor = openDialog<HelpCatTitleScreen>();
        QVERIFY(editor);
        QVERIFY(editor->titleInput()->editor()->text().isEmpty());
        // The example text is a placeholder and not a value, so an untouched field does not become
        // a title.
        QCOMPARE(editor->titleInput()->editor()->placeholderText(), QStringLiteral("مثال : دسته بندی حسابداری"));
        editor->titleInput()->editor()->setText(QStringLiteral("حسابداری"));
        editor->descriptionInput()->editor()->setText(QStringLiteral("فاکتورها"));
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
        QVERIFY(waitUploads(m_fixture, 1));
        const auto doc = lastUpload(m_fixture);
        QCOMPARE(titlesIn(doc), (QStringList{"سفارش و ارسال", "Account", "حسابداری"}));
        QCOMPARE(text(doc[2]["content"]), QStringLiteral("فاکتورها"));
        // The operator gives no code; the screen makes one of ten characters, and the category
        // starts without articles.
        QCOMPARE(text(doc[2]["code"]).size(), 10);
        QVERIFY(doc[2]["questions"].empty());
        QTRY_COMPARE(o.screen->categoryView()->model()->rowCount(), 3);
    }

    // The editor starts with the category's texts; OK without a change
    // still uploads; a click beside it changes nothing.
    void aCategoryIsEdited()
    {
        Opened o;
        QVERIFY(o.loaded());
        // Row 1 is Account, whose two texts are known from the sample.
        o.screen->editCategory(1);
        auto *editor = openDialog<HelpCatTitleScreen>();
        QVERIFY(editor);
        QCOMPARE(editor->titleInput()->editor()->text(), QStringLiteral("Account"));
        QCOMPARE(editor->descriptionInput()->editor()->text(), QStringLiteral("Your account and orders"));
        CentredPanel::current()->reject();
        // Time for a stray upload to show itself, as the dismissed dialog must send nothing.
        QTest::qWait(200);
        QVERIFY(m_fixture.uploads(kUpload).isEmpty());

        o.screen->editCategory(1);
        editor = openDialog<HelpCatTitleScreen>();
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
        QVERIFY(waitUploads(m_fixture, 1));
        o.screen->editCategory(1);
        editor = openDialog<HelpCatTitleScreen>();
        editor->titleInput()->editor()->setText(QStringLiteral("Accounts"));
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
        // The second upload of the case: the unchanged OK above already counted as the first.
        QVERIFY(waitUploads(m_fixture, 2));
        QCOMPARE(titlesIn(lastUpload(m_fixture)), (QStringList{"سفارش و ارسال", "Accounts"}));
    }

    // Deleting asks first; the articles go with their category; with the
    // last one gone the empty text shows and the home-page list empties.
    void categoriesAreDeletedAfterAsking()
    {
        Opened o;
        QVERIFY(o.loaded());
        o.screen->deleteCategory(0);
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("هشدار!"));
        // Answers no. The alert alone must not delete, and the wait after it gives a wrong upload
        // time to arrive.
        QVERIFY(pressAction(alert, QStringLiteral("خیر")));
        QTest::qWait(200);
        QVERIFY(m_fixture.uploads(kUpload).isEmpty());

        // Row 0 is deleted twice, since the next category moves up into it. The first round
        // expects one upload with one category left, the second two uploads with none left.
        for (int left = 1; left >= 0; --left) {
            o.screen->deleteCategory(0);
            QVERIFY(pressAction(waitForAlert(), QStringLiteral("بله، حذف شود")));
            QVERIFY(waitUploads(m_fixture, 2 - left));
            QCOMPARE(int(lastUpload(m_fixture).size()), left);
        }
        QTRY_VERIFY(o.screen->emptyText()->isVisibleTo(o.screen));
        // The widget is saved after the document, so this save can come later than the upload the
        // loop waited for.
        QTRY_VERIFY(!widgetSaves(m_fixture).isEmpty());
        QVERIFY(widgetSaves(m_fixture).last()["mAr"].empty());
    }

    // A change not saved is told naming what was not saved: the help centre
    // when its document did not go, the widget's home-page list when the
    // document went and the list that follows it did not.
    void aChangeNotSavedIsToldNamingWhatWasNot_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        const QString help = QString::fromUtf8("مرکز راهنما");
        const QString homePage = QString::fromUtf8("مقاله های صفحه اصلی ویجت");
        // The expected texts are built with refusalText from the same parts the screen has to
        // choose: what was not saved, and whether the server refused (true) or did not answer
        // (false). The wording can change without breaking these rows.
        QTest::newRow("document refused") << kUpload << "refuse"
                                          << refusalText(Refusal{help, true, InputKept::NextChange, {}});
        QTest::newRow("document not answered") << kUpload << "drop"
                                               << refusalText(Refusal{help, false, InputKept::NextChange, {}});
        QTest::newRow("home-page list refused") << kWidgetSave << "refuse"
                                                << refusalText(Refusal{homePage, true, InputKept::NextChange, {}});
    }
    void aChangeNotSavedIsToldNamingWhatWasNot()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        // This local hides the text() helper of the fixture for the rest of the function.
        QFETCH(QString, text);
        Opened o;
        QVERIFY(o.loaded());
        m_fixture.standIn().fault(operation, fault);
        // The last category holds a home-page article: the widget's list follows.
        o.screen->deleteCategory(1);
        QVERIFY(pressAction(waitForAlert(), QStringLiteral("بله، حذف شود")));
        AlertDialog *told = nullptr;
        // The question just answered may still be the current alert, so the wait goes on until one
        // with the refusal title is up.
        QVERIFY(QTest::qWaitFor([&] {
            told = AlertDialog::current();
            return told && told->title() == refusalTitle();
        }, 5000));
        QCOMPARE(told->text(), text);
    }

    // A row dropped lower lands one place above the drop index.
    void aDraggedCategoryMoves_data()
    {
        QTest::addColumn<int>("from");
        // to is an index in the list as it was before the row is taken out. With three rows, 0 to
        // 2 lands at place 1, and 0 to 3 lands at the end.
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("down past the end") << 0 << 3 << QStringList{"Account", "Extra", "سفارش و ارسال"};
        QTest::newRow("down by one") << 0 << 2 << QStringList{"Account", "سفارش و ارسال", "Extra"};
        QTest::newRow("up to the top") << 2 << 0 << QStringList{"Extra", "سفارش و ارسال", "Account"};
    }
    void aDraggedCategoryMoves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        nlohmann::json doc = m_fixture.storedList(kHelp, kShop);
        // The sample has two categories; a third makes a move by one differ from a move to the
        // end.
        doc.push_back({{"code", "cextra0001"}, {"title", "Extra"}, {"content", ""}, {"questions", nlohmann::json::array()}});
        m_fixture.store(kHelp, kShop, doc.dump());
        Opened o;
        QVERIFY(o.loaded());
        // As the view's drop asks the model.
        QVERIFY(o.screen->categoryView()->model()->moveRow(QModelIndex(), from, QModelIndex(), to));
        QVERIFY(waitUploads(m_fixture, 1));
        QCOMPARE(titlesIn(lastUpload(m_fixture)), order);
    }

    // In edit mode a tap opens the row's menu with its three items.
    void aTapOpensTheRowMenu()
    {
        Opened o;
        QVERIFY(o.loaded());
        o.screen->tapRow(0);
        QMenu *menu = nullptr;
        // The menu may be made and shown a little later, so the pointer is looked up afresh on
        // each retry.
        QTRY_VERIFY((menu = o.screen->findChild<QMenu *>(QStringLiteral("categoryMenu"))) && menu->isVisible());
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("سوالات مربوط به دسته بندی"));
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("ویرایش عنوان و توضیحات"));
        // Their icons: a question mark, a text cursor, a bin.
        const auto same = [](const QIcon &icon, LineIcon line, const QColor &colour) {
            // QIcon has no comparison of its own, so the icons are compared as drawn at 18 pixels.
            // That checks the colour along with the shape.
            return icon.pixmap(18).toImage() == lineIcon(line, colour).pixmap(18).toImage();
        };
        const QColor ink = theme::palette(false).bodyText;
        QVERIFY(same(menu->actions()[0]->icon(), LineIcon::Help, ink));
        QVERIFY(same(menu->actions()[1]->icon(), LineIcon::TextCursor, ink));
        QVERIFY(same(menu->actions()[2]->icon(), LineIcon::Bin, theme::palette(false).destructive));
        menu->close();
    }

    // An article edited in the maker replaces the stored one, which is
    // found by its code; the list opens again after the upload.
    void anEditedArticleReplacesTheStoredOne_data()
    {
        // The second row has no stored title to go by, so replacing the article there works only
        // if it is found by its code.
        QTest::addColumn<QString>("storedTitle");
        QTest::newRow("titled") << "زمان ارسال";
        QTest::newRow("stored without a title") << "";
    }
    void anEditedArticleReplacesTheStoredOne()
    {
        QFETCH(QString, storedTitle);
        nlohmann::json doc = m_fixture.storedList(kHelp, kShop);
        // Written into the stored document before the screen opens, so the maker meets the title
        // as the server holds it.
        doc[0]["questions"][0]["title"] = storedTitle.toStdString();
        m_fixture.store(kHelp, kShop, doc.dump());
        Opened o;
        QVERIFY(o.loaded());
        ArticleMakerScreen *maker = openMaker(o, 0, 0);
        QVERIFY(maker);
        QCOMPARE(maker->blocks().size(), 2);
        QVERIFY(maker->deleteArticleButton()->isVisibleTo(maker));
        maker->editBlock(0);
        QVERIFY(answerBlockDialog(QStringLiteral("ارسال سفارش")));
        QTRY_COMPARE(maker->blocks()[0].data, QStringLiteral("ارسال سفارش"));
        maker->submit();
        QVERIFY(waitUploads(m_fixture, 1));
        const auto articles = lastUpload(m_fixture)[0]["questions"];
        // Still one article: the edit replaced the stored one and did not add a second beside it.
        QCOMPARE(int(articles.size()), 1);
        QCOMPARE(text(articles[0]["code"]), QStringLiteral("qship00001"));
        // Only the first block was edited, yet the article's own title has changed too: it is
        // taken from that block on submit.
        QCOMPARE(text(articles[0]["title"]), QStringLiteral("ارسال سفارش"));
        QCOMPARE(text(articles[0]["elements"][0]["data"]), QStringLiteral("ارسال سفارش"));
        // The list that opens again must show the new title, not the one it was opened with
        // earlier.
        auto *list = openDialog<HelpQuestionsDialogScreen>(3000);
        QVERIFY(list);
        QCOMPARE(list->rows().size(), 1);
        QCOMPARE(list->rows()[0]->title(), QStringLiteral("ارسال سفارش"));
    }

    // A new article: one empty title block, no "Delete article"; it cannot
    // be submitted without a title; every kind of block can be added.
    void aNewArticleIsMadeOfEveryKindOfBlock()
    {
        Opened o;
        QVERIFY(o.loaded());
        // Account holds no articles, so the maker's article will be the first one in the category.
        ArticleMakerScreen *maker = openMaker(o, 1, -1);
        QVERIFY(maker);
        QVERIFY(maker->isNewArticle());
        QCOMPARE(typesOf(maker->blocks()), QStringList{"title"});
        QVERIFY(!maker->deleteArticleButton()->isVisibleTo(maker));
        // The first block is still empty, and so is the title; submit must stop at the alert and
        // leave the maker on the stack.
        maker->submit();
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("خطا"));
        QCOMPARE(alert->text(), QStringLiteral("عنوان را وارد کنید"));
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        QCOMPARE(o.window.stack()->top(), maker);

        // Adds one block of each of the five kinds after the title block already there, which
        // makes six blocks with two titles in front.
        for (const auto &kind : ArticleMakerScreen::blockKinds())
            maker->addBlock(kind.type);
        QCOMPARE(typesOf(maker->blocks()), (QStringList{"title", "title", "paragraph", "picture", "video", "aparat"}));
        QCOMPARE(maker->blockViews().size(), 6);
        // The first block alone has no "Delete".
        QVERIFY(!maker->blockViews()[0]->findChild<QPushButton *>(QStringLiteral("deleteBlock")));
        for (int i = 1; i < 6; ++i)
            QVERIFY(maker->blockViews()[i]->findChild<QPushButton *>(QStringLiteral("deleteBlock")));
        maker->editBlock(0);
        QVERIFY(answerBlockDialog(QStringLiteral("رمز عبور")));
        QTRY_COMPARE(maker->blocks()[0].data, QStringLiteral("رمز عبور"));
        maker->submit();
        QVERIFY(waitUploads(m_fixture, 1));
        const auto articles = lastUpload(m_fixture)[1]["questions"];
        QCOMPARE(int(articles.size()), 1);
        QCOMPARE(text(articles[0]["title"]), QStringLiteral("رمز عبور"));
        // Blocks left empty are sent as well: only the first was given a text, yet six arrive.
        QCOMPARE(int(articles[0]["elements"].size()), 6);
        QCOMPARE(text(articles[0]["elements"][5]["type"]), QStringLiteral("aparat"));
    }

    // The round "+" opens the console's menu: the five kinds in order, each
    // with its icon, and a click on one adds a block of that kind at the end.
    void thePlusOpensTheAddMenuWithItsIcons()
    {
        Opened o;
        QVERIFY(o.loaded());
        ArticleMakerScreen *maker = openMaker(o, 1, -1);
        QVERIFY(maker);
        auto *plus = maker->findChild<QPushButton *>(QStringLiteral("addBlock"));
        QVERIFY(plus);
        // A click needs the button on screen, so the test waits for the maker's page to be shown.
        QTRY_VERIFY(plus->isVisible());
        QTest::mouseClick(plus, Qt::LeftButton);
        ConsoleMenu *menu = nullptr;
        // The menu is a popup window of its own, so it is found through the application and not
        // among the maker's children.
        QTRY_VERIFY((menu = qobject_cast<ConsoleMenu *>(QApplication::activePopupWidget())));
        // The click below goes to a position inside the menu, so the menu has to be on screen with
        // its geometry settled.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList texts;
        for (QAction *a : menu->actions()) {
            texts << a->text();
            QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
        }
        QCOMPARE(texts, (QStringList{"عنوان", "پاراگراف", "تصویر", "ویدیو", "ویدیو آپارت"}));
        // The second item is the paragraph. The new block lands after the empty title block, which
        // shows that it was added at the end.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
        QTRY_COMPARE(typesOf(maker->blocks()), (QStringList{"title", "paragraph"}));
    }

    void anArticleIsDeletedAfterAsking()
    {
        Opened o;
        QVERIFY(o.loaded());
        ArticleMakerScreen *maker = openMaker(o, 0, 0);
        QVERIFY(maker);
        QTest::mouseClick(maker->deleteArticleButton(), Qt::LeftButton);
        QVERIFY(pressAction(waitForAlert(), QStringLiteral("بله، حذف شود")));
        QVERIFY(waitUploads(m_fixture, 1));
        // The category stays, with no articles in it.
        QVERIFY(lastUpload(m_fixture)[0]["questions"].empty());
        QTRY_VERIFY(!widgetSaves(m_fixture).isEmpty());
        // The deleted article was the one on the home page, and no other article is left to take
        // its place.
        QVERIFY(widgetSaves(m_fixture).last()["mAr"].empty());
    }

    // "Back" sends nothing; the changes stay with the article and go with
    // the next upload; the article list opens again.
    void backKeepsTheChangesForTheNextUpload()
    {
        Opened o;
        QVERIFY(o.loaded());
        ArticleMakerScreen *maker = openMaker(o, 0, 0);
        QVERIFY(maker);
        // The third block: the sample article has a title and a paragraph.
        maker->addBlock(QStringLiteral("paragraph"));
        o.window.stack()->top()->findChild<QPushButton *>(QStringLiteral("backButton"))->click();
        QVERIFY(openDialog<HelpQuestionsDialogScreen>(3000));
        // The list being open again shows that the way back is complete, so an upload sent by it
        // would have been seen by now.
        QVERIFY(m_fixture.uploads(kUpload).isEmpty());
        CentredPanel::current()->reject();
        // An unrelated change: OK on Account without an edit uploads the whole document, and the
        // added block must travel in it.
        o.screen->editCategory(1);
        QTest::mouseClick(openDialog<HelpCatTitleScreen>()->okButton(), Qt::LeftButton);
        QVERIFY(waitUploads(m_fixture, 1));
        QCOMPARE(int(lastUpload(m_fixture)[0]["questions"][0]["elements"].size()), 3);
    }

    // An earlier change answered after "Back" does not take back what the
    // maker left with the article: it shows, and goes with the next upload.
    void aLateAnswerKeepsWhatBackLeft()
    {
        Opened o;
        QVERIFY(o.loaded());
        // The held upload stays unanswered until the fault is taken away, which leaves room to
        // edit an article while it is under way.
        m_fixture.standIn().fault(kUpload, QStringLiteral("hold"));
        o.screen->editCategory(1);
        // This starts the held upload. Its document was made before the paragraph below is added,
        // so its answer knows nothing of that block.
        QTest::mouseClick(openDialog<HelpCatTitleScreen>()->okButton(), Qt::LeftButton);
        ArticleMakerScreen *maker = openMaker(o, 0, 0);
        QVERIFY(maker);
        maker->addBlock(QStringLiteral("paragraph"));
        QTest::mouseClick(o.window.stack()->top()->findChild<QPushButton *>(QStringLiteral("backButton")),
                          Qt::LeftButton);
        QVERIFY(openDialog<HelpQuestionsDialogScreen>(3000));
        CentredPanel::current()->reject();
        // The held upload answers now.
        m_fixture.standIn().fault(kUpload, QString());
        // An outcome in the state means that the answer has been dealt with; checking sooner would
        // pass without testing anything.
        QVERIFY(QTest::qWaitFor([&] {
            const auto *s = std::get_if<HelpCenterSettingsLoaded>(&o.screen->bloc()->state());
            return s && s->upload.has_value();
        }, 5000));
        // Two stored blocks and the added one. Had the answer put back the list it was sent with,
        // there would be two.
        QCOMPARE(o.screen->categories()[0].questions[0].elements.size(), 3);
        o.screen->editCategory(1);
        QTest::mouseClick(openDialog<HelpCatTitleScreen>()->okButton(), Qt::LeftButton);
        // The held upload was the first of the case; this one carries the third block to the
        // server.
        QVERIFY(waitUploads(m_fixture, 2));
        QCOMPARE(int(lastUpload(m_fixture)[0]["questions"][0]["elements"].size()), 3);
    }

    // In selection mode a tap opens the articles at once and a stored one
    // closes the screen with it.
    void selectionReturnsTheStoredArticle()
    {
        Opened o(true);
        QVERIFY(o.loaded());
        QVERIFY(o.screen->findChild<QWidget *>(QStringLiteral("selectionNotice")));
        // No menu in between, unlike edit mode, where the same tap opens the row's three items.
        o.screen->tapRow(0);
        auto *list = openDialog<HelpQuestionsDialogScreen>();
        QVERIFY(list);
        QVERIFY(list->findChild<QWidget *>(QStringLiteral("selectionNotice")));
        list->pick(0);
        QTRY_VERIFY(o.result->done);
        // Two levels to check: the push must have ended with a value, and that value must hold an
        // article and not an empty return.
        QVERIFY(o.result->value && *o.result->value);
        QCOMPARE((*o.result->value)->value<HelpQustion>().code, QStringLiteral("qship00001"));
    }

    // "+ Add article" in selection mode makes the article first; it can be
    // picked once the server holds it, and not while it does not.
    void selectionPicksANewArticleOnlyOnceStored_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("stored") << false;
        QTest::newRow("refused") << true;
    }
    void selectionPicksANewArticleOnlyOnceStored()
    {
        QFETCH(bool, refused);
        // Only the upload path is at fault, so the help centre still loads in both rows.
        if (refused)
            m_fixture.standIn().fault(kUpload, QStringLiteral("refuse"));
        Opened o(true);
        QVERIFY(o.loaded());
        // Account has no articles, so the list starts empty and the single row seen later must be
        // the new one.
        o.screen->tapRow(1);
        auto *list = openDialog<HelpQuestionsDialogScreen>();
        QVERIFY(list);
        QVERIFY(list->rows().isEmpty());
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        auto *maker = topPage<ArticleMakerScreen>(o.window.stack());
        QVERIFY(maker);
        // Opening the maker must not end the selection: the caller is still waiting for an
        // article.
        QVERIFY(!o.result->done);
        maker->editBlock(0);
        QVERIFY(answerBlockDialog(QStringLiteral("Refunds")));
        QTRY_COMPARE(maker->blocks()[0].data, QStringLiteral("Refunds"));
        maker->submit();
        // A refused upload counts here too, so both rows get past this line.
        QVERIFY(waitUploads(m_fixture, 1));
        list = openDialog<HelpQuestionsDialogScreen>(3000);
        QVERIFY(list);
        QVERIFY(list->findChild<QWidget *>(QStringLiteral("selectionNotice")));
        // The new article is listed even when it was refused, as the operator's work stays on
        // screen; it is the picking that differs.
        QCOMPARE(list->rows().size(), 1);
        list->pick(0);
        // An article the server does not hold cannot go on a home page, so the pick ends in an
        // alert and the selection stays open.
        if (refused) {
            AlertDialog *alert = waitForAlert();
            QVERIFY(alert);
            QVERIFY(pressAction(alert, QStringLiteral("تائید")));
            QTest::qWait(200);
            QVERIFY(!o.result->done);
            return;
        }
        QTRY_VERIFY(o.result->done);
        const HelpQustion picked = (*o.result->value)->value<HelpQustion>();
        QCOMPARE(picked.title, QStringLiteral("Refunds"));
        // The code is made by the app and not known beforehand, so the picked one is compared with
        // the one the server stored.
        QCOMPARE(text(m_fixture.storedList(kHelp, kShop)[1]["questions"][0]["code"]), picked.code);
    }

    // The editor's "+ Add article" picks through the help centre and puts
    // the article on the widget's home page.
    void theWidgetEditorPicksAHomePageArticle()
    {
        nlohmann::ordered_json widgets = nlohmann::ordered_json::parse(m_fixture.standIn().state()["widgets"].dump());
        for (auto &w : widgets) {
            if (w["au"] != kShop.toStdString())
                continue;
            auto config = w["config"].is_string() ? nlohmann::ordered_json::parse(w["config"].get<std::string>())
                                                  : w["config"];
            config["mAr"] = nlohmann::ordered_json::array();
            w["config"] = config.dump();
        }
        m_fixture.standIn().patchState({{"widgets", widgets}});
        StackWindow window;
        auto *editor = new WidgetInfoScreen(kShop, false);
        window.stack()->show(editor);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<WiInfoShow>(editor->bloc()->state()), 5000);
        QPushButton *add = nullptr;
        // The button must be there and enabled before the click; a click on a disabled button
        // would do nothing.
        QTRY_VERIFY((add = editor->findChild<QPushButton *>(QStringLiteral("addArticle"))) && add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        auto *help = topPage<HelpCenterSettingsScreen>(window.stack());
        QVERIFY(help);
        QVERIFY(help->selection());
        QTRY_VERIFY(std::holds_alternative<HelpCenterSettingsLoaded>(help->bloc()->state()));
        help->tapRow(0);
        auto *list = openDialog<HelpQuestionsDialogScreen>();
        QVERIFY(list);
        list->pick(0);
        // The pick closes the article list and the help centre together and leads back to the
        // editor.
        QTRY_COMPARE(window.stack()->top(), editor);
        QTRY_COMPARE(editor->bloc()->widget()->config.mAr, QStringList{"qship00001"});
        // The article's row is named after its code, so this checks that the page shows it and not
        // just that the widget holds it.
        QTRY_VERIFY(editor->findChild<QWidget *>(QStringLiteral("article_qship00001")));
    }

    // Opened from the hub: the home-page list the server took goes into the
    // hub's record, also when the hub's reload after the page fails.
    void aSavedHomePageListReachesTheHubsRecord()
    {
        Operator me;
        me.au = kSara;
        StackWindow window;
        auto *hub = new WidgetSettings(kShop, false, QStringLiteral("creator"), me);
        window.stack()->show(hub);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()), 5000);
        // The starting point: without it the empty list at the end would prove nothing.
        QCOMPARE(hub->bloc()->widget()->config.mAr, QStringList{"qship00001"});
        QWidget *row = hub->row(QStringLiteral("Help Center"));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        auto *help = topPage<HelpCenterSettingsScreen>(window.stack());
        QVERIFY(help);
        QTRY_VERIFY(std::holds_alternative<HelpCenterSettingsLoaded>(help->bloc()->state()));
        // The first category holds the one home-page article, so the saved list becomes empty.
        help->deleteCategory(0);
        QVERIFY(pressAction(waitForAlert(), QStringLiteral("بله، حذف شود")));
        // The page has to be left after the save has ended, as the hub is meant to receive the
        // list the server took.
        QTRY_VERIFY_WITH_TIMEOUT(std::get<HelpCenterSettingsLoaded>(help->bloc()->state()).upload ==
                                     UploadEnd::Saved,
                                 5000);
        // From here the hub cannot read the widget again, so an empty list in its record must have
        // come from the page.
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QStringLiteral("drop"));
        window.stack()->pop();
        QTRY_COMPARE(window.stack()->top(), hub);
        // Gives the failing reload time to end; the record must still hold the new list after it.
        QTest::qWait(300);
        QVERIFY(hub->bloc()->widget()->config.mAr.isEmpty());
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QString());
    }

    // Each kind of block is edited in its own dialog, with its placeholder
    // and limits, and takes the text given there.
    void eachBlockHasItsDialog_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("placeholder");
        // share is the text dialog's part of the height and is not compared for link dialogs,
        // whose rows hold 0.0. A maxLength of -1 stands for no limit.
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("title") << "title" << "ArticleTextDialog" << "عنوان را وارد کنید" << 0.3 << 200;
        QTest::newRow("paragraph") << "paragraph" << "ArticleTextDialog" << "پاراگراف را وارد نمایید" << 0.6 << -1;
        QTest::newRow("picture") << "picture" << "ArticleMediareDialog" << "لطفا لینک مستقیم تصویر را وارد کنید" << 0.0
                                 << -1;
        QTest::newRow("video") << "video" << "ArticleMediareDialog" << "لطفا لینک مستقیم ویدیو را وارد کنید" << 0.0
                               << -1;
        QTest::newRow("aparat") << "aparat" << "ArticleMediareDialog" << "کد ifram ویدیو آپارات" << 0.0 << -1;
        // A kind the maker does not know falls back to the text dialog, without a placeholder and
        // at half the height.
        QTest::newRow("other") << "quote" << "ArticleTextDialog" << "" << 0.5 << -1;
    }
    void eachBlockHasItsDialog()
    {
        QFETCH(QString, type);
        QFETCH(QString, dialog);
        QFETCH(QString, placeholder);
        QFETCH(double, share);
        QFETCH(int, maxLength);
        StackWindow window;
        // The maker works on this shared list itself, so the test reads the result from blocks
        // without a submit. The tested block is second; the first is a plain title.
        auto blocks = std::make_shared<QList<HelpElement>>(
            QList<HelpElement>{block("t", "title", "T"), block("b", type, "old")});
        auto *maker = new ArticleMakerScreen(blocks, false);
        window.stack()->show(maker);
        maker->editBlock(1);
        if (dialog == QLatin1String("ArticleTextDialog")) {
            auto *d = openDialog<ArticleTextDialog>();
            QVERIFY(d);
            QCOMPARE(d->input()->placeholderText(), placeholder);
            QCOMPARE(d->input()->toPlainText(), QStringLiteral("old"));
            QCOMPARE(d->heightShare(), share);
            // The dialog gives its limit as an optional; -1 stands in for none so that it fits the
            // column.
            QCOMPARE(d->maxLength().value_or(-1), maxLength);
        } else {
            auto *d = openDialog<ArticleMediareDialog>();
            QVERIFY(d);
            QCOMPARE(d->input()->placeholderText(), placeholder);
            QCOMPARE(d->input()->text(), QStringLiteral("old"));
            QCOMPARE(CentredPanel::current()->height(), 150);
        }
        // Fills the dialog already open. Code and type are compared afterwards because an edit may
        // change only the data.
        QVERIFY(answerBlockDialog(QStringLiteral("new")));
        QTRY_COMPARE(blocks->at(1).data, QStringLiteral("new"));
        QCOMPARE(blocks->at(1).code, QStringLiteral("b"));
        QCOMPARE(blocks->at(1).type, type);
    }

    // A long embed code opens on its beginning and, once the operator leaves
    // the field, is cut with an ellipsis, never mid-letter at an edge.
    void aLongEmbedCodeStartsAtItsBeginning()
    {
        // The repeated part alone is sixty characters, to make the code wider than the field.
        const QString code = QStringLiteral("<iframe src=\"https://www.aparat.com/video/video/embed/videohash/") +
                             QStringLiteral("abc12").repeated(12) + QStringLiteral("/vt/frame\"></iframe>");
        StackWindow window;
        auto blocks = std::make_shared<QList<HelpElement>>(
            QList<HelpElement>{block(QStringLiteral("t"), QStringLiteral("title"), QStringLiteral("T")), block(QStringLiteral("v"), QStringLiteral("aparat"), code)});
        auto *maker = new ArticleMakerScreen(blocks, false);
        window.stack()->show(maker);
        maker->editBlock(1);
        auto *d = openDialog<ArticleMediareDialog>();
        QVERIFY(d);
        ElidingLineEdit *field = d->input();
        QCOMPARE(field->text(), code);
        // Setting a text normally leaves the cursor at its end, which would scroll the field to
        // the tail of the code.
        QCOMPARE(field->cursorPosition(), 0);
        // Being edited: the whole text, its first letter at the field's start.
        if (field->hasFocus())
            QCOMPARE(field->shownText(), code);
        // The caret stands before the first letter, so its distance from the left edge shows
        // whether the text starts at the edge. Under 12 pixels leaves room for the field's own
        // margin.
        const int caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        QVERIFY2(caret < 12, qPrintable(QString::number(caret)));
        // Left: cut at its end with an ellipsis.
        d->okButton()->setFocus();
        QTRY_VERIFY(!field->hasFocus());
        const QString shown = field->shownText();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // The ellipsis is one character. With it taken off, what is shown must be the start of the
        // code, so nothing was cut from the front or the middle.
        QVERIFY(code.startsWith(shown.chopped(1)));
        QVERIFY(field->fontMetrics().horizontalAdvance(shown) <= field->width());
    }

    // The first block never moves; one dropped above it lands just below.
    void blocksMove_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        // to is the drop index in the list before the move. From abcd, taking b to 3 puts it in
        // front of d and gives acbd; 4 is past the end and gives acdb.
        QTest::newRow("down") << 1 << 3 << "acbd";
        QTest::newRow("to the end") << 1 << 4 << "acdb";
        QTest::newRow("up") << 3 << 1 << "adbc";
        // Index 0 is treated as 1, so the result is the same as in the row above. In the last row
        // the title itself is asked to move and the order stays.
        QTest::newRow("above the title") << 3 << 0 << "adbc";
        QTest::newRow("the title") << 0 << 3 << "abcd";
    }
    void blocksMove()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        auto blocks = std::make_shared<QList<HelpElement>>();
        for (const char *code : {"a", "b", "c", "d"})
            blocks->append(block(code, "paragraph", code));
        // Read through the first pointer, so the test fails if the maker moved blocks in a list of
        // its own and not in the shared one.
        const QList<HelpElement> *same = blocks.get();
        ArticleMakerScreen maker(blocks, false);
        maker.moveBlock(from, to);
        QString got;
        for (const HelpElement &b : *same)
            got += b.code;
        QCOMPARE(got, order);
        // A move must neither lose a view nor leave a second one behind.
        QCOMPARE(maker.blockViews().size(), 4);
    }

    // A title takes at most 200 characters as a reader counts them.
    void aTitleTakesAtMostTwoHundredCharacters()
    {
        ArticleTextDialog dialog(QString(), QString(), false, 0.3, 200, 2);
        dialog.input()->setPlainText(QString(250, QLatin1Char('x')));
        // A text that is too long is cut to the limit, not turned away.
        QCOMPARE(dialog.input()->toPlainText().size(), 200);
        // One character to a reader, but two emoji with a joiner between them, which are five
        // UTF-16 units. Two hundred of them have a size() of 1000, so the limit has to count what
        // is visible.
        const QString emoji = QStringLiteral("👩‍💻");
        QString mixed;
        for (int i = 0; i < 210; ++i)
            mixed += emoji;
        dialog.input()->setPlainText(mixed);
        QCOMPARE(visibleLength(dialog.input()->toPlainText()), 200);
        // The cut must fall between two emoji; one made inside the sequence would leave a
        // different sign at the end.
        QVERIFY(dialog.input()->toPlainText().endsWith(emoji));
        // Without a limit the paragraph keeps its full length.
        ArticleTextDialog paragraph(QString(), QString(), false, 0.6, std::nullopt, std::nullopt);
        paragraph.input()->setPlainText(QString(5000, QLatin1Char('y')));
        QCOMPARE(paragraph.input()->toPlainText().size(), 5000);
    }

    // A title is one line: Enter adds no break and pasted lines join with
    // blanks; a paragraph keeps its lines.
    void aTitleIsOneLine_data()
    {
        QTest::addColumn<bool>("title");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        // Return is pressed between ab and cd: a title ignores it, a paragraph breaks there. For
        // the paste, a title turns the break into a blank.
        QTest::newRow("title") << true << "abcd" << "one two";
        QTest::newRow("paragraph") << false << "ab\ncd" << "one\ntwo";
    }
    void aTitleIsOneLine()
    {
        QFETCH(bool, title);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        ArticleTextDialog dialog(QString(), QString(), false, 0.3, title ? std::optional<int>(200) : std::nullopt,
                                 title ? std::optional<int>(2) : std::nullopt);
        // Shown first, as the typed keys go to a visible input.
        dialog.show();
        QTest::keyClicks(dialog.input(), QStringLiteral("ab"));
        QTest::keyClick(dialog.input(), Qt::Key_Return);
        QTest::keyClicks(dialog.input(), QStringLiteral("cd"));
        QCOMPARE(dialog.input()->toPlainText(), typed);
        // The selection makes the insert replace what was typed, so the result is the pasted text
        // alone.
        dialog.input()->selectAll();
        dialog.input()->insertPlainText(QStringLiteral("one\ntwo"));
        QCOMPARE(dialog.input()->toPlainText(), pasted);
    }

    // An embed code is neither run as markup nor printed raw under its box:
    // the block shows the box with the play mark, an empty one the error mark.
    void anEmbedCodeShowsAsItsBoxOnly()
    {
        // Two traces to look for: the word iframe would show if the code were printed raw, and
        // bold would show if it were rendered as markup.
        const QString code = QStringLiteral("<iframe src=\"https://www.aparat.com/video/x\"></iframe><b>bold</b>");
        auto blocks = std::make_shared<QList<HelpElement>>(
            QList<HelpElement>{block("t", "title", "T"), block("v", "aparat", code), block("e", "video", "")});
        ArticleMakerScreen maker(blocks, false);
        // Goes through the labels of the block, since the code could appear in one other than the
        // box.
        for (QLabel *label : maker.blockViews()[1]->findChildren<QLabel *>()) {
            QVERIFY2(!label->text().contains(QLatin1String("iframe")), qPrintable(label->text()));
            QVERIFY2(!label->text().contains(QLatin1String("bold")), qPrintable(label->text()));
        }
        auto *box = maker.blockViews()[1]->findChild<QWidget *>(QStringLiteral("helpVideoBox"));
        QVERIFY(box);
        // The box is drawn, so its mark is read from a property and not from a label.
        QCOMPARE(box->property("glyph").toString(), QStringLiteral("play"));
        auto *empty = maker.blockViews()[2]->findChild<QWidget *>(QStringLiteral("helpVideoBox"));
        QCOMPARE(empty->property("glyph").toString(), QStringLiteral("error"));
        QCOMPARE(blocks->at(1).data, code);  // kept as typed for the server
    }

    // A grip shows where a row can be dragged and nowhere else: on every
    // category row, on every block of an article but the first, which never moves.
    void gripsStandWhereRowsMove()
    {
        Opened o;
        QVERIFY(o.loaded());
        HelpCategoryView *view = o.screen->categoryView();
        // Rows have no usable rectangle until the view is shown and filled.
        QTRY_VERIFY(view->isVisible() && view->model()->rowCount() > 0);
        const QRect row = view->visualRect(view->model()->index(0, 0));
        const QImage drawn = view->viewport()->grab().toImage();
        // Taken near the top edge in the middle of the row as its background; the grip is then
        // looked for as a difference from it.
        const QColor paper = drawn.pixelColor(row.center().x(), row.top() + 2);
        // The strip searched is the row's padding plus one icon wide, at the end of the row.
        const int edge = theme::kHelpRowPadding + theme::kHelpNoticeIconSize;
        // The end of a row is on the left in a right-to-left layout and on the right otherwise.
        // Two pixels are left off the bottom, away from the row's lower edge.
        const QRect end = view->isRightToLeft() ? QRect(row.left(), row.top(), edge, row.height() - 2)
                                                : QRect(row.right() - edge, row.top(), edge, row.height() - 2);
        int ink = 0;
        // Counts the pixels whose lightness is more than 40 from the paper. More than ten mean
        // that something is drawn there; a few stray ones do not pass.
        for (int y = end.top(); y <= end.bottom(); ++y)
            for (int x = end.left(); x <= end.right(); ++x)
                ink += qAbs(drawn.pixelColor(x, y).lightness() - paper.lightness()) > 40;
        QVERIFY2(ink > 10, qPrintable(QString::number(ink)));

        auto blocks = std::make_shared<QList<HelpElement>>(
            QList<HelpElement>{block("t", "title", "Hi"), block("u", "paragraph", "Text"), block("v", "title", "End")});
        ArticleMakerScreen maker(blocks, false);
        QCOMPARE(maker.blockViews().size(), 3);
        // The maker's grips are widgets with a name, so they can be looked up; the category rows
        // are painted and had to be examined as pixels.
        QVERIFY(!maker.blockViews()[0]->findChild<QWidget *>(QStringLiteral("blockGrip")));
        for (int i = 1; i < 3; ++i)
            QVERIFY(maker.blockViews()[i]->findChild<QWidget *>(QStringLiteral("blockGrip")));
    }

    // An empty title block shows its hint in the heading style and colours of
    // a title already written.
    void anEmptyTitleShowsItsHintAsATitle()
    {
        // The second block is the measure: the hint is compared with a written title and not with
        // fixed sizes or colours, so a change of theme keeps the test valid.
        auto blocks = std::make_shared<QList<HelpElement>>(
            QList<HelpElement>{block("t", "title", ""), block("u", "title", "Written")});
        ArticleMakerScreen maker(blocks, false);
        auto *hint = maker.blockViews()[0]->findChild<QLabel *>(QStringLiteral("helpTitle"));
        auto *written = maker.blockViews()[1]->findChild<QLabel *>(QStringLiteral("helpTitle"));
        QVERIFY(hint && written);
        QCOMPARE(hint->property("plainText").toString(), QString::fromUtf8("عنوان را وارد کنید"));
        QCOMPARE(hint->font().weight(), written->font().weight());
        QCOMPARE(hint->font().pixelSize(), written->font().pixelSize());
        QCOMPARE(hint->palette().color(QPalette::WindowText), written->palette().color(QPalette::WindowText));
    }

    // Every field of the help centre's dialogs is the console's one field: a
    // thin light outline on the dialog's own paper, the value in the rows'
    // font; and "OK" stands one gap under the last field, in every dialog.
    void dialogFieldsAreOneKindWithOneGapToOk_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("dark");
        // Five dialogs in two themes make ten rows, named like "title dark".
        for (const bool dark : {false, true}) {
            const char *mode = dark ? "dark" : "light";
            for (const char *opened : {"category", "title", "paragraph", "picture", "aparat"})
                QTest::addRow("%s %s", opened, mode) << QString::fromLatin1(opened) << dark;
        }
    }
    void dialogFieldsAreOneKindWithOneGapToOk()
    {
        QFETCH(QString, opened);
        QFETCH(bool, dark);
        StackWindow window;
        // Active, as the operator's window is: a pop-up closes with an inactive application.
        QApplication::setActiveWindow(window.window());
        QVERIFY(QTest::qWaitForWindowActive(window.window()));
        // Declared outside the branch so that the pending push lives to the end of the test and
        // not just to the end of the block.
        std::shared_ptr<Pending<std::optional<QVariant>>> pushed;
        if (opened == QLatin1String("category")) {
            auto *screen = new HelpCenterSettingsScreen(shopWidget(), dark, false);
            pushed = startTask(window.stack()->push(screen));
            HelpCategoryView *view = screen->categoryView();
            QTRY_VERIFY(view->isVisible() && view->model()->rowCount() > 0);
            // The category dialog is reached by real clicks: the row, then the second menu item,
            // which edits the title and description.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = screen->findChild<QMenu *>(QStringLiteral("categoryMenu"))) && menu->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
        } else {
            // The block under test is the second one and the row's name is its type. Its edit
            // button opens the dialog.
            auto blocks = std::make_shared<QList<HelpElement>>(
                QList<HelpElement>{block("t", "title", "T"), block("b", opened, "old")});
            auto *maker = new ArticleMakerScreen(blocks, dark);
            window.stack()->show(maker);
            QPushButton *edit = nullptr;
            // value(1) gives a null pointer while there are fewer than two views, so the retry can
            // start before the maker has built them.
            QTRY_VERIFY((edit = maker->blockViews().value(1)
                                    ? maker->blockViews()[1]->findChild<QPushButton *>(QStringLiteral("editBlock"))
                                    : nullptr) &&
                        edit->isVisible());
            QTest::mouseClick(edit, Qt::LeftButton);
        }
        // The three dialogs share this base, so the checks below need not know which is open.
        // QPointer turns null if the dialog closes during the test.
        QPointer<HelpDialogBody> body;
        if (opened == QLatin1String("category"))
            body = openDialog<HelpCatTitleScreen>();
        else if (opened == QLatin1String("title") || opened == QLatin1String("paragraph"))
            body = openDialog<ArticleTextDialog>();
        else
            body = openDialog<ArticleMediareDialog>();
        QVERIFY(body);
        CentredPanel *dialog = CentredPanel::current();
        // The positions and the picture below are worth reading only after the dialog is laid out.
        QTRY_VERIFY(dialog->isVisible() && body->height() > 0);

        // The fields as the operator sees them: a row's frame, or the field itself.
        QList<QWidget *> fields;
        for (QWidget *w : body->findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w))
                continue;
            // In a labelled row the outline belongs to the row, so the row is measured; a field
            // standing alone is its own frame. The check below keeps a frame from being added
            // twice.
            QWidget *frame = qobject_cast<LabelledRow *>(w->parentWidget()) ? w->parentWidget() : w;
            if (!fields.contains(frame))
                fields << frame;
        }
        QVERIFY(!fields.isEmpty());
        // findChildren does not promise an order from top to bottom, and the gap to "OK" is
        // measured from the lowest field.
        std::sort(fields.begin(), fields.end(), [&](QWidget *a, QWidget *b) {
            return a->mapTo(body, QPoint()).y() < b->mapTo(body, QPoint()).y();
        });
        const QImage drawn = dialog->grab().toImage();
        const qreal ratio = drawn.devicePixelRatio();
        const auto at = [&](QWidget *w, QPoint p) {
            // The grab is in device pixels on a scaled screen, so the position in the dialog is
            // multiplied by the ratio before the pixel is read.
            const QPoint q = w->mapTo(dialog, p) * ratio;
            return drawn.pixelColor(q);
        };
        const QColor outline = theme::palette(dark).fieldBorder;
        // Read from the dialog itself, near its top, so the fields are compared with the paper
        // really drawn.
        const QColor paper = at(body, QPoint(body->width() / 2, 2));
        const auto near = [](const QColor &a, const QColor &b) {
            // Adds up the differences of the three channels to allow for blending at an edge: 7 in
            // each makes 21 and passes, 8 in each makes 24 and does not.
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
        };
        for (QWidget *frame : fields) {
            const int middle = frame->height() / 2;
            // Half-way down the left edge, away from the corners, where the outline is straight.
            const QColor edge = at(frame, QPoint(0, middle));
            QVERIFY2(near(edge, outline), qPrintable(frame->objectName() + u' ' + edge.name()));
            // Three pixels in is past a thin outline. A thicker outline, or a field with a fill of
            // its own, would show here.
            const QColor inside = at(frame, QPoint(3, middle));
            QVERIFY2(near(inside, paper), qPrintable(frame->objectName() + u' ' + inside.name() + u' ' + paper.name()));
        }
        for (QWidget *w : body->findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
                QCOMPARE(w->font().pixelSize(), theme::inputValueFont().pixelSize());
                QCOMPARE(w->font().weight(), theme::inputValueFont().weight());
            }
        }
        QPushButton *ok = nullptr;
        // Found by its text, as the base type of the body is not asked for a button here.
        for (QPushButton *b : body->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("تائید"))
                ok = b;
        QVERIFY(ok);
        // Both edges are mapped to the body, so the gap comes out right even if the field and the
        // button have different parents.
        const int lastBottom = fields.last()->mapTo(body, QPoint(0, fields.last()->height())).y();
        QCOMPARE(ok->mapTo(body, QPoint()).y() - lastBottom, theme::kFieldOkGap);
        // The whole button is inside the dialog.
        QVERIFY(ok->mapTo(body, QPoint(0, ok->height())).y() <= body->height());
        dialog->reject();
    }

    // Dialog widths follow the window: less 620 from 948 pixels on, else less 20.
    void dialogWidthsFollowTheWindow()
    {
        // 1280 - 620 = 660 and 948 - 620 = 328, while 947 - 20 = 927. The step at 948 is sharp:
        // one pixel less of window makes the dialog far wider.
        QCOMPARE(dialogWidth(1280), 660);
        QCOMPARE(dialogWidth(948), 328);
        QCOMPARE(dialogWidth(947), 927);
        // The width follows the same rule in both. For the heights, 800 gives the article list
        // 760, and the category editor is 270 high in a window of 600.
        QCOMPARE(HelpQuestionsDialogScreen::sizeFor(QSize(1280, 800)), QSize(660, 760));
        QCOMPARE(HelpCatTitleScreen::sizeFor(QSize(800, 600)), QSize(780, 270));
    }
};

QTEST_MAIN(TestHelpCenterScreens)
#include "tst_help_center_screens.moc"
