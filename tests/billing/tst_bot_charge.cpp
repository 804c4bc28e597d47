// The AI credit page against the stand-in: the credit in dollars, the AI
// invoices, the dollar price, orders and every failure road.

#include "billing_fixture.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/core/prices.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/widget_bot_charge/make_ai_invoice_screen.h"
#include "ui/widget_bot_charge/widget_bot_charge.h"
#include "ui/widget_bot_charge/widget_bot_charge_bloc.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QUrlQuery>

using namespace lumeno;
using namespace lumeno::test;

namespace {

MWidget widget(const QString &au)
{
    MWidget w;
    w.au = au;
    w.name = QStringLiteral("فروشگاه کتاب");
    return w;
}

// The order is that of the row objects under the screen, which the tests take as the order of the
// list. With no rows the result is empty, so callers read the first code with value(0), which
// gives an empty string instead of failing.
QStringList invoiceCodes(QWidget *screen)
{
    QStringList out;
    for (auto *row : screen->findChildren<InvoiceDetailButton *>())
        out << row->invoice().code;
    return out;
}

// Reads the first row alone, and gives a null string while the page has none, so it can be called
// on any page.
QString remainingText(QWidget *screen)
{
    const auto rows = screen->findChildren<RemaningWidget *>();
    return rows.isEmpty() ? QString() : rows[0]->value();
}

}  // namespace

class TestBotCharge : public QObject {
    Q_OBJECT
private:
    BillingFixture m_fixture;
    QWidget m_window;

    WidgetBotCharge *open(const QString &au)
    {
        auto *screen = new WidgetBotCharge(widget(au), false, &m_window);
        screen->resize(m_window.size());
        screen->show();
        return screen;
    }
    // Copies the whole credit entry, changes the price and puts the entry back, so the AI credit
    // records beside it are kept.
    void setPrice(nlohmann::ordered_json price)
    {
        auto credit = nlohmann::ordered_json(m_fixture.standIn.state()["credit"]);
        credit["dollarPrice"] = price;
        m_fixture.standIn.patchState({{"credit", credit}});
    }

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
        // Deletes the page a test opened, also when the test stopped early; the window itself is
        // used again by the next one.
        qDeleteAll(m_window.findChildren<WidgetBotCharge *>(Qt::FindDirectChildrenOnly));
        closeDialogs();
    }

    void creditAndAiInvoices()
    {
        // Four invoices to tell two filters apart: the second lacks the "-aibot" ending, and the
        // fourth belongs to another widget. That leaves the first and third, shown in reverse
        // order.
        m_fixture.standIn.patchState(
            {{"invoices",
              {storedInvoice("1000000001-aibot", kShop, "462000", "wait", "5.0"),
               storedInvoice("1000000002", kShop, "16000", "wait"),
               storedInvoice("1000000003-aibot", kShop, "924000", "purchased", "10.0"),
               storedInvoice("1000000004-aibot", kBlog, "462000", "wait", "5.0")}}});
        auto *screen = open(kShop);
        // Checked without waiting: the page must show that it is loading from the moment it opens.
        QCOMPARE(screen->shownPage(), QStringLiteral("loading"));
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        // The whole list is compared, so the order of the three requests is fixed and a repeated
        // one would fail the test.
        QCOMPARE(m_fixture.paths(), (QStringList{"invoice/get-invoices.php", "invoice/get-ai-remaining.php",
                                                 "php/bot/dollar-price.php"}));
        QCOMPARE(remainingText(screen), QStringLiteral("12.5$"));
        // Plan invoices of the same account are left out; the server's last first.
        QCOMPARE(invoiceCodes(screen), (QStringList{"1000000003-aibot", "1000000001-aibot"}));
        const auto &loaded = std::get<WidgetBotChargeLoaded>(screen->bloc()->state());
        // Ten times the 60,000 Tomans that order() reckons with, so the state and the order prices
        // use different units.
        QCOMPARE(loaded.dollarPrice, 600000);
    }

    void noInvoicesAndNoCreditLeft()
    {
        auto credit = nlohmann::ordered_json(m_fixture.standIn.state()["credit"]);
        // The remaining credit sits under "conversations" as a string, and the page shows it with
        // its decimal and a dollar sign: "0.0" becomes "0.0$".
        credit["ai"][kShop.toStdString()]["data"]["conversations"] = "0.0";
        m_fixture.standIn.patchState({{"credit", credit}, {"invoices", nlohmann::ordered_json::array()}});
        auto *screen = open(kShop);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        QCOMPARE(remainingText(screen), QStringLiteral("0.0$"));
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("noInvoices")));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::newRow("no AI credit record") << QString(kBlog) << QString() << QString();
        QTest::newRow("credit unreachable") << QString(kShop) << "invoice/get-ai-remaining.php" << "drop";
        QTest::newRow("invoices unreadable") << QString(kShop) << "invoice/get-invoices.php" << "malformed";
        QTest::newRow("dollar price refused") << QString(kShop) << "php/bot/dollar-price.php" << "refuse";
        QTest::newRow("dollar price unreachable") << QString(kShop) << "php/bot/dollar-price.php" << "drop";
    }
    // No endless indicator: the page says it could not load and offers a retry.
    void failures()
    {
        // Hides the helper function of the same name inside this test; open() still calls the
        // helper.
        QFETCH(QString, widget);
        QFETCH(QString, path);
        QFETCH(QString, kind);
        if (!path.isEmpty())
            m_fixture.standIn.fault(path, kind);
        auto *screen = open(widget);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("failed"));
        // The row without a fault ends here: there is nothing to lift, so a retry would fail
        // again.
        if (path.isEmpty())
            return;
        m_fixture.standIn.fault(path, QString());
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("readFailureRetry")), Qt::LeftButton);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
    }

    void priceOfZero()
    {
        // An answer of 0 arrives without an error, yet no order could be priced with it, so the
        // page must treat it as a failed load.
        setPrice(0);
        auto *screen = open(kShop);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("failed"));
        // Once a price came, later answers of 0 keep it.
        setPrice(550000);
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("readFailureRetry")), Qt::LeftButton);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        setPrice(0);
        screen->bloc()->add(WidgetBotChargeLoadAll{});
        // The third request is the reload: the first came with opening, the second with the retry.
        // Waiting for the count keeps the next check from passing on the page as it was before the
        // reload.
        QTRY_COMPARE(m_fixture.paths().count(QStringLiteral("php/bot/dollar-price.php")), 3);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        QCOMPARE(std::get<WidgetBotChargeLoaded>(screen->bloc()->state()).dollarPrice, 550000);
    }

    void order()
    {
        auto *screen = open(kShop);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("increaseButton")), Qt::LeftButton);
        MakeAiInvoiceScreen *dialog = nullptr;
        QTRY_VERIFY((dialog = openPanel<MakeAiInvoiceScreen>()));
        QCOMPARE(dialog->dollars(), 5);
        // 7 x 60,000 = 420,000, and 10 % more makes 462,000. The 7 stands against 5 dollars of
        // credit, so the price is not simply the credit times the rate.
        QCOMPARE(dialog->price(), 462000);  // 7 dollars at 60,000 Tomans, plus 10 %
        QSlider *slider = dialog->dollarsRow()->slider();
        // Turns 20 dollars into a slider position on a scale from 5 to 100: 15 of 95 steps, about
        // 0.158 of the maximum. Rounding up matters: with a maximum of 1000, position 158 gives
        // 20.01 dollars, but 157 gives 19.9, short of 20.
        slider->setValue(int(std::ceil((20 - 5) / 95.0 * slider->maximum())));
        QCOMPARE(dialog->dollars(), 20);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("makeInvoice")), Qt::LeftButton);
        QTRY_VERIFY(!m_fixture.last(QStringLiteral("invoice/add.php")).is_null());
        const auto sent = m_fixture.last(QStringLiteral("invoice/add.php"))["query"];
        QCOMPARE(QString::fromStdString(sent["au"]), kShop);
        const QString code = QString::fromStdString(sent["code"]);
        QVERIFY(code.endsWith(QLatin1String("-aibot")));
        // The invoice's details travel as JSON text inside one query value, so they are parsed a
        // second time.
        const auto data = nlohmann::json::parse(std::string(sent["data"]));
        // 1,478,400 is 22.4 x 60,000 plus 10 %. Four times the price of 5 dollars would be
        // 1,848,000, so a larger order costs less per dollar.
        QCOMPARE(QString::fromStdString(data["price"]), QStringLiteral("1478400"));
        QCOMPARE(QString::fromStdString(data["conversations"]), QStringLiteral("20.0"));
        // The page loads again and lists the new invoice first.
        QTRY_COMPARE(invoiceCodes(screen).value(0), code);
        QCOMPARE(screen->shownPage(), QStringLiteral("content"));

        // The next order starts at 5 dollars again.
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("increaseButton")), Qt::LeftButton);
        QTRY_VERIFY((dialog = openPanel<MakeAiInvoiceScreen>()));
        QCOMPARE(dialog->dollars(), 5);
    }

    // The same credit costs the same in the order dialog and in the details of
    // an invoice for it, whether just ordered or from the sample data.
    void orderAndDetailsAgreeOnPrice()
    {
        auto *screen = open(kShop);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        // Opens the details of one invoice by clicking its row and returns "credit|price", the
        // values of the first two rows. An unknown code or a panel that does not open gives an
        // empty string, which then fails the caller's comparison.
        auto detailsPrice = [&](const QString &code) {
            QString shown;
            for (auto *row : screen->findChildren<InvoiceDetailButton *>()) {
                if (row->invoice().code != code)
                    continue;
                QTest::mouseClick(row, Qt::LeftButton);
                AiInvoiceDetailScreen *details = nullptr;
                // The QTRY macros leave a function with a bare return, which a lambda returning a
                // QString cannot have, so the wait is written out.
                if (!QTest::qWaitFor([&] { return (details = openPanel<AiInvoiceDetailScreen>()) != nullptr; }))
                    return shown;
                const auto values = details->findChildren<RemaningWidget *>();
                shown = values.value(0)->value() + QLatin1Char('|') + values.value(1)->value();
                // Closed again, so that the next call finds its own panel and not this one.
                details->close();
            }
            return shown;
        };
        const QString stored = QStringLiteral("5531907264-aibot");
        QCOMPARE(invoiceCodes(screen), QStringList{stored});

        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("increaseButton")), Qt::LeftButton);
        MakeAiInvoiceScreen *dialog = nullptr;
        QTRY_VERIFY((dialog = openPanel<MakeAiInvoiceScreen>()));
        QSlider *slider = dialog->dollarsRow()->slider();
        slider->setValue(int(std::ceil((20 - 5) / 95.0 * slider->maximum())));
        QCOMPARE(dialog->dollars(), 20);
        // The words stop at thousands: 1,478,400 reads as 1 million and 478 thousand, and the last
        // 400 are not shown. The agreement tested here is therefore one of displayed prices.
        const QString ordered = QStringLiteral("20.0$|") + priceToWords(dialog->price());
        QCOMPARE(ordered, QStringLiteral("20.0$|1 میلیون و 478 هزار تومان"));
        // The order dialog stays open meanwhile; its button is pressed further down.
        QCOMPARE(detailsPrice(stored), ordered);

        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("makeInvoice")), Qt::LeftButton);
        QTRY_COMPARE(invoiceCodes(screen).size(), 2);
        // The new invoice stands first, so value(0) is the one just ordered.
        QCOMPARE(detailsPrice(invoiceCodes(screen).value(0)), ordered);
    }

    void refusedOrderIsReported()
    {
        auto *screen = open(kShop);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        m_fixture.standIn.fault(QStringLiteral("invoice/add.php"), QStringLiteral("refuse"));
        // Built once and used for both attempts, so the code stays the same and the listed invoice
        // can be recognised by it at the end.
        const Invoice order = MakeAiInvoiceScreen::makeAiInvoice(5, 462000);
        // Goes straight to the bloc without the order dialog, since the test is about what follows
        // a refusal.
        screen->bloc()->add(WidgetBotChargeAddInvoice{order});
        QTRY_VERIFY(AlertDialog::current());
        QCOMPARE(AlertDialog::current()->title(), refusalTitle());
        QCOMPARE(screen->shownPage(), QStringLiteral("content"));

        // Closed, the order is dropped; nothing more is sent.
        AlertDialog::current()->action(0)->click();
        // Leaves time for a request that should not come; the count below would otherwise be taken
        // too soon.
        QTest::qWait(100);
        QCOMPARE(m_fixture.paths().count(QStringLiteral("invoice/add.php")), 1);

        // Refused again, "Try again" sends the same order.
        screen->bloc()->add(WidgetBotChargeAddInvoice{order});
        QTRY_VERIFY(AlertDialog::current());
        // The fault was still in force for the second attempt, and is lifted while the alert is
        // open so that the repeated order can succeed.
        m_fixture.standIn.fault(QStringLiteral("invoice/add.php"), QString());
        AlertDialog::current()->action(1)->click();
        QTRY_COMPARE(invoiceCodes(screen).value(0), order.code);
        // Refused and dropped, refused again, then accepted: three requests in all, as refused
        // ones are counted too.
        QCOMPARE(m_fixture.paths().count(QStringLiteral("invoice/add.php")), 3);
    }

    void detailsAndPayment()
    {
        auto *screen = open(kShop);
        QTRY_COMPARE(screen->shownPage(), QStringLiteral("content"));
        m_fixture.standIn.patchState({{"invoices", {storedInvoice("1000000001-aibot", kShop, "462000", "wait", "5.0")}}});
        // The page has already loaded the sample data, so the patched invoice appears only after
        // this reload.
        screen->bloc()->add(WidgetBotChargeLoadAll{});
        QTRY_COMPARE(invoiceCodes(screen), QStringList{"1000000001-aibot"});
        screen->findChild<InvoiceDetailButton *>()->tap();
        AiInvoiceDetailScreen *details = nullptr;
        QTRY_VERIFY((details = openPanel<AiInvoiceDetailScreen>()));
        QStringList values;
        for (auto *row : details->findChildren<RemaningWidget *>())
            values << row->value();
        // The credit comes first, then the price in words: 462000 is a whole number of thousands,
        // so nothing is cut off here.
        QCOMPARE(values, (QStringList{"5.0$", "462 هزار تومان"}));
        QTest::mouseClick(details->findChild<QPushButton *>(QStringLiteral("payButton")), Qt::LeftButton);
        // The launcher records the address instead of opening a browser. Exactly one entry means
        // that one click opens one payment page.
        QCOMPARE(m_fixture.launcher->opened.size(), 1);
        // The end of the address is compared, so the test does not depend on the server's host;
        // the invoice code goes along as the id.
        QVERIFY(m_fixture.launcher->opened[0].toString().endsWith(QLatin1String("/php/purchase/purchase.php?id=1000000001-aibot")));
    }
};

QTEST_MAIN(TestBotCharge)
#include "tst_bot_charge.moc"
