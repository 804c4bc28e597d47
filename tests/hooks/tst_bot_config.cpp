// The AI bot settings: the controller against the stand-in and its page.
#include "hooks_fixture.h"
#include "dialogs/alert_helpers.h"

#include "ui/bot_config/bot_config.h"
#include "ui/bot_config/bot_config_bloc.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QLabel>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

using namespace hookstest;

#include "upload_end_data.h"

namespace {

const QString kEdit = QStringLiteral("wi/edit.php");

// Serves for the first load and for a save alike, since both end in a loaded state that is not
// loading. A save marks itself as running before the event loop turns, so calling this right after
// confirm() does not pass on the old state. Returns false after ten seconds.
bool settles(const BotConfig &page)
{
    return QTest::qWaitFor(
        [&] {
            // Fetched anew on each poll: the pointer is null until the state is the loaded one.
            const auto *s = std::get_if<BotConfigLoaded>(&page.bloc()->state());
            return s && !s->loading;
        },
        10000);
}

// The save area is a stack of pages whose index matches BotConfig's Nothing, Ok and Saving.
int area(const BotConfig &page)
{
    return page.saveArea()->currentIndex();
}

}  // namespace

class TestBotConfig : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

    // Counts requests by path alone, whichever widget they were for, so a test expecting 0 also
    // catches a save sent under the wrong au.
    int saves()
    {
        int n = 0;
        for (const auto &r : m_fixture.standIn().received())
            n += text(r.value("path", nlohmann::json())) == kEdit;
        return n;
    }

    // The blog's configuration without any of the bot's five keys.
    void dropBotKeys()
    {
        nlohmann::json widgets = m_fixture.standIn().state()["widgets"];
        for (auto &w : widgets) {
            if (w["au"] != kBlog.toStdString())
                continue;
            // A configuration may be kept as JSON text or as an object; both are brought to an
            // object here, and it goes back as text.
            nlohmann::json config =
                w["config"].is_string() ? nlohmann::json::parse(w["config"].get<std::string>()) : w["config"];
            // Erasing a key that is not there does nothing, so the list may name keys the sample
            // data lacks.
            for (const char *key : {"btact", "btactWO", "mrph", "temp", "prompt"})
                config.erase(key);
            w["config"] = config.dump();
        }
        nlohmann::ordered_json parts;
        // state() and patchState() use different JSON types, one sorted and one ordered, so the
        // list crosses over as text.
        parts["widgets"] = nlohmann::ordered_json::parse(widgets.dump());
        m_fixture.standIn().patchState(parts);
    }

    // Gives null when the widget cannot be fetched or the page does not settle, so callers check
    // the result before touching the page.
    std::unique_ptr<BotConfig> openPage(const QString &au, StackWindow &window)
    {
        const std::optional<MWidget> widget = fetchWidget(au);
        if (!widget)
            return nullptr;
        // The page has both a Qt parent and a unique_ptr. Tests declare the window before the
        // page, so the page is destroyed first and takes itself off its parent; the other order
        // would delete it twice.
        auto page = std::make_unique<BotConfig>(*widget, false, window.window());
        page->resize(900, 700);
        page->show();
        if (!settles(*page))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.fresh(); }

    void aConfigurationWithoutTheKeysOpensOnTheDefaults()
    {
        // Has to come before openPage(), which reads the configuration.
        dropBotKeys();
        StackWindow window;
        auto page = openPage(kBlog, window);
        QVERIFY(page);
        QVERIFY(!page->statusSwitch()->value());
        QVERIFY(!page->offlineSwitch()->value());
        QCOMPARE(page->countField()->text(), QStringLiteral("6"));
        QCOMPARE(page->slider()->value(), 9);
        // One slider step is ten percent: 9 reads 90%.
        QCOMPARE(page->percentLabel()->text(), QStringLiteral("90%"));
        QVERIFY(page->promptField()->toPlainText().isEmpty());
        // The defaults filled in for absent keys do not count as a change, or the page would offer
        // "OK" before the operator touched anything.
        QCOMPARE(area(*page), int(BotConfig::Nothing));
    }

    void theStoredValuesFillThePage()
    {
        StackWindow window;
        auto page = openPage(kShop, window);
        QVERIFY(page);
        QCOMPARE(page->slider()->value(), 7);
        QCOMPARE(page->percentLabel()->text(), QStringLiteral("70%"));
        QCOMPARE(page->promptField()->toPlainText(), QString::fromUtf8("تو دستیار فروشگاه کتاب هستی. کوتاه پاسخ بده."));
        // Filling the controls from stored values sets them one by one; none of that may be left
        // looking like an edit.
        QCOMPARE(area(*page), int(BotConfig::Nothing));
    }

    // Any one value changed shows "OK"; changed back, it goes.
    void oneChangeShowsOk_data()
    {
        // The number picks the control in the switch of the test below.
        QTest::addColumn<int>("which");
        QTest::newRow("status") << 0;
        QTest::newRow("offline") << 1;
        QTest::newRow("count") << 2;
        QTest::newRow("creativity") << 3;
        QTest::newRow("prompt") << 4;
    }
    // The page compares its values with the loaded ones rather than remembering that something was
    // touched; this is why putting a value back hides "OK" again.
    void oneChangeShowsOk()
    {
        QFETCH(int, which);
        StackWindow window;
        auto page = openPage(kBlog, window);
        QVERIFY(page);
        // With false, each control gets the value the blog opens with: off, off, 6, 9 and an empty
        // prompt. Should the blog's sample configuration change, these have to follow.
        const auto change = [&](bool there) {
            switch (which) {
            case 0: page->statusSwitch()->toggle()->flipped(there); break;
            case 1: page->offlineSwitch()->toggle()->flipped(there); break;
            case 2:
                page->countField()->setText(there ? QStringLiteral("12") : QStringLiteral("6"));
                break;
            case 3: page->slider()->setValue(there ? 3 : 9); break;
            case 4: page->promptField()->setPlainText(there ? QStringLiteral("Be brief") : QString()); break;
            }
        };
        change(true);
        QCOMPARE(area(*page), int(BotConfig::Ok));
        QVERIFY(page->okButton()->isEnabled());
        change(false);
        QCOMPARE(area(*page), int(BotConfig::Nothing));
    }

    // Only Latin digits get in, five at most; others typed or pasted are dropped.
    void theCountTakesLatinDigitsOnly()
    {
        StackWindow window;
        auto page = openPage(kBlog, window);
        QVERIFY(page);
        QLineEdit *count = page->countField();
        // Its digits centred and bold.
        QCOMPARE(count->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(QFontInfo(count->font()).weight(), int(QFont::Bold));
        // With the old count selected, the first accepted key replaces it instead of being added
        // after it.
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("1a"));
        QCOMPARE(count->text(), QStringLiteral("1"));
        // Persian and Arabic-Indic digits, typed as a keyboard of those sends them.
        for (const QString &digit : {QString::fromUtf8("۲"), QString::fromUtf8("٣")})
            QTest::sendKeyEvent(QTest::Click, count, Qt::Key_unknown, digit, Qt::NoModifier);
        QCOMPARE(count->text(), QStringLiteral("1"));
        // Typed after the 1 already there, these make six digits; the sixth is dropped and 12345
        // stays.
        QTest::keyClicks(count, QStringLiteral("23456"));
        QCOMPARE(count->text(), QStringLiteral("12345"));
        count->clear();
        // Stands for a paste: the letter, the Persian digit and the space go, and 4, 5 and 6
        // remain.
        count->insert(QString::fromUtf8("4x۵5 6"));
        // QLineEdit emits textEdited for the user's edits but not for insert(), so the test emits
        // it itself.
        Q_EMIT count->textEdited(count->text());
        QCOMPARE(count->text(), QStringLiteral("456"));
        // The same filter called directly, with its limit of five: the two digits that are not
        // Latin fall out and 12 is left.
        QCOMPARE(latinDigits(QString::fromUtf8("٠1۹2"), 5), QStringLiteral("12"));
    }

    // Without a count there is nothing to send: "OK" shows but cannot be pressed.
    void anEmptyCountSendsNothing()
    {
        StackWindow window;
        auto page = openPage(kBlog, window);
        QVERIFY(page);
        page->countField()->clear();
        // An empty count differs from the loaded 6, so the page does see a change; only the button
        // is held back.
        QCOMPARE(area(*page), int(BotConfig::Ok));
        QVERIFY(!page->okButton()->isEnabled());
        // Called directly, past the disabled button, to show that confirm() itself refuses an
        // empty count.
        page->confirm();
        // A request would need the event loop to go out; without this time a count of 0 would
        // prove nothing.
        QTest::qWait(200);
        QCOMPARE(saves(), 0);
    }

    // "OK" saves the five values in the whole widget under its own au; the
    // prompt goes as one line; the save area spins, then empties.
    void okSavesTheWholeWidget()
    {
        StackWindow window;
        auto page = openPage(kBlog, window);
        QVERIFY(page);
        page->statusSwitch()->toggle()->flipped(true);
        page->slider()->setValue(3);
        QCOMPARE(page->percentLabel()->text(), QStringLiteral("30%"));
        page->countField()->setText(QStringLiteral("20"));
        // Line breaks become a full stop and two spaces, so these three lines make one.
        page->promptField()->setPlainText(QStringLiteral("Be kind\nBe brief\nNo links"));
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        // Read before the event loop turns again: the click itself has to put the page into its
        // saving state.
        QCOMPARE(area(*page), int(BotConfig::Saving));
        // The field is rewritten as well, so the operator sees the text that was sent.
        QCOMPARE(page->promptField()->toPlainText(), QStringLiteral("Be kind.  Be brief.  No links"));
        // The stored configuration is only worth reading once the save has been answered.
        QVERIFY(settles(*page));
        QCOMPARE(area(*page), int(BotConfig::Nothing));
        QVERIFY(!AlertDialog::current());

        const nlohmann::json config = storedConfig(m_fixture.standIn(), kBlog);
        QCOMPARE(text(config["btact"]), QStringLiteral("true"));
        // Not touched above, yet sent along, because a save carries all five values.
        QCOMPARE(text(config["btactWO"]), QStringLiteral("false"));
        QCOMPARE(text(config["temp"]), QStringLiteral("3"));
        QCOMPARE(text(config["mrph"]), QStringLiteral("20"));
        QCOMPARE(text(config["prompt"]), QStringLiteral("Be kind.  Be brief.  No links"));
        QCOMPARE(text(config["lang"]), QStringLiteral("en"));  // the rest of the widget as it was
        QCOMPARE(saves(), 1);
        for (const auto &r : m_fixture.standIn().received())
            if (text(r.value("path", nlohmann::json())) == kEdit) {
                // The request names the widget twice, as au and as wi, and both have to be the
                // blog's.
                QCOMPARE(text(r["payload"]["au"]), kBlog);
                QCOMPARE(text(r["payload"]["wi"]), kBlog);
            }
    }

    // A count typed into a configuration still on its defaults stays.
    void aTypedCountStays()
    {
        // With mrph absent, the page opens on the default of 6; the save must not bring that 6
        // back over the typed 15.
        dropBotKeys();
        StackWindow window;
        auto page = openPage(kBlog, window);
        QVERIFY(page);
        page->countField()->setText(QStringLiteral("15"));
        page->confirm();
        QVERIFY(settles(*page));
        QCOMPARE(page->countField()->text(), QStringLiteral("15"));
        // The controller's widget takes over the saved count too, so later comparisons start from
        // 15.
        QCOMPARE(page->bloc()->widget().config.mrph, 15);
        QCOMPARE(area(*page), int(BotConfig::Nothing));
    }

    // A save the server does not take: reported, "OK" again with what the
    // operator entered, and the controller's widget as the server holds it.
    void saveRoads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<std::optional<UploadEnd>>("outcome");
        // An answer that says no ends as Refused; a dropped connection or a server error ends as
        // Failed. The alert's wording depends on which it was.
        QTest::newRow("refused") << "refuse" << std::optional(UploadEnd::Refused);
        QTest::newRow("dropped") << "drop" << std::optional(UploadEnd::Failed);
        QTest::newRow("server error") << "error" << std::optional(UploadEnd::Failed);
    }
    // After a failed save two sets of values live side by side: the page keeps the operator's
    // entries, while the controller and the server keep the old ones. The difference between them
    // is what keeps "OK" on offer.
    void saveRoads()
    {
        QFETCH(QString, fault);
        QFETCH(std::optional<UploadEnd>, outcome);
        StackWindow window;
        auto page = openPage(kShop, window);
        QVERIFY(page);
        // Set after the page has opened and before confirm(), so only the save meets it.
        m_fixture.standIn().fault(kEdit, fault);
        page->offlineSwitch()->toggle()->flipped(true);
        page->countField()->setText(QStringLiteral("3"));
        page->confirm();
        QVERIFY(settles(*page));
        const auto &s = std::get<BotConfigLoaded>(page->bloc()->state());
        QCOMPARE(s.outcome, outcome);
        QCOMPARE(area(*page), int(BotConfig::Ok));
        // Told with the console's one-button alert, the operator's entries kept under it.
        AlertDialog *alert = lumeno::test::waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("خطا"));
        // The wording is built from the page's name, whether the server refused, and
        // InputKept::Here, because the entries are still on the page.
        QCOMPARE(alert->text(), refusalText(Refusal{QString::fromUtf8("تنظیمات ربات"), outcome == UploadEnd::Refused,
                                                    InputKept::Here, {}}));
        QVERIFY(lumeno::test::pressAction(alert, QStringLiteral("تائید")));
        // The alert may take a few turns of the event loop to go, hence a check that retries.
        QTRY_VERIFY(!AlertDialog::current());
        QVERIFY(page->offlineSwitch()->value());
        QCOMPARE(page->countField()->text(), QStringLiteral("3"));
        QVERIFY(!page->bloc()->widget().config.btactWO);
        // The shop's stored count is 6; the 3 from the failed attempt must not get into the
        // controller's widget.
        QCOMPARE(page->bloc()->widget().config.mrph, 6);
        QCOMPARE(s.mrph, 6);
        QCOMPARE(text(storedConfig(m_fixture.standIn(), kShop)["mrph"]), QStringLiteral("6"));

        // Pressed again once the server takes it.
        m_fixture.standIn().fault(kEdit, QString());
        // Nothing is typed again: the kept entries alone make the second attempt store 3.
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        QVERIFY(settles(*page));
        QCOMPARE(area(*page), int(BotConfig::Nothing));
        QVERIFY(!AlertDialog::current());
        QCOMPARE(text(storedConfig(m_fixture.standIn(), kShop)["mrph"]), QStringLiteral("3"));
    }

    // A second save while one runs is not sent.
    void oneSaveAtATime()
    {
        // Uses the controller without a page, since the page's save area would not let a second
        // save be pressed.
        const std::optional<MWidget> widget = fetchWidget(kBlog);
        QVERIFY(widget);
        BotConfigBloc bloc(OperatorRepository::instance(), WidgetRepository::instance(), *widget);
        bloc.add(BotConfigEventGetData{});
        // No wait is needed: the controller was given its widget, so it is loaded as soon as the
        // event is added.
        QVERIFY(std::holds_alternative<BotConfigLoaded>(bloc.state()));
        BotConfigEventSetData first;
        first.mrph = 11;
        // Creativity is kept as a whole number and cut, not rounded: 4.7 becomes 4.
        first.temp = 4.7;
        BotConfigEventSetData second = first;
        second.mrph = 99;
        bloc.add(first);
        // Added before the event loop turns, so the first save is still on its way.
        bloc.add(second);
        QVERIFY(QTest::qWaitFor([&] { return !std::get<BotConfigLoaded>(bloc.state()).loading; }, 10000));
        QCOMPARE(std::get<BotConfigLoaded>(bloc.state()).mrph, 11);
        QCOMPARE(std::get<BotConfigLoaded>(bloc.state()).temp, 4);
        // The second save is dropped rather than queued: the stored count is 11, and 99 does not
        // follow.
        QCOMPARE(text(storedConfig(m_fixture.standIn(), kBlog)["mrph"]), QStringLiteral("11"));
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestBotConfig)
#include "tst_bot_config.moc"
