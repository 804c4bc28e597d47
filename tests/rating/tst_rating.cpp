#include "widget_info/settings_fixture.h"
#include "assign/screen_helpers.h"

#include "dialogs/alert_helpers.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/rating/rating_bloc.h"
#include "ui/rating/rating_screen.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The message the sample data holds for the shop widget, and the one the screen must fall back to.
const QString kStored = QStringLiteral("از گفتگو راضی بودید؟");

// One open rating screen in its own window. The constructor does not wait for the reload, so a
// test calls waitLoaded before it looks at the form.
struct Rating {
    StackWindow window;
    RatingScreen *page = nullptr;

    explicit Rating(const MWidget &widget)
    {
        page = new RatingScreen(widget, false);
        window.stack()->show(page);
    }
    // Null until the reload has ended well. The pointer goes into the bloc's current state, so it
    // is fetched anew for each check and not kept.
    const RatingLoaded *loaded() const { return std::get_if<RatingLoaded>(&page->bloc()->state()); }
    bool waitLoaded() const { return QTest::qWaitFor([&] { return loaded() != nullptr; }, 5000); }
    QString text() const { return page->messageInput()->toPlainText(); }
    bool switchOn() const { return page->showSwitch()->value(); }
    // Asks whether the button is shown within the page, whether or not the window itself is on
    // screen.
    bool okShown() const { return page->okButton()->isVisibleTo(page); }
    void flip() const { QTest::mouseClick(page->showSwitch()->toggle(), Qt::LeftButton); }
    // Typed at the end of the text.
    void type(const QString &text) const
    {
        // The cursor is moved first, since insertPlainText writes wherever it stands, or over a
        // selection.
        page->messageInput()->moveCursor(QTextCursor::End);
        page->messageInput()->insertPlainText(text);
    }
};

}  // namespace

class TestRating : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

    // Reads the shop widget's config only. The ordered type keeps the keys in the order the server
    // holds them.
    nlohmann::ordered_json storedConfig() const
    {
        return nlohmann::ordered_json::parse(m_fixture.storedConfigText(kShopWidget).toStdString());
    }
    // Says that n saves have arrived, not that they were answered. Tests that go on to read the
    // stored config also wait for "OK" to disappear.
    bool waitSaves(std::size_t n) const
    {
        return QTest::qWaitFor([&] { return m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size() >= n; }, 5000);
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }

    // The screen shows what the server holds, whatever record it was opened with.
    void itShowsTheServersValues()
    {
        // Both values are made to differ from the server's, so the checks below pass only if the
        // reload replaced them.
        MWidget stale = loadWidget(kShopWidget);
        stale.config.rating = false;
        stale.config.ratingmessage = QStringLiteral("old");
        Rating rating(stale);
        QVERIFY(rating.waitLoaded());
        QCOMPARE(rating.text(), kStored);
        QVERIFY(rating.switchOn());
        QVERIFY(!rating.okShown());
        // The test's own load, then the screen's.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size(), 2u);
    }

    // No stored text: the default shows, with "OK" at once, and goes up as it stands.
    void theDefaultTextWhenNoneIsStored()
    {
        // The config keeps the switch as the text "false", not as a JSON boolean, and the save has
        // to write it back the same way.
        m_fixture.patchConfig(kShopWidget, {{"ratingmessage", ""}, {"rating", "false"}});
        Rating rating(loadWidget(kShopWidget));
        QVERIFY(rating.waitLoaded());
        const QString fallback = QStringLiteral(
            "به منظور افزایش سطح کیفیت پشتیبانی، لطفا میزان رضایت خود را از پاسخ این اپراتور ارزیابی کنید");
        QCOMPARE(rating.text(), fallback);
        QVERIFY(!rating.switchOn());
        QVERIFY(rating.okShown());
        QTest::mouseClick(rating.page->okButton(), Qt::LeftButton);
        QVERIFY(waitSaves(1));
        // The button goes away once the answer is in and the saved text counts as stored; the
        // config is read after that.
        QTRY_VERIFY(!rating.okShown());
        const auto save = m_fixture.requestsTo(QStringLiteral("wi/edit.php"))[0]["payload"];
        QCOMPARE(str(save["au"]), kShopWidget);
        QCOMPARE(str(save["wi"]), kShopWidget);
        QCOMPARE(QString::fromStdString(storedConfig()["ratingmessage"].get<std::string>()), fallback);
        QCOMPARE(str(storedConfig()["rating"]), QStringLiteral("false"));
    }

    // "OK" shows while the switch or the text differ from what is stored.
    void okFollowsTheDifference()
    {
        Rating rating(loadWidget(kShopWidget));
        QVERIFY(rating.waitLoaded());
        rating.flip();
        QVERIFY(!rating.switchOn());
        QVERIFY(rating.okShown());
        // A second flip brings back the stored value and "OK" has to go: the screen compares
        // values and does not merely remember that something was touched.
        rating.flip();
        QVERIFY(!rating.okShown());
        rating.type(QStringLiteral("!"));
        QVERIFY(rating.okShown());
        // Now both differ, the switch off and a "!" added, so a single save has to carry the two
        // changes.
        rating.flip();
        QTest::mouseClick(rating.page->okButton(), Qt::LeftButton);
        QVERIFY(waitSaves(1));
        QTRY_VERIFY(!rating.okShown());
        QCOMPARE(str(storedConfig()["rating"]), QStringLiteral("false"));
        QCOMPARE(QString::fromStdString(storedConfig()["ratingmessage"].get<std::string>()), kStored + "!");
        // The saved values are now the ones compared against.
        rating.flip();
        // The switch was saved as off, so turning it on is now the difference, the reverse of how
        // the test began.
        QVERIFY(rating.okShown());
        rating.flip();
        QVERIFY(!rating.okShown());
        // Only the two keys changed.
        const auto saved = nlohmann::ordered_json::parse(
            m_fixture.requestsTo(QStringLiteral("wi/edit.php"))[0]["payload"]["config"].get<std::string>());
        // Read back after the save, so it holds what the server now has. The two are compared as
        // text, which means a lost key or a changed order of keys fails as well.
        MWidget expected = loadWidget(kShopWidget);
        QCOMPARE(QString::fromStdString(saved.dump()), expected.config.toString());
    }

    // An emptied text comes back at once, with the stored switch: an empty text is never sent.
    void anEmptiedTextComesBack()
    {
        Rating rating(loadWidget(kShopWidget));
        QVERIFY(rating.waitLoaded());
        // Flipped first, so that the return of the stored switch can be seen along with the text.
        rating.flip();
        rating.page->messageInput()->selectAll();
        // A real key press on the selected text, so the screen sees the field become empty as it
        // does under a user's hands.
        QTest::keyClick(rating.page->messageInput(), Qt::Key_Delete);
        QTRY_COMPARE(rating.text(), kStored);
        QVERIFY(rating.switchOn());
        QVERIFY(!rating.okShown());
    }

    // A save the server refuses or never answers is reported; the screen
    // compares against what the server holds and keeps what was typed.
    void aFailedSaveIsReported_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        const QString what = QStringLiteral("تنظیمات نظرسنجی");
        // The two rows differ in the flag given to Refusal: true when the server answered and said
        // no, false when no answer came. The expected text is built by the same function the
        // application uses.
        QTest::newRow("refused") << "refuse" << refusalText(Refusal{what, true, InputKept::Here, {}});
        QTest::newRow("lost") << "drop" << refusalText(Refusal{what, false, InputKept::Here, {}});
    }
    void aFailedSaveIsReported()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        // Kept to show at the end that the failed save changed nothing on the server.
        const QString before = m_fixture.storedConfigText(kShopWidget);
        Rating rating(loadWidget(kShopWidget));
        QVERIFY(rating.waitLoaded());
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), fault);
        rating.flip();
        rating.type(QStringLiteral(" لطفا"));
        QTest::mouseClick(rating.page->okButton(), Qt::LeftButton);
        AlertDialog *alert = waitForAlert(8000);
        QVERIFY(alert);
        QCOMPARE(alert->text(), text);
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // From here two sets of values are checked apart: the state and the bloc's widget must
        // still hold the stored ones, while the fields hold what the user entered.
        QVERIFY(rating.loaded()->show);
        QCOMPARE(rating.loaded()->message, kStored);
        QCOMPARE(rating.page->bloc()->widget().config.ratingmessage, kStored);
        QVERIFY(rating.page->bloc()->widget().config.rating);
        QCOMPARE(rating.text(), kStored + QStringLiteral(" لطفا"));
        QVERIFY(!rating.switchOn());
        // The entered values still differ from the stored ones, so the user can press "OK" again
        // without typing anything.
        QVERIFY(rating.okShown());
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), before);

        // Pressed again once the server takes it.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        // Nothing is typed again before this press, so the text found on the server afterwards is
        // the one kept through the failure.
        QTest::mouseClick(rating.page->okButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!rating.okShown(), 5000);
        QCOMPARE(QString::fromStdString(storedConfig()["ratingmessage"].get<std::string>()), kStored + " لطفا");
    }

    // A reload that does not reach the server offers to try again.
    void aFailedReloadOffersARetry()
    {
        // Fetched before the fault is set, as this load goes to wi/get.php too.
        const MWidget blog = loadWidget(kBlogWidget);
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QStringLiteral("drop"));
        Rating rating(blog);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<RatingLoadFailed>(rating.page->bloc()->state()), 8000);
        QCOMPARE(rating.page->pages()->currentIndex(), int(RatingScreen::Failure));
        // The server must answer again before the retry is clicked, or the screen would only fail
        // a second time.
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QString());
        auto *retry = rating.page->findChild<QPushButton *>(QStringLiteral("readFailureRetry"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(rating.waitLoaded());
        QCOMPARE(rating.page->pages()->currentIndex(), int(RatingScreen::Form));
        // The blog widget's stored text, which shows that the retry fetched the values and did not
        // just change the page.
        QCOMPARE(rating.text(), QStringLiteral("How was this chat?"));
    }

    // A reload that answers no widget keeps the record the screen was opened with.
    void aRefusedReloadKeepsTheRecord()
    {
        // Unlike "drop", this is an answer, only without a widget, so the screen goes on to the
        // form and not to the failure page.
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QStringLiteral("refuse"));
        // Built by hand because loadWidget would meet the fault. Its values differ from the
        // server's, so the checks show which of the two was used.
        MWidget widget;
        widget.au = kShopWidget;
        widget.config.rating = false;
        widget.config.ratingmessage = QStringLiteral("as opened");
        Rating rating(widget);
        QVERIFY(rating.waitLoaded());
        QCOMPARE(rating.text(), QStringLiteral("as opened"));
        QVERIFY(!rating.switchOn());
    }

    // Back in the hub, its record holds what the rating screen saved, so
    // the hub's next whole-widget save keeps it.
    void theHubHoldsWhatWasSaved()
    {
        // Uses the window directly, since the rating screen is opened here by a click in the hub
        // and not by the helper.
        StackWindow window;
        Operator me;
        me.au = kSara;
        auto *hub = new WidgetSettings(kShopWidget, false, QStringLiteral("creator"), me);
        window.stack()->show(hub);
        QTRY_VERIFY(std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()));
        QWidget *row = hub->row(QStringLiteral("Rating"));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // The row opens its screen on top of the hub; the cast gives null as long as another page
        // is on top.
        QTRY_VERIFY(qobject_cast<RatingScreen *>(window.stack()->top()));
        auto *rating = qobject_cast<RatingScreen *>(window.stack()->top());
        QTRY_VERIFY(std::holds_alternative<RatingLoaded>(rating->bloc()->state()));
        rating->messageInput()->setPlainText(QStringLiteral("نظر شما؟"));
        rating->confirm();
        QVERIFY(waitSaves(1));
        // The save has been answered by the time "OK" is gone; waitSaves alone would let the test
        // go back with the answer still out.
        QTRY_VERIFY(!rating->okButton()->isVisibleTo(rating));
        window.stack()->pop();
        QTRY_COMPARE(window.stack()->top(), hub);
        // Waited for and not compared at once, as the hub's record may follow shortly after the
        // return.
        QTRY_COMPARE(hub->bloc()->widget()->config.ratingmessage, QStringLiteral("نظر شما؟"));
    }
};

QTEST_MAIN(TestRating)
#include "tst_rating.moc"
