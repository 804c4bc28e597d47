#include "widget_info/settings_fixture.h"

#include "data/operator.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"
#include "panel.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/widget_delete/wi_delete_bloc.h"
#include "ui/widget_delete/wi_delete_screen.h"
#include "ui/widget_settings/widget_settings.h"
#include "ui/widget_settings/wi_settings_bloc.h"

#include <QLabel>
#include <QPushButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Compared whole with the screen's message, so a change of wording there has to be made here too.
const QString kDeleting =
    QStringLiteral("در حال حذف ویجت، لطفاً تا زمانی که فرآیند کامل نشده است، صفحه را ترک نکنید");

}  // namespace

class TestWiDelete : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;
    // Read once in initTestCase and handed to each WiDeleteScreen; resetting the fixture leaves it
    // as it was.
    MWidget m_widget;
    // Raised by the restart handler set in initTestCase and zeroed by init, so it counts the
    // restarts of one test.
    int m_restarts = 0;

    // Counts requests received since the last reset, refused and held ones included. The cast lets
    // QCOMPARE take plain int literals.
    int attempts() const { return int(m_fixture.requestsTo(QStringLiteral("wi/delete.php")).size()); }
    // Asks the fixture for the record, so a deletion is judged by its effect and not only by the
    // request.
    bool widgetStored() const { return !m_fixture.storedWidget(kShopWidget).is_null(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        auto pending = startTask(
            WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), kShopWidget));
        QVERIFY(QTest::qWaitFor([&] { return pending->done; }, 5000));
        // Two levels are checked: the task delivered a value, and that value holds a widget. The
        // double dereference below needs both.
        QVERIFY(pending->value && *pending->value);
        m_widget = **pending->value;
        // Three attempts, 100 ms apart. The tests build on both numbers: the third attempt is the
        // one confirmed after two refusals, giving up means exactly 3 requests, and the pauses of
        // 300 and 400 ms leave time for a stray attempt to show.
        WiDeleteBloc::defaultRetry() = WiDeleteRetry{3, std::chrono::milliseconds(100)};
        WiDeleteBloc::defaultRestart() = [this] { ++m_restarts; };
    }
    void init()
    {
        // Drops the faults, changes and recorded requests of the test before, so attempts() starts
        // from 0.
        m_fixture.reset();
        m_restarts = 0;
    }
    void cleanup()
    {
        // A failed check returns from its test early and can leave an alert up. Each one is ended
        // here, or the next test would find it through AlertDialog::current().
        while (AlertDialog *alert = AlertDialog::current())
            alert->done(0);
    }

    // Shown, the screen deletes the widget with the exact request and restarts the application once.
    void deletedAtTheFirstAttempt()
    {
        StackWindow window;
        auto *screen = new WiDeleteScreen(m_widget, false);
        window.stack()->show(screen);
        // Checked without a wait in between: show alone has already set the deletion going.
        QVERIFY(std::holds_alternative<WiDeleteRequested>(screen->bloc()->state()));
        QCOMPARE(screen->message()->text(), kDeleting);
        QCOMPARE(screen->findChild<QLabel *>("navTrailing")->text(), QStringLiteral("فروشگاه کتاب"));
        QTRY_COMPARE_WITH_TIMEOUT(m_restarts, 1, 5000);
        QVERIFY(std::holds_alternative<WiDeleteDeleted>(screen->bloc()->state()));
        QVERIFY(!screen->bloc()->pending());
        // The indicator stays up after a confirmed deletion, since the restart is to replace the
        // screen. After giving up it is hidden.
        QVERIFY(screen->indicator()->isVisibleTo(screen));
        const auto sent = m_fixture.requestsTo(QStringLiteral("wi/delete.php"));
        QCOMPARE(sent.size(), 1u);
        // Comparing the dumped text fixes the order of the keys and rules out further ones,
        // besides checking the values.
        QCOMPARE(QString::fromStdString(sent[0]["payload"].dump()),
                 QStringLiteral(R"({"browser":"%1","wi":"%2"})")
                     .arg(OperatorRepository::instance().broswerId(), kShopWidget));
        QVERIFY(!widgetStored());
        // Nothing more: a later render starts no second deletion.
        screen->bloc()->add(WiDeleteRequestToDeleteEvent{});
        QTest::qWait(300);
        QCOMPARE(attempts(), 1);
        QCOMPARE(m_restarts, 1);
    }

    // Refusals are tried again after a wait, and a later confirmation still restarts.
    void refusalsAreTriedAgain()
    {
        // The server refuses the first two and confirms the third: counted by
        // the server, not timed against the retry's wait.
        m_fixture.standIn().fault(QStringLiteral("wi/delete.php"), QStringLiteral("refuse-2"));
        StackWindow window;
        auto *screen = new WiDeleteScreen(m_widget, false);
        window.stack()->show(screen);
        // Until the confirmation the screen keeps saying it deletes.
        QStringList shown;
        // The condition is polled while events run, and each poll before the restart also notes
        // the message then shown.
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (m_restarts == 0)
                    shown << screen->message()->text();
                return m_restarts > 0;
            },
            5000));
        QCOMPARE(attempts(), 3);
        QVERIFY(!widgetStored());
        // With nothing collected the loop below would pass without comparing anything.
        QVERIFY(!shown.isEmpty());
        for (const QString &text : shown)
            QCOMPARE(text, kDeleting);
        // Only the confirmation restarted.
        QTest::qWait(300);
        QCOMPARE(m_restarts, 1);
    }

    // Refused at every attempt: the attempts stop, the screen says so, nothing restarts; "Try again" starts anew.
    void refusedEveryTimeGivesUp()
    {
        m_fixture.standIn().fault(QStringLiteral("wi/delete.php"), QStringLiteral("refuse"));
        StackWindow window;
        auto *screen = new WiDeleteScreen(m_widget, false);
        window.stack()->show(screen);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<WiDeleteGaveUp>(screen->bloc()->state()), 5000);
        QCOMPARE(std::get<WiDeleteGaveUp>(screen->bloc()->state()).failure, WiDeleteFailure::Refused);
        // Four times the wait between attempts, so a fourth one would have been counted by now.
        QTest::qWait(400);
        QCOMPARE(attempts(), 3);
        QCOMPARE(m_restarts, 0);
        QVERIFY(!screen->indicator()->isVisibleTo(screen));
        QCOMPARE(screen->message()->text(),
                 QStringLiteral("ویجت حذف نشد: سرور پس از چند تلاش درخواست حذف را نپذیرفت. لطفا بعدا دوباره تلاش کنید."));
        QVERIFY(screen->retryButton()->isVisibleTo(screen));
        QVERIFY(widgetStored());

        m_fixture.standIn().fault(QStringLiteral("wi/delete.php"), QString());
        QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_restarts, 1, 5000);
        // The three refused attempts plus the one confirmed after the click; the fixture is not
        // reset in between.
        QCOMPARE(attempts(), 4);
    }

    // No answer ends the attempts: it is not known whether the widget went, and nothing restarts.
    void noAnswerEndsTheAttempts()
    {
        m_fixture.standIn().fault(QStringLiteral("wi/delete.php"), QStringLiteral("error"));
        StackWindow window;
        auto *screen = new WiDeleteScreen(m_widget, false);
        window.stack()->show(screen);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<WiDeleteGaveUp>(screen->bloc()->state()), 5000);
        // A refusal is retried, but this fault is taken as a lost connection, which ends the
        // attempts after the first.
        QCOMPARE(std::get<WiDeleteGaveUp>(screen->bloc()->state()).failure, WiDeleteFailure::Connection);
        QVERIFY(screen->message()->text().startsWith(QStringLiteral("ارتباط با سرور قطع شد")));
        QTest::qWait(400);
        QCOMPARE(m_restarts, 0);
        QCOMPARE(attempts(), 1);
    }

    // Leaving the screen does not stop the attempts; the confirmation still restarts the application.
    void theAttemptsOutliveTheScreen()
    {
        // The first attempt is held unanswered while the operator leaves, and
        // refused once he has: the next attempt comes from a screen that is gone.
        m_fixture.standIn().fault(QStringLiteral("wi/delete.php"), QStringLiteral("hold"));
        StackWindow window;
        auto *screen = new WiDeleteScreen(m_widget, false);
        window.stack()->show(screen);
        // Turns null when the screen is destroyed, which a plain pointer could not tell.
        QPointer<WiDeleteScreen> watched(screen);
        // The request has to be out before the screen is left, or there would be no attempt to
        // outlive it.
        QTRY_COMPARE_WITH_TIMEOUT(attempts(), 1, 5000);
        window.stack()->pop();
        QTRY_VERIFY(!watched);
        // Changed only once the screen is gone, so the refusal and the second attempt both happen
        // without it. That makes 2 attempts in all.
        m_fixture.standIn().fault(QStringLiteral("wi/delete.php"), QStringLiteral("refuse-once"));
        QTRY_COMPARE_WITH_TIMEOUT(m_restarts, 1, 5000);
        QCOMPARE(attempts(), 2);
        QVERIFY(!widgetStored());
    }

    // The restart a confirmed deletion starts is the application's own: the root view is built anew.
    void theRealRestartRebuildsTheRootView()
    {
        const auto counting = WiDeleteBloc::defaultRestart();
        // Puts the real restart in place of the counter for this test; the counter is put back at
        // the end.
        WiDeleteBloc::defaultRestart() = [] { restartApp(); };
        const auto screens = Panel::screenFactory();
        // A plain widget stands in for the panel's screen, as only the rebuilding matters here.
        Panel::screenFactory() = [](const PanelArgs &, bool) -> QWidget * { return new QWidget; };
        {
            RestartWrapper wrapper;
            wrapper.resize(1280, 800);
            wrapper.build({});
            wrapper.show();
            int rebuilt = 0;
            // Connected after the first build, so only the restart's rebuild is counted.
            connect(&wrapper, &RestartWrapper::rebuilt, &wrapper, [&] { ++rebuilt; });
            Panel *first = wrapper.panel();
            auto *screen = new WiDeleteScreen(m_widget, false);
            QPointer<WiDeleteScreen> watched(screen);
            first->pages()->show(screen);
            QTRY_COMPARE_WITH_TIMEOUT(rebuilt, 1, 5000);
            // The old panel may already be gone, so its pointer is compared and not followed.
            QVERIFY(wrapper.panel() != first);
            QTRY_VERIFY(!watched);
            QVERIFY(!widgetStored());
        }
        Panel::screenFactory() = screens;
        WiDeleteBloc::defaultRestart() = counting;
    }

    // The hub asks twice; only "Yes, Delete!" both times opens the deletion.
    void theHubAsksTwice_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("deletes");
        // One answer is given per question, so a "no" at first has a single entry and the loop
        // below expects no second alert.
        QTest::newRow("no at first") << QStringList{"خیر"} << false;
        QTest::newRow("no at second") << QStringList{"بله، حذف شود", "خیر"} << false;
        QTest::newRow("yes twice") << QStringList{"بله، حذف شود", "بله، حذف شود"} << true;
    }
    void theHubAsksTwice()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, deletes);
        StackWindow window;
        Operator me;
        me.au = kSara;
        auto *hub = new WidgetSettings(kShopWidget, false, QStringLiteral("creator"), me);
        window.stack()->show(hub);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()), 5000);
        QWidget *row = hub->row(QStringLiteral("Delete Widget"));
        QVERIFY(row && row->isEnabled());
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        const QStringList titles{QStringLiteral("هشدار!"), QStringLiteral("خطار!")};
        for (int i = 0; i < answers.size(); ++i) {
            AlertDialog *alert = nullptr;
            // The title is part of the condition because the first alert may still be current when
            // the second is awaited.
            QTRY_VERIFY((alert = AlertDialog::current()) != nullptr && alert->title() == titles[i]);
            QVERIFY(pressAction(alert, answers[i]));
        }
        if (deletes) {
            QTRY_VERIFY(qobject_cast<WiDeleteScreen *>(window.stack()->top()));
            // Waiting for the restart lets the deletion finish within its own test, as the
            // attempts outlive the window.
            QTRY_COMPARE_WITH_TIMEOUT(m_restarts, 1, 5000);
        } else {
            QTest::qWait(300);
            QVERIFY(!AlertDialog::current());
            QCOMPARE(window.stack()->top(), hub);
            QCOMPARE(attempts(), 0);
        }
    }
};

QTEST_MAIN(TestWiDelete)
#include "tst_wi_delete.moc"
