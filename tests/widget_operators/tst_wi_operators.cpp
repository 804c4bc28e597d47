#include "widget_info/settings_fixture.h"

#include "dialogs/alert_helpers.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/op_analytics/op_analytics_screen.h"
#include "outbox_ends.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/widget_add_operator/add_operator_screen.h"
#include "ui/widget_operators/operator_rows.h"
#include "ui/widget_operators/wi_operators.h"
#include "ui/widget_operators/wi_operators_bloc.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The op-au of the sample member listed in row 1, below the owner.
const QString kJohn = QStringLiteral("opjohn0002");

// The operators screen on top of a stack.
struct Screen {
    StackWindow window;
    // Handed to the window's stack in the constructor; nothing here deletes it.
    WiOperators *page = nullptr;
    explicit Screen(const QString &au = kShopWidget)
    {
        page = new WiOperators(au, false);
        window.stack()->show(page);
    }
    // Null while the bloc is in another state. The pointer leads into the bloc's own state, so it
    // is not to be kept across a change of state.
    const WiOperatorsShowList *shown() const { return std::get_if<WiOperatorsShowList>(&page->bloc()->state()); }
    // Returns at once if a list is already shown. After a reload has been asked for, wait for its
    // request first, or the old list satisfies this.
    bool waitList() const { return QTest::qWaitFor([&] { return shown() != nullptr; }, 5000); }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < page->model()->rowCount(); ++i)
            out << page->model()->index(i).data().toString();
        return out;
    }
    // Presses a row's button where the row paints it.
    void press(int row, bool removal) const
    {
        // The buttons are painted by the delegate and are no widgets of their own, so the click
        // goes to the viewport, at the centre of the rectangle the delegate computes for that row.
        QListView *list = page->list();
        const QRect r = list->visualRect(page->model()->index(row));
        // The delegate places the buttons by reading direction, so the list's own direction has to
        // be passed on.
        const bool rtl = list->layoutDirection() == Qt::RightToLeft;
        const QRect button = removal ? WiOperatorsDelegate::deleteRect(r, rtl)
                                     : WiOperatorsDelegate::statisticsRect(r, rtl);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    }
};

nlohmann::ordered_json member(const QString &id, const QString &grade, const QString &op)
{
    return {{"id", id.toStdString()}, {"au", kShopWidget.toStdString()}, {"grade", grade.toStdString()},
            {"op-au", op.toStdString()}};
}

}  // namespace

class TestWiOperators : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        tellLateUploadFailures();
    }
    void init()
    {
        m_fixture.reset();
        // The cache is a single instance for the whole run, so pictures kept from one test would
        // still be there in the next.
        PictureCache::instance().clear();
    }
    void cleanup()
    {
        // An early return from a failed check can leave alerts open, and later tests take whatever
        // AlertDialog::current() gives them.
        while (AlertDialog *alert = AlertDialog::current())
            alert->done(0);
    }

    // The load asks for the memberships, then the widget, and lists the owner first as the server does.
    void theListIsTheServers()
    {
        Screen screen;
        QVERIFY(screen.waitList());
        const auto sent = m_fixture.received();
        // Exactly two requests: one for the memberships and one for the widget, checked in that
        // order below.
        QCOMPARE(sent.size(), 2u);
        QCOMPARE(m_fixture.pathOf(sent[0]), QStringLiteral("wi/get-di.php"));
        QCOMPARE(m_fixture.pathOf(sent[1]), QStringLiteral("wi/get.php"));
        QCOMPARE(str(sent[0]["query"]["au"]), kShopWidget);
        QCOMPARE(str(sent[0]["query"]["browser"]), screen.page->bloc()->browserId());
        QCOMPARE(screen.names(), (QStringList{QStringLiteral("سارا رضایی"), QStringLiteral("John Smith")}));
        QCOMPARE(screen.page->model()->index(0).data(WiOperatorsModel::PostRole).toString(),
                 QStringLiteral("مدیر پشتیبانی"));
        // The owner's row alone cannot be removed.
        QVERIFY(!screen.page->model()->index(0).data(WiOperatorsModel::RemovableRole).toBool());
        QVERIFY(screen.page->model()->index(1).data(WiOperatorsModel::RemovableRole).toBool());
        QCOMPARE(screen.page->findChild<QLabel *>("navTrailing")->text(), QStringLiteral("فروشگاه کتاب"));
        QCOMPARE(screen.page->pages()->currentIndex(), int(WiOperators::List));
        QVERIFY(screen.page->addButton()->isVisibleTo(screen.page));
    }

    // An unnamed operator is listed by mail; a picture that cannot be had shows nobody's.
    void namesAndPictures()
    {
        // The stored operators are copied through text, so the copy can be edited freely and put
        // back whole with patchState.
        nlohmann::ordered_json ops = nlohmann::ordered_json::parse(m_fixture.standIn().state()["operators"].dump());
        for (auto &op : ops)
            if (op["au"] == kJohn.toStdString()) {
                op["name"] = "";
                op["picture"] = "no-such-picture";
            }
        // Has to come before Screen is made, because its constructor shows the page and so starts
        // the load.
        m_fixture.standIn().patchState({{"operators", ops}});
        Screen screen;
        QVERIFY(screen.waitList());
        QCOMPARE(screen.names()[1], QStringLiteral("john@example.test"));
        // Pictures arrive after the list, hence the waiting comparison. Row 0 keeps its sample
        // picture and is expected to end on the placeholder as well.
        for (int row : {0, 1})
            QTRY_COMPARE(screen.page->model()->index(row).data(WiOperatorsModel::PicturePathRole).toString(),
                         QStringLiteral("pictures/op/none.png"));
    }

    void onlyTheOwner()
    {
        // The memberships are replaced whole, which leaves the owner as the only row.
        m_fixture.standIn().patchState({{"dis", nlohmann::ordered_json::array({member("1", "creator", kSara)})}});
        Screen screen;
        QVERIFY(screen.waitList());
        QCOMPARE(screen.page->model()->rowCount(), 1);
        QVERIFY(!screen.page->model()->index(0).data(WiOperatorsModel::RemovableRole).toBool());
        QVERIFY(screen.page->addButton()->isVisibleTo(screen.page));
        // Where the owner's delete button would be, a press does nothing.
        screen.press(0, true);
        QTest::qWait(200);
        QVERIFY(!AlertDialog::current());
    }

    // A membership without its operator record is listed by its op-au and can still be removed.
    void aMemberWithoutHisRecord()
    {
        auto dis = nlohmann::ordered_json::array({member("1", "creator", kSara), member("2", "operator", "opgone0009")});
        m_fixture.standIn().patchState({{"dis", dis}});
        Screen screen;
        QVERIFY(screen.waitList());
        QCOMPARE(screen.names()[1], QStringLiteral("opgone0009"));
        // The removal needs this id, so it must be filled even without a record.
        QCOMPARE(screen.page->model()->operatorAt(1).au, QStringLiteral("opgone0009"));
    }

    // "Yes, Delete!" removes the access with the exact request, and the list is read again.
    void removingAnOperator()
    {
        Screen screen;
        QVERIFY(screen.waitList());
        // Forgets the requests of the first load, so the counts below cover the removal and what
        // follows it.
        m_fixture.reset();
        screen.press(1, true);
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("هشدار!"));
        QCOMPARE(alert->text(), QStringLiteral("میخواهید دسترسی این اپراتور را قطع کنید؟"));
        QCOMPARE(alert->action(0)->text(), QStringLiteral("خیر"));
        QVERIFY(pressAction(alert, QStringLiteral("بله، قطع شود")));
        // The removed name leaves only after the answer and the new read of the list, so the
        // comparison waits.
        QTRY_COMPARE(screen.names(), QStringList{QStringLiteral("سارا رضایی")});
        const auto removal = m_fixture.requestsTo(QStringLiteral("op/delete-di.php"));
        QCOMPARE(removal.size(), 1u);
        QCOMPARE(QString::fromStdString(removal[0]["payload"].dump()),
                 QStringLiteral(R"({"browser":"%1","widget":"%2","op":"%3"})")
                     .arg(screen.page->bloc()->browserId(), kShopWidget, kJohn));
        // One read since the reset: the shorter list comes from the server and is not just a row
        // dropped locally.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/get-di.php")).size(), 1u);
        QTest::qWait(200);
        QVERIFY(!AlertDialog::current());
    }

    void answeringNoSendsNothing()
    {
        Screen screen;
        QVERIFY(screen.waitList());
        m_fixture.reset();
        screen.press(1, true);
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QVERIFY(pressAction(alert, QStringLiteral("خیر")));
        QTest::qWait(300);
        // Not even the list is read again after a "no".
        QCOMPARE(m_fixture.received().size(), 0u);
        QCOMPARE(screen.names().size(), 2);
    }

    // A refused removal and one without an answer each say so; the operator stays listed.
    void aRemovalThatFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        // How many times the list is expected to be read again after the failure.
        QTest::addColumn<int>("loads");
        // The list shown is the server's: the operator is still in it.
        const QString what = QStringLiteral("قطع دسترسی اپراتور");
        // A refusal is an answer, so the list is read again, 1 load. Without an answer the shown
        // list is left alone, 0 loads. The expected text comes from refusalText with the matching
        // flag, so the two rows follow its wording.
        QTest::newRow("refused") << "refuse" << refusalText(Refusal{what, true, InputKept::Stored, {}}) << 1;
        QTest::newRow("no answer") << "drop" << refusalText(Refusal{what, false, InputKept::Stored, {}}) << 0;
    }
    void aRemovalThatFails()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        QFETCH(int, loads);
        Screen screen;
        QVERIFY(screen.waitList());
        m_fixture.reset();
        // Set after the reset, which would otherwise drop it, and after the first load, which it
        // must not disturb.
        m_fixture.standIn().fault(QStringLiteral("op/delete-di.php"), fault);
        screen.press(1, true);
        QVERIFY(pressAction(waitForAlert(), QStringLiteral("بله، قطع شود")));
        AlertDialog *alert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((alert = AlertDialog::current()) != nullptr, 5000);
        QCOMPARE(alert->title(), QStringLiteral("خطا"));
        QCOMPARE(alert->text(), text);
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        // Both members are still listed, whether the list was read again or left as it was.
        QCOMPARE(screen.names().size(), 2);
        QCOMPARE(screen.page->pages()->currentIndex(), int(WiOperators::List));
        QCOMPARE(int(m_fixture.requestsTo(QStringLiteral("wi/get-di.php")).size()), loads);
    }

    // Back while the removal is out: it is the session's, so the window waits
    // for it and the service takes it; a refusal is told once the page is gone.
    void aRemovalOutlivesThePage_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("refuse");
    }
    void aRemovalOutlivesThePage()
    {
        QFETCH(QString, answer);
        const QString path = QStringLiteral("op/delete-di.php");
        Screen screen;
        QVERIFY(screen.waitList());
        m_fixture.reset();
        m_fixture.standIn().fault(path, QStringLiteral("hold"));
        screen.press(1, true);
        QVERIFY(pressAction(waitForAlert(), QStringLiteral("بله، قطع شود")));
        QTRY_COMPARE(m_fixture.requestsTo(path).size(), 1u);
        QVERIFY(backWhileOut(screen.page));
        // Replaces the hold with this row's answer, only after the page was left, so the answer
        // comes when the page can no longer take it.
        m_fixture.standIn().fault(path, answer);
        // The first argument is true only for the row whose removal is refused.
        QCOMPARE(endedAs(!answer.isEmpty(), {QString::fromUtf8("حذف ")}), QString());
    }

    // A widget that cannot be read, refused or unanswered, says so and can be asked again.
    void aListThatCannotLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        // The refusal is put on the widget's read and not on the memberships', because refused
        // memberships count as an empty list and not as a failure.
        QTest::newRow("widget refused") << "wi/get.php" << "refuse" << "اطلاعات ویجت دریافت نشد.";
        QTest::newRow("no answer") << "wi/get-di.php" << "drop"
                                   << "ارتباط با سرور برقرار نشد. لطفا اتصال خود را بررسی کنید و دوباره تلاش کنید.";
    }
    void aListThatCannotLoad()
    {
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        m_fixture.standIn().fault(path, fault);
        Screen screen;
        // WiOperatorsClose is the state of a load that failed; the page then turns to its Failure
        // page and offers the retry.
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<WiOperatorsClose>(screen.page->bloc()->state()), 5000);
        QCOMPARE(screen.page->pages()->currentIndex(), int(WiOperators::Failure));
        QCOMPARE(screen.page->findChild<QLabel *>("readFailureText")->text(), text);
        m_fixture.standIn().fault(path, QString());
        QTest::mouseClick(screen.page->retryButton(), Qt::LeftButton);
        QVERIFY(screen.waitList());
        QCOMPARE(screen.names().size(), 2);
    }

    // A refused membership list is an empty one: the add row is still there.
    void refusedMembershipsListNobody()
    {
        m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QStringLiteral("refuse"));
        Screen screen;
        QVERIFY(screen.waitList());
        // Not even the owner is listed, as the rows come from the memberships.
        QCOMPARE(screen.page->model()->rowCount(), 0);
        QVERIFY(screen.page->addButton()->isVisibleTo(screen.page));
    }

    void theStatisticsOfAnOperator()
    {
        Screen screen;
        QVERIFY(screen.waitList());
        screen.press(1, false);
        QTRY_VERIFY(qobject_cast<OpAnalyticsScreen *>(screen.window.stack()->top()));
        screen.window.stack()->pop();
        QTRY_COMPARE(screen.window.stack()->top(), screen.page);
        // Opening the statistics reloads nothing.
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("wi/get-di.php")).size(), 1u);
        QCOMPARE(screen.page->model()->operatorAt(1).au, kJohn);
    }

    // Back from adding an operator, the list is read again even when nobody was added.
    void backFromAddingReloads()
    {
        Screen screen;
        QVERIFY(screen.waitList());
        QTest::mouseClick(screen.page->addButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<AddOperatorScreen *>(screen.window.stack()->top()));
        screen.window.stack()->pop();
        // The first load and the one after coming back make 2. This is waited for before waitList,
        // which the list already shown could satisfy.
        QTRY_COMPARE(m_fixture.requestsTo(QStringLiteral("wi/get-di.php")).size(), 2u);
        QVERIFY(screen.waitList());
        QCOMPARE(screen.names().size(), 2);
    }
};

QTEST_MAIN(TestWiOperators)
#include "tst_wi_operators.moc"
