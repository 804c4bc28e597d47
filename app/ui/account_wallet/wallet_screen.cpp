/*
 * Draws the billing page from the state of its bloc and turns the user's choices into bloc events.
 * render() runs on each state change: the initial state asks for a load, a loaded one rebuilds the
 * content, and a refused order opens a question over what is shown. The upgrade and order-again
 * dialogs are coroutines that end by adding an event, so their outcome comes back through
 * render().
 */
#include "ui/account_wallet/wallet_screen.h"

#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/account_wallet/invoice_detail_screen.h"
#include "ui/account_wallet/make_invoice_screen.h"
#include "ui/account_wallet/wallet_bloc.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

WalletScreen::WalletScreen(bool dark, Operator op, QWidget *parent)
    : BarPage(pickText("خرید و صورتحساب", "Purchase and billing"), {}, dark,
              {Body::Loading, 0,
               pickText("دریافت اطلاعات خرید ممکن نشد.",
                        "The billing information could not be loaded.")},
              parent)
{
    setObjectName(QStringLiteral("WalletScreen"));
    m_bloc = new WalletBloc(OperatorRepository::instance(), std::move(op), this);
    connect(m_bloc, &WalletBloc::stateChanged, this, &WalletScreen::render);
    // The bloc was already at WalletInitial when the signal was connected, so this first call is
    // what starts the loading.
    render();
}

void WalletScreen::retry()
{
    m_bloc->add(WalletEventLoadAll{});
}

void WalletScreen::render()
{
    const WalletState &state = m_bloc->state();
    if (std::holds_alternative<WalletInitial>(state)) {
        showLoading();
        // The bloc also returns to this state after asking for the free plan, so this line drives
        // its next try too.
        m_bloc->add(WalletEventLoadAll{});
    } else if (std::holds_alternative<WalletLoaded>(state)) {
        showContent();
    } else if (const auto *failed = std::get_if<WalletFailed>(&state)) {
        // A reload keeps what was shown; only a first load shows the failure.
        if (showsContent())
            return;
        showFailed(failed->gaveUp ? pickText("حساب شما هنوز اعتباری ندارد. کمی بعد دوباره تلاش کنید.",
                                             "Your account has no credit yet. Try again in a while.")
                                  : QString());
    } else {
        // Waits for the event loop, so that the dialog does not open inside the bloc's state
        // change. The invoice is copied because the state may have moved on by then, and the timer
        // is dropped if the screen goes first.
        QTimer::singleShot(0, this, [this, refused = std::get<WalletInvoiceRefused>(state)] {
            offerOrderAgain(refused.invoice);
        });
    }
}

void WalletScreen::showContent()
{
    const auto &loaded = std::get<WalletLoaded>(m_bloc->state());
    const auto &l10n = AppLocalizations::of(this);
    QVBoxLayout *column = freshContent();
    QWidget *box = column->parentWidget();
    auto *heading = new QLabel(pickText("اعتبار باقیمانده", "Remaning Charge"), box);
    heading->setObjectName(QStringLiteral("remainingHeading"));
    heading->setFont(theme::font(theme::kNavTitleSize, QFont::Bold));
    column->addWidget(heading);
    for (const auto &[title, value] : planInvoiceRows(l10n, loaded.remaining))
        column->addWidget(new RemaningWidget(title, value, m_dark, box));

    auto *up = filledButton(pickText("ارتقاء", "Upgrade"), theme::kSmallButtonWidth,
                            theme::kSmallButtonHeight, box);
    up->setObjectName(QStringLiteral("upgradeButton"));
    connect(up, &QPushButton::clicked, this, [this] { upgrade(); });
    column->addWidget(up, 0, Qt::AlignHCenter);
    column->addSpacing(theme::kTileGap);
    addInvoiceList(column, loaded.invoices, m_dark, [this](const Invoice &invoice) { openInvoice(invoice); }, box);
    column->addStretch();
}

QCoro::Task<> WalletScreen::upgrade()
{
    QPointer<WalletScreen> self(this);
    const std::optional<Invoice> invoice = co_await makePlanInvoiceDialog(this, m_dark);
    // The screen can go while the dialog is open, so self is tested before m_bloc is used.
    if (!self || !invoice)
        co_return;
    m_bloc->add(WalletEventAddInvoice{*invoice});
}

// The invoice goes out again as it was, with the code it was given the first time.
QCoro::Task<> WalletScreen::offerOrderAgain(Invoice invoice)
{
    QPointer<WalletScreen> self(this);
    const bool again = co_await reportRefusedInvoice(this, m_dark);
    if (self && again)
        m_bloc->add(WalletEventAddInvoice{invoice});
}

QCoro::Task<> WalletScreen::openInvoice(Invoice invoice)
{
    // Nothing of the screen is used after the wait, so no QPointer is needed here.
    co_await showPanel(new InvoiceDetailScreen(this, AppLocalizations::of(this), m_dark, std::move(invoice)));
}

}  // namespace lumeno
