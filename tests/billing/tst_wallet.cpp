// The wallet against the stand-in: the plan credit, the invoices, the free
// plan road and its bound, new invoices and their refusal, the details and
// the payment page.

#include "billing_fixture.h"
#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/account_wallet/invoice_detail_screen.h"
#include "ui/account_wallet/make_invoice_screen.h"
#include "ui/account_wallet/plan_tariff.h"
#include "ui/account_wallet/wallet_bloc.h"
#include "ui/account_wallet/wallet_screen.h"
#include "ui/utils/widgets/dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QUrlQuery>

using namespace lumeno;
using namespace lumeno::test;

namespace {

Operator op(const QString &au)
{
    Operator o;
    o.au = au;
    return o;
}

// Searches the children at every depth, so it serves the wallet screen and the invoice details
// alike. Tests that pick a row by index depend on the order in which the rows were added to their
// parent.
QStringList rowValues(QWidget *screen)
{
    QStringList out;
    for (auto *row : screen->findChildren<RemaningWidget *>())
        out << row->title() + QLatin1Char('=') + row->value();
    return out;
}

// Gives "code badge" for each invoice, in the order findChildren() returns the buttons, which the
// tests take as the order on the screen.
QStringList invoiceRows(QWidget *screen)
{
    QStringList out;
    for (auto *row : screen->findChildren<InvoiceDetailButton *>())
        out << row->invoice().code + QLatin1Char(' ') + row->badgeText();
    return out;
}

}  // namespace

class TestWallet : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the window and any screen left in it go before
    // the fixture they talk to.
    BillingFixture m_fixture;
    QWidget m_window;

    // The screen is a direct child of the window, which is how cleanup() finds it. No layout holds
    // it, so it gets its size by hand.
    WalletScreen *open(const QString &au)
    {
        auto *screen = new WalletScreen(false, op(au), &m_window);
        screen->resize(m_window.size());
        screen->show();
        return screen;
    }
    int count(const QString &path) const { return int(m_fixture.paths().count(path)); }

private Q_SLOTS:
    void initTestCase()
    {
        AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
        QVERIFY(m_fixture.start());
        m_window.resize(1280, 800);
        m_window.show();
    }
    void init() { m_fixture.reset(); }
    void cleanup()
    {
        // Direct children only, so a widget nested in another screen could never be deleted twice.
        // The delete is immediate, not deferred, so that no screen is left when init() resets the
        // fixture for the next row.
        qDeleteAll(m_window.findChildren<WalletScreen *>(Qt::FindDirectChildrenOnly));
        closeDialogs();
    }

    void creditAndInvoices()
    {
        auto *screen = open(kSara);
        // The event loop has not run since open(), so no answer can have arrived yet and the
        // loading page is certain to be showing.
        QCOMPARE(screen->shownPage(), QStringLiteral("loading"));
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        // The comparison fixes the order as well: invoices, then credit, then operator.
        QCOMPARE(m_fixture.paths(), (QStringList{"invoice/get-invoices.php", "invoice/get-remaining.php",
                                                 "op/get-op.php"}));
        QCOMPARE(rowValues(screen), (QStringList{"تعداد مکالمات=320.0 عدد", "مدت زمان آرشیو مکالمات=6 ماه",
                                                 "حداکثر میزان آپلود در هر فایل=تا 50 MB", "تعداد اپراتور مجاز=نامحدود"}));
        // The server's last invoice first.
        QCOMPARE(invoiceRows(screen), (QStringList{"9017364528 در انتظار", "4820193746 پرداخت شده"}));
    }

    void listRules_data()
    {
        QTest::addColumn<QString>("invoices");
        QTest::addColumn<QStringList>("shown");
        const QString sara = kSara;
        // The list goes into the table as JSON text, so that the column can be a plain QString;
        // listRules() parses it again.
        auto list = [](std::initializer_list<nlohmann::ordered_json> items) {
            return QString::fromStdString(nlohmann::ordered_json(items).dump());
        };
        QTest::newRow("price 0 left out")
            << list({storedInvoice("1000000001", sara, "0", "purchased"), storedInvoice("1000000002", sara, "16000", "wait")})
            << QStringList{"1000000002 در انتظار"};
        QTest::newRow("all free: the note") << list({storedInvoice("1000000001", sara, "0", "purchased")})
                                            << QStringList{};
        // Stored as 1, 2, 3 and shown as 3, 2, 1, so this row checks the reversed order along with
        // the badges.
        QTest::newRow("any other status reads paid")
            << list({storedInvoice("1000000001", sara, "16000", "expired"), storedInvoice("1000000002", sara, "16000", "wait"),
                     storedInvoice("1000000003", sara, "16000", "purchased")})
            << QStringList{"1000000003 پرداخت شده", "1000000002 در انتظار", "1000000001 پرداخت شده"};
    }
    void listRules()
    {
        QFETCH(QString, invoices);
        QFETCH(QStringList, shown);
        // The state has to be in place before open(), because the screen begins to load as soon as
        // it is made.
        m_fixture.standIn.patchState({{"invoices", nlohmann::ordered_json::parse(invoices.toStdString())}});
        auto *screen = open(kSara);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        QCOMPARE(invoiceRows(screen), shown);
        // The note and the invoice rows exclude each other: it appears exactly when no row is
        // left, also when every invoice was free.
        QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("noInvoices")) != nullptr, shown.isEmpty());
        QCOMPARE(rowValues(screen).size(), 4);
    }

    // John has no plan yet: the free plan is asked for once and the load starts over.
    void freePlan()
    {
        auto *screen = open(kJohn);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        QCOMPARE(count(QStringLiteral("invoice/free.php")), 1);
        // Once to find that there is no plan, and once more after the free plan has been made.
        QCOMPARE(count(QStringLiteral("invoice/get-remaining.php")), 2);
        QCOMPARE(rowValues(screen).value(0), QStringLiteral("تعداد مکالمات=50.0 عدد"));
    }

    // A service that never makes the free plan: a few tries, then it says so.
    void freePlanGivesUp()
    {
        m_fixture.standIn.fault(QStringLiteral("invoice/free.php"), QStringLiteral("refuse"));
        auto *screen = open(kJohn);
        // Set after open() but still in time, since no answer is handled before the event loop
        // runs. The short pause keeps the test quick.
        screen->bloc()->setFreePlanRetry(3, std::chrono::milliseconds(20));
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("failed"));
        QCOMPARE(count(QStringLiteral("invoice/free.php")), 3);
        // One read at the start and one after each of the three refused tries: 1 + 3 = 4.
        QCOMPARE(count(QStringLiteral("invoice/get-remaining.php")), 4);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("readFailureText"))->text(),
                 QStringLiteral("حساب شما هنوز اعتباری ندارد. کمی بعد دوباره تلاش کنید."));
        // Five times the retry pause, long enough for a fourth try to show up if the bound did not
        // hold.
        QTest::qWait(100);
        QCOMPARE(count(QStringLiteral("invoice/free.php")), 3);

        // With the fault lifted, the retry button has to start the whole load again, free plan
        // included, although the earlier tries were used up.
        m_fixture.standIn.fault(QStringLiteral("invoice/free.php"), QString());
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("readFailureRetry")), Qt::LeftButton);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
    }

    // Each of the three requests can fail the page on its own, and for different kinds of fault.
    // The invoice list is dropped here, not refused, as a refused list counts as empty; see
    // invoicesRefused().
    void loadFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::newRow("invoices unreachable") << "invoice/get-invoices.php" << "drop";
        QTest::newRow("credit unreadable") << "invoice/get-remaining.php" << "malformed";
        QTest::newRow("operator refused") << "op/get-op.php" << "refuse";
        QTest::newRow("operator server error") << "op/get-op.php" << "error";
    }
    void loadFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        m_fixture.standIn.fault(path, kind);
        auto *screen = open(kSara);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("failed"));
        m_fixture.standIn.fault(path, QString());
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("readFailureRetry")), Qt::LeftButton);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
    }

    // A refused invoice list is an empty one: the note, the credit still shown.
    void invoicesRefused()
    {
        m_fixture.standIn.fault(QStringLiteral("invoice/get-invoices.php"), QStringLiteral("refuse"));
        auto *screen = open(kSara);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("noInvoices")));
    }

    void upgrade()
    {
        auto *screen = open(kSara);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        // The first load has asked for op/get-op.php already. Resetting the record here lets the
        // count below stand for the reload after the order.
        m_fixture.reset();
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("upgradeButton")), Qt::LeftButton);
        MakeInvoiceScreen *builder = nullptr;
        QTRY_VERIFY((builder = openPanel<MakeInvoiceScreen>()));
        QSlider *conversations = builder->conversationsRow()->slider();
        // Rounded up because the slider value is cut down. With 100,000 steps the exact position
        // is 8,854.17: step 8,855 reads 1,250, while 8,854 gives 1,249.98 and reads 1,249, just
        // under the 5 % discount.
        conversations->setValue(int(std::ceil((1250 - 400) / 9600.0 * conversations->maximum())));
        QCOMPARE(builder->plan().conversations, 1250);
        QTest::mouseClick(builder->findChild<QPushButton *>(QStringLiteral("makeInvoice")), Qt::LeftButton);
        // The operator is the last request of a load, so once it has been seen the order was sent
        // and the reload is under way.
        QTRY_COMPARE(count(QStringLiteral("op/get-op.php")), 1);
        const auto sent = m_fixture.last(QStringLiteral("invoice/add.php"))["query"];
        QCOMPARE(QString::fromStdString(sent["au"]), kSara);
        // The invoice travels as JSON text inside one query value, hence the second parse. Its
        // numbers are strings, and conversations keep their decimal: "1250.0".
        const auto data = nlohmann::json::parse(std::string(sent["data"]));
        // 1,250 x 40 = 50,000, less 5 %.
        QCOMPARE(QString::fromStdString(data["price"]), QStringLiteral("47500"));
        QCOMPARE(QString::fromStdString(data["conversations"]), QStringLiteral("1250.0"));
        QCOMPARE(QString::fromStdString(data["status"]), QStringLiteral("wait"));
        QTRY_COMPARE(invoiceRows(screen).value(0), QString::fromStdString(sent["code"]) + " در انتظار");
        QCOMPARE(invoiceRows(screen).size(), 3);
    }

    void builderClosedSendsNothing()
    {
        auto *screen = open(kSara);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("upgradeButton")), Qt::LeftButton);
        MakeInvoiceScreen *builder = nullptr;
        QTRY_VERIFY((builder = openPanel<MakeInvoiceScreen>()));
        QTest::mouseClick(builder->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!openPanel<MakeInvoiceScreen>());
        // A request that should not come cannot be waited for, so the test allows it some time to
        // appear before counting.
        QTest::qWait(100);
        QCOMPARE(count(QStringLiteral("invoice/add.php")), 0);
    }

    void refusedInvoiceIsReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused") << "refuse";
        QTest::newRow("unreachable") << "drop";
    }
    void refusedInvoiceIsReported()
    {
        QFETCH(QString, kind);
        auto *screen = open(kSara);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        m_fixture.standIn.fault(QStringLiteral("invoice/add.php"), kind);
        // The order goes to the bloc directly, without the builder, so that its code and price are
        // known here for the comparison after the retry.
        const Invoice order = makePlanInvoice(PlanChoice{2500, 2, 8, true});
        screen->bloc()->add(WalletEventAddInvoice{order});
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), refusalTitle());
        // A refusal and a lost connection are expected to give the same text.
        QCOMPARE(AlertDialog::current()->text(),
                 refusalText(Refusal{QStringLiteral("صورتحساب جدید"), true, InputKept::Here, {}}));
        QCOMPARE(screen->shownPage(), QStringLiteral("content"));
        QCOMPARE(invoiceRows(screen).size(), 2);

        // The order is kept: "Try again" sends the same invoice once the service takes it.
        m_fixture.standIn.fault(QStringLiteral("invoice/add.php"), QString());
        // Action 1 is "Try again". The same code coming back in the first row shows that the kept
        // order was sent, not a new one.
        AlertDialog::current()->action(1)->click();
        QTRY_COMPARE(invoiceRows(screen).value(0), order.code + " در انتظار");
        const auto data = nlohmann::json::parse(std::string(m_fixture.last(QStringLiteral("invoice/add.php"))["query"]["data"]));
        QCOMPARE(QString::fromStdString(data["price"]), QString::number(order.price));
    }

    void detailsAndPayment()
    {
        auto *screen = open(kSara);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        // These pointers are used again after the first dialog is closed. They hold only while the
        // list is not rebuilt, which the check for no reload also covers.
        const auto rows = screen->findChildren<InvoiceDetailButton *>();
        rows[0]->tap();  // waiting
        InvoiceDetailScreen *details = nullptr;
        QTRY_VERIFY((details = openPanel<InvoiceDetailScreen>()));
        // The fifth row is the amount to pay, after conversations, archive, upload and operators.
        QCOMPARE(rowValues(details).value(4), QStringLiteral("مبلغ قابل پرداخت=3 میلیون و 200 هزار تومان"));
        QTest::mouseClick(details->findChild<QPushButton *>(QStringLiteral("payButton")), Qt::LeftButton);
        // The fixture's launcher keeps the address in a list, where it can be read back.
        QCOMPARE(m_fixture.launcher->opened.size(), 1);
        const QUrl url = m_fixture.launcher->opened[0];
        QCOMPARE(url.host(), m_fixture.standIn.settings().web.host());
        QCOMPARE(url.port(), int(m_fixture.standIn.port()));
        QCOMPARE(url.path(), QStringLiteral("/php/purchase/purchase.php"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("id")), QStringLiteral("9017364528"));
        QVERIFY(details->isVisible());  // the dialog stays
        details->close();
        // Leaves time for an unwanted reload to start before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(m_fixture.paths().count(QStringLiteral("invoice/get-invoices.php")), 1);  // no reload

        rows[1]->tap();  // paid
        QTRY_VERIFY((details = openPanel<InvoiceDetailScreen>()));
        // This invoice is "purchased", the one status for which the dialog offers no payment.
        QVERIFY(!details->findChild<QPushButton *>(QStringLiteral("payButton")));
    }
};

QTEST_MAIN(TestWallet)
#include "tst_wallet.moc"
