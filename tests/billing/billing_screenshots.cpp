// Pictures of the statistics and billing screens and their dialogs as the
// console shows them: Persian, right to left, light and dark, with the
// stand-in's sample data. Run by scripts/screenshots.sh on a virtual screen;
// the folder to write to is its one argument.

#include "support/screenshot.h"
#include "billing_fixture.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/account_wallet/invoice_detail_screen.h"
#include "ui/account_wallet/make_invoice_screen.h"
#include "ui/account_wallet/wallet_screen.h"
#include "ui/op_analytics/op_analytics_screen.h"
#include "ui/utils/widgets/jalali_range_picker.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_analytics/widget_analytics_screen.h"
#include "ui/widget_bot_charge/make_ai_invoice_screen.h"
#include "ui/widget_bot_charge/widget_bot_charge.h"

#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>


using namespace lumeno;
using namespace lumeno::test;

namespace {

QDir g_out;
// Stays false once any save fails, because the results are joined with &=. Later pictures are
// still attempted, and the exit status tells the result at the end.
bool g_ok = true;

// The window, and over it, dimmed, the open panel when there is one; an alert
// brings its own shade.
void save(QWidget *window, const QString &name, QWidget *panel = nullptr)
{
    g_ok &= saveWindowWithPanel(window, g_out.filePath(name + QStringLiteral(".png")), panel);
}

template <class Panel>
Panel *waitPanel()
{
    // The lambda both assigns and tests, so the pointer found by the last poll is the one
    // returned. After three seconds without a visible panel it is null, and callers must check it.
    Panel *panel = nullptr;
    QTest::qWaitFor([&] { return (panel = openPanel<Panel>()) != nullptr; }, 3000);
    return panel;
}

void setSlider(QSlider *slider, double share)
{
    // The share is a fraction of the maximum, and a value between two steps goes to the upper one.
    // With a maximum of 100, a share of 0.21875 gives 21.875 and so 22.
    slider->setValue(int(std::ceil(share * slider->maximum())));
}

}  // namespace

// Exits with 2 when there is no folder to write to, with 1 when the fixture does not start or a
// picture was not saved, and with 0 otherwise.
LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    g_out = *folder;
    // Must come before the first screen is built, so that its texts are made with the Persian
    // strings in place.
    AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
    BillingFixture fixture;
    if (!fixture.start())
        return 1;

    QWidget window;
    window.resize(1280, 800);
    window.show();
    auto *holder = new QVBoxLayout(&window);
    holder->setContentsMargins(0, 0, 0, 0);
    auto show = [&](QWidget *screen) {
        // Deletes the previous screen at once, so pointers to it or its children, such as op or
        // rows, must not be used after the next show. The layout survives because it is not a
        // QWidget, and it then gives the new screen to the window as its parent.
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        holder->addWidget(screen);
        return screen;
    };
    // A fixed day keeps the chosen ranges the same whenever the pictures are taken.
    const QDate day(2024, 5, 12);

    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        Operator sara;
        sara.au = kSara;
        sara.name = QStringLiteral("سارا رضایی");
        sara.post = QStringLiteral("مدیر پشتیبانی");

        auto *op = new OpAnalyticsScreen(sara, kShop, dark);
        show(op);
        save(&window, QStringLiteral("op-statistics-empty") + mode);
        QTest::mouseClick(op->dateRow(), Qt::LeftButton);
        if (auto *picker = waitPanel<JalaliRangePanel>()) {
            save(&window, QStringLiteral("range-picker") + mode, picker);
            picker->close();
        }
        // The picker was closed without a choice, so the range, 12 to 13 May 2024, is set
        // directly.
        op->setRange(day, day.addDays(1));
        save(&window, QStringLiteral("op-statistics-range") + mode);
        // The answer is held back so the picture shows the wait.
        fixture.standIn.fault(QStringLiteral("analytics/op.php"), QStringLiteral("hold"));
        op->findChild<QPushButton *>(QStringLiteral("viewStatistics"))->click();
        QTest::qWaitFor([&] { return op->resultPage() == QLatin1String("processing"); }, 5000);
        save(&window, QStringLiteral("op-statistics-processing") + mode);
        // Changed only after the waiting picture is saved, since an answer let through earlier
        // could replace the processing page.
        fixture.standIn.fault(QStringLiteral("analytics/op.php"), QString());
        QTest::qWaitFor([&] { return op->resultPage() == QLatin1String("tiles"); }, 5000);
        save(&window, QStringLiteral("op-statistics-tiles") + mode);
        fixture.standIn.fault(QStringLiteral("analytics/op.php"), QStringLiteral("refuse"));
        op->setRange(day, day.addDays(2));
        op->findChild<QPushButton *>(QStringLiteral("viewStatistics"))->click();
        QTest::qWaitFor([&] { return op->resultPage() == QLatin1String("failed"); }, 5000);
        save(&window, QStringLiteral("op-statistics-failed") + mode);
        fixture.reset();

        MWidget shop;
        shop.au = kShop;
        shop.name = QStringLiteral("فروشگاه کتاب");
        shop.config.color = 0xFF448AFF;
        auto *wi = new WidgetAnalyticsScreen(shop, dark);
        show(wi);
        wi->setRange(day, day.addDays(1));
        wi->findChild<QPushButton *>(QStringLiteral("viewStatistics"))->click();
        QTest::qWaitFor([&] { return wi->resultPage() == QLatin1String("tiles"); }, 5000);
        save(&window, QStringLiteral("widget-statistics") + mode);

        auto *wallet = new WalletScreen(dark, sara);
        show(wallet);
        QTest::qWaitFor([&] { return wallet->shownPage() == QLatin1String("content"); }, 5000);
        save(&window, QStringLiteral("wallet") + mode);
        wallet->findChild<QPushButton *>(QStringLiteral("upgradeButton"))->click();
        if (auto *builder = waitPanel<MakeInvoiceScreen>()) {
            save(&window, QStringLiteral("plan-builder") + mode, builder);
            // Counts from 400 over a width of 9600, so 2500 becomes 2100 / 9600 = 0.21875. The
            // divisor is a double because integer division would give 0.
            setSlider(builder->conversationsRow()->slider(), (2500 - 400) / 9600.0);
            setSlider(builder->archiveRow()->slider(), 2 / 23.0);
            builder->setNoBrand(true);
            save(&window, QStringLiteral("plan-builder-discount") + mode, builder);
            builder->close();
        }
        const auto rows = wallet->findChildren<InvoiceDetailButton *>();
        // Takes at most two rows, and none when the list is empty. The status in the file name
        // keeps the two pictures apart when their statuses differ.
        for (int i = 0; i < rows.size() && i < 2; ++i) {
            rows[i]->tap();
            if (auto *details = waitPanel<InvoiceDetailScreen>()) {
                save(&window, QStringLiteral("invoice-details-%1").arg(details->invoice().status) + mode, details);
                details->close();
            }
        }
        // Set before the second wallet is created, so that its first load already meets the
        // dropped connection.
        fixture.standIn.fault(QStringLiteral("invoice/get-invoices.php"), QStringLiteral("drop"));
        auto *failedWallet = new WalletScreen(dark, sara);
        show(failedWallet);
        QTest::qWaitFor([&] { return failedWallet->shownPage() == QLatin1String("failed"); }, 5000);
        save(&window, QStringLiteral("wallet-failed") + mode);
        fixture.reset();

        auto *charge = new WidgetBotCharge(shop, dark);
        show(charge);
        QTest::qWaitFor([&] { return charge->shownPage() == QLatin1String("content"); }, 5000);
        save(&window, QStringLiteral("ai-credit") + mode);
        charge->findChild<QPushButton *>(QStringLiteral("increaseButton"))->click();
        if (auto *order = waitPanel<MakeAiInvoiceScreen>()) {
            setSlider(order->dollarsRow()->slider(), 15 / 95.0);
            save(&window, QStringLiteral("ai-order") + mode, order);
            order->close();
        }
        if (auto *row = charge->findChild<InvoiceDetailButton *>()) {
            row->tap();
            if (auto *details = waitPanel<AiInvoiceDetailScreen>()) {
                save(&window, QStringLiteral("ai-invoice-details") + mode, details);
                details->close();
            }
        }
        // In place before the order is sent, so that makeInvoice is refused and the alert appears.
        fixture.standIn.fault(QStringLiteral("invoice/add.php"), QStringLiteral("refuse"));
        charge->increase();
        if (auto *order = waitPanel<MakeAiInvoiceScreen>())
            order->makeInvoice();
        QTest::qWaitFor([] { return AlertDialog::current() != nullptr; }, 5000);
        if (AlertDialog *alert = AlertDialog::current()) {
            save(&window, QStringLiteral("invoice-refused") + mode, alert);
            // Dismisses the alert before the dark round, where AlertDialog::current() could
            // otherwise find this one and end the wait too early.
            alert->action(0)->click();
        }
        fixture.reset();
    }
    return g_ok ? 0 : 1;
}
