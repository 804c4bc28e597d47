// The plan tariff, the AI credit order and the payment address, away from
// the service.

#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/account_wallet/invoice_detail_screen.h"
#include "ui/account_wallet/make_invoice_screen.h"
#include "ui/account_wallet/plan_tariff.h"
#include "ui/utils/widgets/analytics_parts.h"
#include "data/clock.h"
#include "ui/utils/widgets/jalali_range_picker.h"
#include "ui/utils/core/prices.h"
#include "ui/widget_bot_charge/make_ai_invoice_screen.h"
#include "ui/widget_bot_charge/widget_bot_charge_bloc.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QApplication>
#include <QCalendar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QUrlQuery>

using namespace lumeno;

// Checks the billing sums, texts and dialogs against literal values, with no service behind any of
// them. Where a slot has a _data() partner, that partner fills a table and Qt Test runs the slot
// once for each row. The dialogs share one parent window, sized once in initTestCase(), and the
// size check of the builder counts on that size. The clock is the other shared state: a test may
// pin it, and cleanup() puts it back before the next test or row.
class TestPlanTariff : public QObject {
    Q_OBJECT
private:
    // A widget cannot be made before the application object, so this member depends on QTEST_MAIN,
    // which creates the QApplication first and the test object after it.
    QWidget m_window;

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts are Persian, so the Persian strings have to be in place before the
        // first dialog or price text is made.
        AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
        // builderDialog() expects a dialog 620 narrower than this window, so a change of the width
        // here has to be made there too.
        m_window.resize(1280, 800);
        m_window.show();
    }
    // Runs after each test and each data row, a failed one too, so the clock pinned in
    // planInvoice() does not reach the tests behind it.
    void cleanup() { resetClock(); }

    // The rows fit a base of 40 Tomans a conversation, 0.6 Toman a conversation for each archive
    // month after the first, and 500 Tomans for each MB above 4. The largest plan: 10,000 x 40 +
    // 10,000 x 23 x 0.6 + 26 x 500 = 400,000 + 138,000 + 13,000 = 551,000.
    void tariff_data()
    {
        QTest::addColumn<int>("conversations");
        QTest::addColumn<int>("archive");
        QTest::addColumn<int>("upload");
        QTest::addColumn<bool>("noBrand");
        // A row value must have exactly the type of its column, hence the LL on the amounts: a
        // plain int in a qint64 column fails an assertion at run time.
        QTest::addColumn<qint64>("base");
        // A percentage chosen by the base alone, without the surcharge: 2,499 conversations with
        // no brand come to 159,960 but stay at 5 %, as their base is 99,960. A base exactly on
        // 50,000, 100,000, 200,000 or 300,000 already gets the higher step.
        QTest::addColumn<int>("discount");
        // Zero while the brand stays. Without it, the rows show a flat 60,000 for a base below
        // 100,000 and 40 % of the base from there on: 100,000 gives 40,000 and 551,000 gives
        // 220,400.
        QTest::addColumn<qint64>("surcharge");
        // Base and surcharge together, less the discount: (99,960 + 60,000) x 0.95 = 151,962.
        QTest::addColumn<qint64>("payable");
        // Thousands are cut, not rounded: 49,960 reads as 49 thousand.
        QTest::addColumn<QString>("words");
        QTest::newRow("initial") << 400 << 1 << 4 << false << 16000LL << 0 << 0LL << 16000LL << "16 هزار تومان";
        QTest::newRow("initial, no brand") << 400 << 1 << 4 << true << 16000LL << 0 << 60000LL << 76000LL
                                           << "76 هزار تومان";
        QTest::newRow("archive month") << 400 << 2 << 4 << false << 16240LL << 0 << 0LL << 16240LL << "16 هزار تومان";
        QTest::newRow("upload") << 400 << 1 << 30 << false << 29000LL << 0 << 0LL << 29000LL << "29 هزار تومان";
        QTest::newRow("below 5 %") << 1249 << 1 << 4 << false << 49960LL << 0 << 0LL << 49960LL << "49 هزار تومان";
        QTest::newRow("5 %") << 1250 << 1 << 4 << false << 50000LL << 5 << 0LL << 47500LL << "47 هزار تومان";
        QTest::newRow("2,499 no brand") << 2499 << 1 << 4 << true << 99960LL << 5 << 60000LL << 151962LL
                                        << "151 هزار تومان";
        // One conversation more than the row before moves two steps at once: the discount goes
        // from 5 to 10 % and the surcharge from 60,000 to 40,000. The payable sum therefore falls
        // from 151,962 to 126,000, and the table expects that drop.
        QTest::newRow("2,500 no brand is cheaper") << 2500 << 1 << 4 << true << 100000LL << 10 << 40000LL
                                                   << 126000LL << "126 هزار تومان";
        QTest::newRow("below 20 %") << 4999 << 1 << 4 << false << 199960LL << 10 << 0LL << 179964LL
                                    << "179 هزار تومان";
        QTest::newRow("20 %") << 5000 << 1 << 4 << false << 200000LL << 20 << 0LL << 160000LL << "160 هزار تومان";
        QTest::newRow("below 35 %") << 7499 << 1 << 4 << false << 299960LL << 20 << 0LL << 239968LL
                                    << "239 هزار تومان";
        QTest::newRow("35 %") << 7500 << 1 << 4 << false << 300000LL << 35 << 0LL << 195000LL << "195 هزار تومان";
        // This row and the next differ by one archive month: 17 months make 400,000 + 16 x 6,000 =
        // 496,000 and 18 make 502,000, with the step to 50 % somewhere between them.
        QTest::newRow("below 50 %") << 10000 << 17 << 4 << false << 496000LL << 35 << 0LL << 322400LL
                                    << "322 هزار تومان";
        QTest::newRow("50 %") << 10000 << 18 << 4 << false << 502000LL << 50 << 0LL << 251000LL << "251 هزار تومان";
        QTest::newRow("largest") << 10000 << 24 << 30 << false << 551000LL << 50 << 0LL << 275500LL
                                 << "275 هزار تومان";
        QTest::newRow("largest, no brand") << 10000 << 24 << 30 << true << 551000LL << 50 << 220400LL << 385700LL
                                           << "385 هزار تومان";
    }
    void tariff()
    {
        QFETCH(qint64, base);
        QFETCH(int, discount);
        QFETCH(qint64, surcharge);
        QFETCH(qint64, payable);
        QFETCH(QString, words);
        QFETCH(int, conversations);
        QFETCH(int, archive);
        QFETCH(int, upload);
        QFETCH(bool, noBrand);
        const PlanPrice price = planPrice(PlanChoice{conversations, archive, upload, noBrand});
        QCOMPARE(price.base, base);
        QCOMPARE(price.discount, discount);
        QCOMPARE(price.surcharge, surcharge);
        // The total is the sum before the discount; only the payable amount has it taken off.
        QCOMPARE(price.total, price.base + price.surcharge);
        QCOMPARE(price.payable, payable);
        QCOMPARE(priceToWords(price.payable), words);
    }

    void planInvoice()
    {
        Clock pinned = lumeno::clock();
        // Microseconds, while the invoice keeps milliseconds: the last three digits, 456, are cut
        // off in modifyDate.
        pinned.nowMicros = [] { return qint64(1716000000123456); };
        setClock(pinned);
        const Invoice invoice = makePlanInvoice(PlanChoice{2500, 3, 10, true});
        // Ten digits and nothing after them; the AI order has the same form with "-aibot" at its
        // end, see aiInvoice().
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{10}$")).match(invoice.code).hasMatch());
        QCOMPARE(invoice.account, QStringLiteral("account"));
        QCOMPARE(invoice.conversations, 2500.0);
        QCOMPARE(invoice.operators, 1);
        QCOMPARE(invoice.archive, 3);
        QCOMPARE(invoice.upload, 10);
        QCOMPARE(invoice.modifyDate, 1716000000123LL);
        QCOMPARE(invoice.buyDate, 0);
        QCOMPARE(invoice.expDate, 0);
        QCOMPARE(invoice.price, planPrice(PlanChoice{2500, 3, 10, true}).payable);
        QCOMPARE(invoice.status, QStringLiteral("wait"));
        QVERIFY(invoice.noBrand);
    }

    // The top value only at the very end of the track; between two integers the lower.
    void sliderPositions_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("value");
        QTest::newRow("start") << 400 << 10000 << 0.0 << 400;
        QTest::newRow("end") << 400 << 10000 << 1.0 << 10000;
        // 400 + 9,600 x 0.99999 = 9,999.904, cut to 9,999.
        QTest::newRow("just before the end") << 400 << 10000 << 0.99999 << 9999;
        // 1 + 23 x 0.5 = 12.5, cut to 12.
        QTest::newRow("between two months") << 1 << 24 << 0.5 << 12;
        QTest::newRow("dollars half way") << 5 << 100 << 0.5 << 52;
    }
    void sliderPositions()
    {
        QFETCH(int, value);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(double, position);
        QCOMPARE(ContinuousSliderRow::valueAt(min, max, position), value);
    }

    void builderDialog()
    {
        auto *dialog = new MakeInvoiceScreen(&m_window, false, AppLocalizations::of());
        dialog->show();
        QCOMPARE(dialog->width(), 1280 - 620);
        QCOMPARE(dialog->height(), 430);
        QCOMPARE(dialog->payableText(), QStringLiteral("16 هزار تومان"));
        QCOMPARE(dialog->discountText(), QString());
        QSlider *conversations = dialog->conversationsRow()->slider();
        // One step short of the end must still read 9,999: the same rule as in sliderPositions(),
        // here through the real slider.
        conversations->setValue(conversations->maximum() - 1);
        QCOMPARE(dialog->plan().conversations, 9999);
        conversations->setValue(conversations->maximum());
        QCOMPARE(dialog->plan().conversations, 10000);
        // 2,500 conversations with the switch on.
        dialog->conversationsRow()->slider()->setValue(int(std::ceil((2500 - 400) / 9600.0 * 100000)));
        QCOMPARE(dialog->plan().conversations, 2500);
        auto *toggle = dialog->findChild<ToggleSwitch *>(QStringLiteral("noBrandSwitch"));
        QVERIFY(toggle);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(dialog->plan().noBrand);
        // With one archive month and 4 MB the base is 100,000 and the surcharge 40,000. Their sum,
        // 140,000, is shown next to the percentage, and 10 % off leaves 126,000.
        QCOMPARE(dialog->discount(), 10);
        QCOMPARE(dialog->discountText(), QStringLiteral("140 هزار تومان|10% تخفیف"));
        QCOMPARE(dialog->payableText(), QStringLiteral("126 هزار تومان"));
        dialog->close();
    }

    // Closed any way but "Make Invoice", the builder answers nothing.
    void builderDismissed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "close";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("click outside") << "outside";
        QTest::newRow("Make Invoice") << "make";
    }
    void builderDismissed()
    {
        QFETCH(QString, how);
        // The outer optional is empty until the dialog has answered, the inner one when the answer
        // holds no invoice. With a single optional, "still open" and "dismissed" would look the
        // same.
        std::optional<std::optional<Invoice>> answer;
        // The coroutine reaches its captures through this lambda object, so the lambda has to be a
        // named local that outlives the wait, not a temporary called on the spot.
        auto run = [&]() -> QCoro::Task<> { answer = co_await makePlanInvoiceDialog(&m_window, false); };
        // The task starts at once and its handle is dropped; the rest of the coroutine runs from
        // the event loop that the QTRY_VERIFY calls keep going.
        run();
        MakeInvoiceScreen *dialog = nullptr;
        QTRY_VERIFY((dialog = m_window.findChild<MakeInvoiceScreen *>()) && dialog->isVisible());
        // The outside click is given in the dialog's own coordinates, so (-10, -10) lies just past
        // its top left corner.
        if (how == QLatin1String("close"))
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(-10, -10));
        else
            dialog->makeInvoice();
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->has_value(), how == QLatin1String("make"));
        // The dialog must be gone, not just hidden: the next row searches the same window by type
        // and could otherwise find this one.
        QTRY_VERIFY(!m_window.findChild<MakeInvoiceScreen *>());
    }

    // The code from the server is the query value only, whatever it holds.
    void paymentAddress_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The base address passed in paymentAddress() ends in /base/, yet that part is absent
        // here: the page path starts at the root of the host, and only scheme, host and port are
        // taken over.
        const QString page = QStringLiteral("http://127.0.0.1:8080/php/purchase/purchase.php?id=");
        QTest::newRow("plan") << "4820193746" << page + "4820193746";
        QTest::newRow("AI credit ends as it is") << "5531907264-aibot" << page + "5531907264-aibot";
        QTest::newRow("another query key") << "1&id=2&next=http://evil.test" << page + "1%26id%3D2%26next%3Dhttp%3A%2F%2Fevil.test";
        QTest::newRow("fragment") << "1#top" << page + "1%23top";
        QTest::newRow("other path") << "../../admin" << page + "..%2F..%2Fadmin";
        QTest::newRow("other host") << "@evil.test/x" << page + "%40evil.test%2Fx";
        QTest::newRow("blank and line break") << "1 2\r\nX" << page + "1%202%0D%0AX";
        QTest::newRow("Persian") << "ق" << page + "%D9%82";
        // A percent sign in the code is encoded itself; left alone, %41 would be read back as the
        // letter A.
        QTest::newRow("percent") << "%41" << page + "%2541";
    }
    void paymentAddress()
    {
        QFETCH(QString, expected);
        QFETCH(QString, code);
        const QUrl url = paymentPageUrl(QUrl(QStringLiteral("http://127.0.0.1:8080/base/")), code);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(url.path(), QStringLiteral("/php/purchase/purchase.php"));
        QCOMPARE(url.fragment(), QString());
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
        // Decoding has to give back the very code that went in, so an encoding applied twice would
        // fail here too.
        QCOMPARE(query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), code);
    }

    // The badge reads paid for all but "wait", while the dialog offers payment
    // for all but "purchased": both as the screens have them.
    void statusShown_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("payable");
        QTest::newRow("wait") << "wait" << "در انتظار" << true;
        QTest::newRow("purchased") << "purchased" << "پرداخت شده" << false;
        QTest::newRow("other") << "expired" << "پرداخت شده" << true;
    }
    void statusShown()
    {
        QFETCH(QString, badge);
        QFETCH(bool, payable);
        QFETCH(QString, status);
        Invoice invoice;
        invoice.code = QStringLiteral("4820193746");
        invoice.status = status;
        invoice.conversations = 400;
        invoice.archive = 1;
        invoice.upload = 4;
        invoice.price = 1490000;
        QCOMPARE(invoiceBadgeText(invoice), badge);
        auto *plan = new InvoiceDetailScreen(&m_window, AppLocalizations::of(), false, invoice);
        auto *ai = new AiInvoiceDetailScreen(&m_window, AppLocalizations::of(), false, invoice);
        for (QWidget *dialog : {static_cast<QWidget *>(plan), static_cast<QWidget *>(ai)}) {
            // The button is absent, not merely disabled, when there is nothing to pay, so looking
            // it up is the whole check.
            const bool shown = dialog->findChild<QPushButton *>(QStringLiteral("payButton")) != nullptr;
            QCOMPARE(shown, payable);
            // Deletion waits for the event loop, which is why the rows of the plan dialog can
            // still be read below. Anything that runs the loop in between, such as a QTRY_ macro,
            // could leave that pointer dangling.
            dialog->deleteLater();
        }
        const QStringList values = [&] {
            QStringList out;
            for (auto *row : plan->findChildren<RemaningWidget *>())
                out << row->value();
            return out;
        }();
        // Conversations are a double and print with one decimal. The fourth row reads "unlimited"
        // although this invoice never had its operators set.
        QCOMPARE(values, (QStringList{QStringLiteral("400.0 عدد"), QStringLiteral("1 ماه"), QStringLiteral("تا 4 MB"),
                                      QStringLiteral("نامحدود"), QStringLiteral("1 میلیون و 490 هزار تومان")}));
    }

    void aiOrder_data()
    {
        QTest::addColumn<int>("dollars");
        QTest::addColumn<qint64>("price");
        // The rows fit 1,000 answers for 6 dollars, cut to a whole number: 19 x 1,000 / 6 =
        // 3,166.7 gives 3,166.
        QTest::addColumn<qint64>("answers");
        // At 60,000 Tomans a dollar: 5 is priced as 7, 19 as 21, 20 as 22.4; plus 10 %.
        QTest::newRow("5") << 5 << 462000LL << 833LL;
        QTest::newRow("19") << 19 << 1386000LL << 3166LL;
        // From here the addition is 12 % instead of 2 dollars: 20 x 1.12 = 22.4, and 22.4 x 60,000
        // x 1.1 = 1,478,400.
        QTest::newRow("20") << 20 << 1478400LL << 3333LL;
        QTest::newRow("100") << 100 << 7392000LL << 16666LL;
    }
    void aiOrder()
    {
        QFETCH(qint64, price);
        QFETCH(qint64, answers);
        QFETCH(int, dollars);
        // The 600000 given here corresponds to the 60,000 Tomans a dollar behind the table, ten to
        // one.
        auto *dialog = new MakeAiInvoiceScreen(&m_window, false, unitPriceOf(600000), AppLocalizations::of());
        dialog->show();
        QCOMPARE(dialog->dollars(), 5);
        QSlider *slider = dialog->dollarsRow()->slider();
        // The position is rounded up because the value read from it is cut down: rounded down, it
        // could fall just short of the wanted dollar and read one less. 95 is the span from 5 to
        // 100.
        slider->setValue(int(std::ceil((dollars - 5) / 95.0 * slider->maximum())));
        QCOMPARE(dialog->dollars(), dollars);
        QCOMPARE(dialog->price(), price);
        QCOMPARE(dialog->priceText(), priceToWords(price));
        QCOMPARE(dialog->noteText(), QStringLiteral("*تقریبا %1 پرسش و پاسخ با انقضای نامحدود")
                                         .arg(answers));
        dialog->close();
    }

    void aiInvoice()
    {
        const Invoice invoice = MakeAiInvoiceScreen::makeAiInvoice(7, 539000);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{10}-aibot$")).match(invoice.code).hasMatch());
        QCOMPARE(invoice.account, QStringLiteral("account-ai"));
        QCOMPARE(invoice.conversations, 7.0);
        // The plan fields and both dates stay zero; the amount bought travels in conversations
        // alone.
        QCOMPARE(invoice.operators + invoice.archive + invoice.upload + invoice.buyDate + invoice.expDate, 0);
        QCOMPARE(invoice.price, 539000);
        QCOMPARE(invoice.status, QStringLiteral("wait"));
        QVERIFY(!invoice.noBrand);
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("90 minutes") << 5400000LL << "1h 30m";
        // Seconds are dropped, not rounded up to a minute.
        QTest::newRow("under a minute") << 59999LL << "0h 0m";
        QTest::newRow("25 hours, no days") << 90000000LL << "25h 0m";
    }
    void durations()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        QCOMPARE(durationText(ms), text);
    }

    // The local midnight that starts each day, the end day too.
    void dayStarts_data()
    {
        // The zone is wrapped in QByteArray in each row because a bare literal would arrive as a
        // QString and not match this column.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<qint64>("seconds");
        // Jalali 1402/07/13 is 5 October 2023. Midnight at +03:30 comes 12,600 seconds before
        // midnight UTC: 1,696,464,000 - 12,600 = 1,696,451,400.
        QTest::newRow("UTC+03:30") << QByteArray("UTC+03:30") << 1402 << 7 << 13 << 1696451400LL;
        QTest::newRow("UTC") << QByteArray("UTC") << 1402 << 7 << 13 << 1696464000LL;
        // Tehran once moved its clocks at midnight: the day began at 01:00.
        QTest::newRow("clock change at midnight") << QByteArray("Asia/Tehran") << 1387 << 1 << 2 << 1206045000LL;
    }
    void dayStarts()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(qint64, seconds);
        QFETCH(QByteArray, zone);
        const QTimeZone tz(zone);
        // The named zone needs the time zone data of the system. Where that is absent, only this
        // row is skipped and the others still count.
        if (!tz.isValid())
            QSKIP("time zone not known here");
        const QDate date = QCalendar(QCalendar::System::Jalali)
                              .dateFromParts(year, month, day);
        QCOMPARE(dayStartSeconds(date, tz), seconds);
    }

    void dayTexts()
    {
        QCOMPARE(firstPickableDay(), QDate(2006, 10, 23));
        QCOMPARE(jalaliDayText(QDate(2023, 10, 5)), QStringLiteral("1402/07/13"));
        // The Jalali year began on 20 March in 2024; a conversion that fixed it to the 21st would
        // give the last day of 1402 here.
        QCOMPARE(jalaliDayText(QDate(2024, 3, 20)), QStringLiteral("1403/01/01"));
    }
};

QTEST_MAIN(TestPlanTariff)
#include "tst_plan_tariff.moc"
