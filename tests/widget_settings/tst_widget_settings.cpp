#include "widget_info/settings_fixture.h"
#include "recording_launcher.h"

#include "data/repository/operator_repository.h"
#include "dialogs/alert_helpers.h"
#include "missing_picture.h"
#include "platform/services.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/install_widget/install_widget_screen.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"

#include <QDateTime>
#include <QLabel>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The hub on top of a stack, with every state it published.
struct Hub {
    StackWindow window;
    WidgetSettings *page = nullptr;
    // Kept as a history so that a test can show that nothing was published, by comparing the count
    // before and after.
    QList<WiSettingsState> states;

    Hub(const QString &au, const QString &grade, bool dark = false)
    {
        Operator me;
        me.au = kSara;
        page = new WidgetSettings(au, dark, grade, me);
        // Connected before the page is shown, so the states that follow showing are recorded. With
        // the page as context, the connection ends when the page is deleted.
        QObject::connect(page->bloc(), &WiSettingsBloc::stateChanged, page,
                         [this] { states << page->bloc()->state(); });
        window.stack()->show(page);
    }
    // Null in every state but WiSettingsLoaded. The pointer leads into the bloc's present state,
    // so tests call this again after each event and do not keep the result.
    const WiSettingsLoaded *loaded() const { return std::get_if<WiSettingsLoaded>(&page->bloc()->state()); }
    // Gives false after five seconds, also when the load ended in WiSettingsClose.
    bool waitLoaded() const { return QTest::qWaitFor([&] { return loaded() != nullptr; }, 5000); }
    void tap(const QString &row) const
    {
        // Looks the row up by its title, so the tests use the same strings that rowTitles()
        // returns.
        QWidget *w = page->row(row);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // isVisibleTo asks whether the notice is hidden within the page, whatever the state of the
    // window around it.
    bool noticeShown() const { return page->findChild<QWidget *>("trainingNotice")->isVisibleTo(page); }
};

// The order counts, as the list is compared with rowTitles() as a whole.
const QStringList kOperatorRows{"Edit Widget", "Operators", "Widget statistics", "My statistics", "Quick Reply",
                                "Install", "Connect To API"};

}  // namespace

class TestWidgetSettings : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;
    // Shared with the platform services, which launch through it, while the tests read what it
    // recorded.
    std::shared_ptr<RecordingLauncher> m_launcher = std::make_shared<RecordingLauncher>();

    // Stamps are stored as decimal text in milliseconds. A missing value removes the key, so the
    // hub sees no stamp at all and not an empty one.
    void setStamps(const QString &au, std::optional<qint64> dataSet, std::optional<qint64> embedding)
    {
        auto &prefs = preferences();
        const auto set = [&](const QString &key, std::optional<qint64> v) {
            if (v)
                prefs.setString(key, QString::number(*v));
            else
                prefs.remove(key);
        };
        set(lastBotDataSetKey(au), dataSet);
        set(lastEmbeddingKey(au), embedding);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        // Links are now recorded in m_launcher->opened, and a test can read them there.
        platform::services().urlLauncher = m_launcher;
    }
    // Qt Test calls this before every data row too, so rows of one table do not see each other's
    // requests or stamps.
    void init()
    {
        m_fixture.reset();
        m_launcher->opened.clear();
        setStamps(kShopWidget, std::nullopt, std::nullopt);
    }

    void theNoticesRule_data()
    {
        // With the bot active, training is due unless the data set's stamp is older than the
        // embedding's. 1699999999999 against 1700000000000 is older by one millisecond, so nothing
        // is due; equal stamps count as due.
        QTest::addColumn<bool>("btact");
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("embedding");
        QTest::addColumn<bool>("due");
        // The stamps alone, 5 after 1, would make training due, so the answer comes from the bot
        // being off.
        QTest::newRow("bot off") << false << "5" << "1" << false;
        QTest::newRow("no stamps") << true << "" << "" << true;
        QTest::newRow("equal") << true << "1700000000000" << "1700000000000" << true;
        QTest::newRow("one ms older") << true << "1699999999999" << "1700000000000" << false;
        QTest::newRow("changed after") << true << "1700000000001" << "1700000000000" << true;
        QTest::newRow("never trained") << true << "1700000000000" << "" << true;
        // Text that is not a number must not hide the notice: with no embedding stamp beside it,
        // training stays due.
        QTest::newRow("unreadable") << true << "soon" << "" << true;
    }
    void theNoticesRule()
    {
        QFETCH(bool, btact);
        QFETCH(QString, dataSet);
        QFETCH(QString, embedding);
        QFETCH(bool, due);
        WiConfig config;
        config.btact = btact;
        // An empty cell in the table stands for a stamp that was never stored.
        const auto stamp = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); };
        QCOMPARE(trainingDue(config, stamp(dataSet), stamp(embedding)), due);
    }

    void rowsFollowTheGrade_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("operator") << "operator" << kOperatorRows;
        QTest::newRow("creator") << "creator"
                                 << QStringList{"Edit Widget", "Operators", "Departments", "Widget statistics",
                                                "My statistics", "Quick Reply", "AI panel charge", "AI configuration",
                                                "Bot Answers", "Help Center", "Hooks", "Menu message",
                                                "Assign to operator", "send group message", "Mail sending", "Rating",
                                                "Before Start Messaging", "OfflineMode", "End Of Conversation",
                                                "Working Hour", "Install", "Connect To API", "Delete Widget"};
        // Any grade other than "operator" is the owner's.
        QTest::newRow("unknown") << "" << QStringList{};
    }
    void rowsFollowTheGrade()
    {
        QFETCH(QString, grade);
        QFETCH(QStringList, rows);
        Hub hub(kShopWidget, grade);
        QVERIFY(hub.waitLoaded());
        // An empty list in the table means that just the number is checked: 23, the length of the
        // creator's list above.
        if (rows.isEmpty())
            QCOMPARE(hub.page->rowTitles().size(), 23);
        else
            QCOMPARE(hub.page->rowTitles(), rows);
        const bool plain = grade == QLatin1String("operator");
        // These three headings must exist for an owner and be absent for a plain operator;
        // comparing the two booleans covers both cases in one line.
        for (const char *section : {"Support data", "Options", "Scenarios"})
            QCOMPARE(hub.page->findChild<QLabel *>(QStringLiteral("section_") + section) != nullptr, !plain);
        // The advanced section is there for both kinds of grade.
        QVERIFY(hub.page->findChild<QLabel *>(QStringLiteral("section_advanced")));
        QCOMPARE(hub.page->findChild<QLabel *>("navTrailing")->text(), QStringLiteral("فروشگاه کتاب"));
    }

    // Both rows are in kOperatorRows, so a plain operator sees them; the refusal comes on the tap.
    void aPlainOperatorIsRefusedTheOwnersRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("widget") << "Edit Widget";
        QTest::newRow("operators") << "Operators";
    }
    void aPlainOperatorIsRefusedTheOwnersRows()
    {
        QFETCH(QString, row);
        Hub hub(kShopWidget, QStringLiteral("operator"));
        QVERIFY(hub.waitLoaded());
        hub.tap(row);
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("عدم دسترسی!"));
        QCOMPARE(alert->text(), QStringLiteral("شما به عنوان اپراتور پاسخگو، به این بخش دسترسی ندارید!"));
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // Gives a page opened by mistake time to reach the stack. Checked at once, the next line
        // could pass too early.
        QTest::qWait(100);
        QCOMPARE(hub.window.stack()->top(), hub.page);
    }

    // Back from the editor, the hub loads the widget again.
    void theEditorOpensAndTheHubReloads()
    {
        Hub hub(kShopWidget, QStringLiteral("creator"));
        QVERIFY(hub.waitLoaded());
        hub.tap(QStringLiteral("Edit Widget"));
        QTRY_VERIFY(qobject_cast<WidgetInfoScreen *>(hub.window.stack()->top()));
        // The hub's load and the editor's own.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size(), 2u, 5000);
        hub.window.stack()->pop();
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size(), 3u, 5000);
        // The members are fetched by the hub's two loads and not by the editor, hence 2 here
        // against 3 for the widget.
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/get-di.php")).size(), 2u);
    }

    // Each row of a screen that exists opens it, with the hub's widget.
    void rowsOpenTheirScreens_data()
    {
        // The last column says whether the hub loads the widget again after the screen is closed.
        // The screen's name carries its namespace because className() returns it that way.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("operators") << "Operators" << "lumeno::WiOperators" << true;
        QTest::newRow("widget statistics") << "Widget statistics" << "lumeno::WidgetAnalyticsScreen" << true;
        QTest::newRow("my statistics") << "My statistics" << "lumeno::OpAnalyticsScreen" << false;
        QTest::newRow("ai charge") << "AI panel charge" << "lumeno::WidgetBotCharge" << true;
        QTest::newRow("install") << "Install" << "lumeno::InstallWidgetScreen" << false;
        QTest::newRow("menu message") << "Menu message" << "lumeno::MenuMakerScreen" << true;
        QTest::newRow("bot answers") << "Bot Answers" << "lumeno::DialogFlowScreen" << false;
        QTest::newRow("help center") << "Help Center" << "lumeno::HelpCenterSettingsScreen" << true;
        QTest::newRow("hooks") << "Hooks" << "lumeno::HooksListScreen" << true;
        QTest::newRow("ai configuration") << "AI configuration" << "lumeno::BotConfig" << true;
        QTest::newRow("departments") << "Departments" << "lumeno::DepartementsScreen" << true;
        QTest::newRow("pre-chat form") << "Before Start Messaging" << "lumeno::StartConvScreen" << true;
        QTest::newRow("offline mode") << "OfflineMode" << "lumeno::OfflineModeScreen" << true;
        QTest::newRow("working hours") << "Working Hour" << "lumeno::WorkingHoursScreen" << false;
        QTest::newRow("assign to operator") << "Assign to operator" << "lumeno::AsignScreen" << true;
        QTest::newRow("rating") << "Rating" << "lumeno::RatingScreen" << true;
        QTest::newRow("quick reply") << "Quick Reply" << "lumeno::QuickReplyScreen" << false;
        QTest::newRow("group message") << "send group message" << "lumeno::GroupMessScreen" << true;
        QTest::newRow("mail") << "Mail sending" << "lumeno::MailScreen" << false;
    }
    void rowsOpenTheirScreens()
    {
        QFETCH(QString, row);
        QFETCH(QString, screen);
        QFETCH(bool, reloads);
        Hub hub(kShopWidget, QStringLiteral("creator"));
        QVERIFY(hub.waitLoaded());
        hub.tap(row);
        QTRY_COMPARE(QString::fromLatin1(hub.window.stack()->top()->metaObject()->className()), screen);
        // Lets the opened screen send its own widget request, if it has one, so that it falls into
        // the count taken next and not into the hub's.
        QTest::qWait(200);
        const auto gets = m_fixture.requestsTo(QStringLiteral("wi/get.php")).size();
        hub.window.stack()->pop();
        QTRY_COMPARE(hub.window.stack()->top(), hub.page);
        // A fixed wait instead of a QTRY: where no reload is expected the count matches from the
        // start, and a retrying check would pass before an unwanted request could arrive.
        QTest::qWait(300);
        // With 2 requests before the pop, a reloading row must end at 3 and the others at 2.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size(), gets + (reloads ? 1u : 0u));
    }

    void installAndTheDocumentationOpen()
    {
        // Opened as a plain operator, so this also shows that these two rows are not refused to
        // him.
        Hub hub(kShopWidget, QStringLiteral("operator"));
        QVERIFY(hub.waitLoaded());
        hub.tap(QStringLiteral("Install"));
        QTRY_VERIFY(qobject_cast<InstallWidgetScreen *>(hub.window.stack()->top()));
        QCOMPARE(qobject_cast<InstallWidgetScreen *>(hub.window.stack()->top())->widget().au, kShopWidget);
        hub.window.stack()->pop();
        QTRY_COMPARE(hub.window.stack()->top(), hub.page);
        hub.tap(QStringLiteral("Connect To API"));
        // No wait is needed, since the launcher is called within the click.
        QCOMPARE(m_launcher->opened.size(), 1);
        QVERIFY(m_launcher->opened[0].toString().endsWith(QStringLiteral("/doc")));
    }

    void avatarsOfTheFirstThreeMembers_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("avatars");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        // Five memberships still give three avatars, the most the hub has room for.
        QTest::newRow("five") << 5 << 3;
    }
    void avatarsOfTheFirstThreeMembers()
    {
        QFETCH(int, members);
        QFETCH(int, avatars);
        nlohmann::ordered_json dis = nlohmann::ordered_json::array();
        // The first member is the creator and the rest are operators, while the op-au alternates.
        // Five members are therefore sara, john, sara, john, sara: three avatars for two people,
        // so memberships are counted, not distinct operators.
        for (int i = 0; i < members; ++i)
            dis.push_back({{"id", std::to_string(i + 1)}, {"au", kShopWidget.toStdString()},
                           {"grade", i ? "operator" : "creator"}, {"op-au", i % 2 ? "opjohn0002" : "opsara0001"}});
        m_fixture.standIn().patchState({{"dis", dis}});
        Hub hub(kShopWidget, QStringLiteral("creator"));
        QVERIFY(hub.waitLoaded());
        int shown = 0;
        // The three avatar widgets exist whatever the number of members, and unused ones are
        // hidden. That is why visibility is counted and not the children found.
        for (int i = 0; i < 3; ++i)
            shown += hub.page->findChild<QWidget *>(QStringLiteral("avatar%1").arg(i))->isVisibleTo(hub.page);
        QCOMPARE(shown, avatars);
    }

    // A member whose picture cannot be had shows the mark every person's
    // missing picture shows, in the console's lists too.
    void anAvatarWithoutItsPictureShowsTheOneMark_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void anAvatarWithoutItsPictureShowsTheOneMark()
    {
        QFETCH(bool, dark);
        Hub hub(kShopWidget, QStringLiteral("creator"), dark);
        QVERIFY(hub.waitLoaded());
        auto *avatar = hub.page->findChild<CirclePicture *>(QStringLiteral("avatar0"));
        QVERIFY(avatar);
        // Waits until the avatar has a picture to show; comparing earlier would look at an empty
        // circle.
        QTRY_VERIFY(avatar->isVisible() && !avatar->shownPath().isEmpty());
        // Returns a description of the difference, empty when the avatar matches the mark, so the
        // text can serve as the failure message.
        const QString differs = notTheMissingPersonMark(avatar, dark);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // A reload the server does not answer keeps the rows shown.
    void aFailedReloadKeepsTheRows()
    {
        Hub hub(kShopWidget, QStringLiteral("creator"));
        QVERIFY(hub.waitLoaded());
        // Taken after the first load, so that any state the failed reload publishes would raise
        // it.
        const auto before = hub.states.size();
        m_fixture.standIn().fault(QStringLiteral("wi/get.php"), QStringLiteral("drop"));
        hub.page->bloc()->add(WiSettingsLoadData{kShopWidget});
        // The network layer may send a dropped request once more by itself.
        QTRY_VERIFY(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size() >= 2u);
        // Time for the failure to reach the bloc, since the next check is that nothing came of it.
        QTest::qWait(300);
        QCOMPARE(hub.states.size(), before);
        QVERIFY(hub.loaded());
        QVERIFY(hub.page->findChild<QWidget *>("content")->isVisibleTo(hub.page));
    }

    void aWidgetThatCannotLoadSaysSo()
    {
        Hub hub(QStringLiteral("nosuchwid0"), QStringLiteral("creator"));
        // A first load has no earlier rows to fall back on, so it ends in WiSettingsClose, whereas
        // a failed reload leaves the loaded state as it was.
        QTRY_VERIFY(std::holds_alternative<WiSettingsClose>(hub.page->bloc()->state()));
        QVERIFY(hub.page->findChild<QLabel *>("loadFailed")->isVisibleTo(hub.page));
    }

    // The training sends the prompt, saves the ids under the widget's own au and stamps the time.
    void aTrainingSavesItsIds()
    {
        // Patched before the hub is built, because the hub reads the configuration when it loads.
        // As init() removed both stamps, an active bot is enough to make training due.
        m_fixture.patchConfig(kShopWidget, {{"btact", "true"}});
        Hub hub(kShopWidget, QStringLiteral("creator"));
        QVERIFY(hub.waitLoaded());
        QVERIFY(hub.loaded()->needsTraining);
        QVERIFY(hub.noticeShown());
        // Lower bound for the stamp checked further down, so it has to be taken before the tap.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QTest::mouseClick(hub.page->findChild<QWidget *>("trainingNotice"), Qt::LeftButton);
        // Read straight after the click: the bloc enters the training state within the event and
        // not when the service answers.
        QVERIFY(hub.loaded()->training);
        QTRY_VERIFY_WITH_TIMEOUT(!hub.loaded()->training, 5000);
        QVERIFY(!hub.loaded()->needsTraining);
        QVERIFY(!hub.noticeShown());

        const auto embedding = m_fixture.requestsTo(QStringLiteral("bot/embedding.php"));
        QCOMPARE(embedding.size(), 1u);
        QCOMPARE(str(embedding[0]["payload"]["wi"]), kShopWidget);
        QCOMPARE(str(embedding[0]["payload"]["prompt"]), QStringLiteral("تو دستیار فروشگاه کتاب هستی. کوتاه پاسخ بده."));
        const auto saves = m_fixture.requestsTo(QStringLiteral("wi/edit.php"));
        QCOMPARE(saves.size(), 1u);
        QCOMPARE(str(saves[0]["payload"]["au"]), kShopWidget);
        // The configuration is stored as JSON text, so it is parsed before its fields can be read.
        const auto stored = nlohmann::json::parse(m_fixture.storedConfigText(kShopWidget).toStdString());
        QVERIFY(str(stored["bpid"]).startsWith(QStringLiteral("emb_")));
        QVERIFY(str(stored["bpuid"]).startsWith(QStringLiteral("pub_")));
        const qint64 stamp = OperatorRepository::instance().serverTime(lastEmbeddingKey(kShopWidget))->toLongLong();
        QVERIFY(stamp >= before && stamp <= QDateTime::currentMSecsSinceEpoch());

        // A later change of the bot's knowledge brings the notice back at the next load.
        setStamps(kShopWidget, stamp + 1, stamp);
        hub.page->bloc()->add(WiSettingsLoadData{kShopWidget});
        QTRY_VERIFY(hub.noticeShown());
    }

    // A refused training says so and the notice can be tapped again; no stamp is written.
    void aRefusedTrainingIsReported()
    {
        m_fixture.patchConfig(kShopWidget, {{"btact", "true"}});
        // The embedding request is the first step, so refusing it must leave the two later ones,
        // saving and stamping, undone.
        m_fixture.standIn().fault(QStringLiteral("bot/embedding.php"), QStringLiteral("refuse"));
        Hub hub(kShopWidget, QStringLiteral("creator"));
        QVERIFY(hub.waitLoaded());
        QTest::mouseClick(hub.page->findChild<QWidget *>("trainingNotice"), Qt::LeftButton);
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        // The expected text is built with the application's own refusalText, so the test pins
        // which refusal is reported and not its wording.
        QCOMPARE(alert->text(), refusalText(Refusal{QStringLiteral("آموزش ربات"), true, InputKept::Here, {}}));
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // needsTraining keeps the notice up, and training being false again is what lets a second
        // tap start.
        QVERIFY(hub.loaded()->needsTraining && !hub.loaded()->training);
        QVERIFY(!OperatorRepository::instance().serverTime(lastEmbeddingKey(kShopWidget)));
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).size(), 0u);
    }

    // Trained but not saved: the ids are kept, also across a reload, and the next tap saves them.
    void aTrainingWhoseSaveFailedKeepsItsIds()
    {
        m_fixture.patchConfig(kShopWidget, {{"btact", "true"}});
        // The embedding succeeds and the saving of its ids is refused, which leaves ids that exist
        // only in the bloc's widget.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
        Hub hub(kShopWidget, QStringLiteral("creator"));
        QVERIFY(hub.waitLoaded());
        QTest::mouseClick(hub.page->findChild<QWidget *>("trainingNotice"), Qt::LeftButton);
        AlertDialog *alert = waitForAlert(5000);
        QVERIFY(alert);
        QCOMPARE(alert->text(),
                 refusalText(Refusal{QStringLiteral("نتیجه آموزش ربات در ویجت"), true, InputKept::Here, {}}));
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // The state stays WiSettingsLoaded and carries the failure with it, so the rows remain
        // while the alert is shown.
        QCOMPARE(hub.loaded()->failure, WiSettingsFailure::TrainingSaveRefused);
        QVERIFY(hub.noticeShown());
        // Copied, because the reload below replaces the widget it is read from.
        const QString id = hub.page->bloc()->widget()->config.bpid;
        QVERIFY(id.startsWith(QStringLiteral("emb_")));

        hub.page->bloc()->add(WiSettingsLoadData{kShopWidget});
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/get.php")).size(), 2u);
        // The service never stored this id, so after the reload it can come only from what the
        // bloc kept.
        QTRY_COMPARE(hub.page->bloc()->widget()->config.bpid, id);

        // An empty fault lifts the refusal, and the next save goes through.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        QTest::mouseClick(hub.page->findChild<QWidget *>("trainingNotice"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!hub.loaded()->needsTraining, 5000);
        // Still 1 after the second tap: with ids in hand the hub skips the training and repeats
        // only the save.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("bot/embedding.php")).size(), 1u);
        const auto stored = nlohmann::json::parse(m_fixture.storedConfigText(kShopWidget).toStdString());
        QCOMPARE(str(stored["bpid"]), id);
        // The stamp appears now that the ids are stored; it marks a saved training, not just an
        // answered one.
        QVERIFY(OperatorRepository::instance().serverTime(lastEmbeddingKey(kShopWidget)));
    }
};

QTEST_MAIN(TestWidgetSettings)
#include "tst_widget_settings.moc"
