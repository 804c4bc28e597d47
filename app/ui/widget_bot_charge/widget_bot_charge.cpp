/*
 * Shows the credit left for one widget's AI bot with its invoices, and lets the operator order
 * more. The bloc's state drives the page: render() turns each new state into a loading, content or
 * failure view, and the initial state also asks for a load. An order runs from the panel in
 * increase() to the bloc, which returns to the initial state on success, so the fresh list comes
 * from a reload. A refused order leaves the content standing and offers the same invoice again.
 */
#include "ui/widget_bot_charge/widget_bot_charge.h"

#include "data/repository/operator_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_bot_charge/make_ai_invoice_screen.h"
#include "ui/widget_bot_charge/widget_bot_charge_bloc.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno {

WidgetBotCharge::WidgetBotCharge(MWidget widget, bool dark, QWidget *parent)
    : BarPage(pickText("شارژ پنل هوش مصنوعی", "AI panel charge"), widget.name, dark,
              {Body::Loading, 0,
               pickText("دریافت اعتبار هوش مصنوعی ممکن نشد.",
                        "The AI credit could not be loaded.")},
              parent)
{
    setObjectName(QStringLiteral("WidgetBotCharge"));
    m_bloc = new WidgetBotChargeBloc(OperatorRepository::instance(), std::move(widget), this);
    connect(m_bloc, &WidgetBotChargeBloc::stateChanged, this, &WidgetBotCharge::render);
    // Nothing has signalled the initial state to this page, so this call draws it and queues the
    // first load.
    render();
}

void WidgetBotCharge::retry()
{
    m_bloc->add(WidgetBotChargeLoadAll{});
}

void WidgetBotCharge::render()
{
    const auto &state = m_bloc->state();
    if (std::holds_alternative<WidgetBotChargeInitial>(state)) {
        showLoading();
        m_bloc->add(WidgetBotChargeLoadAll{});
    } else if (std::holds_alternative<WidgetBotChargeLoaded>(state)) {
        showContent();
    } else if (std::holds_alternative<WidgetBotChargeFailed>(state)) {
        showFailed();
    } else {
        // Deferred to the event loop so that the dialog opens after the state signal has returned.
        // The state is copied because the bloc may move on meanwhile, and this as context drops
        // the call if the page is destroyed first.
        QTimer::singleShot(0, this, [this, refused = std::get<WidgetBotChargeOrderRefused>(state)] {
            offerOrderAgain(refused.invoice);
        });
    }
}

void WidgetBotCharge::showContent()
{
    const auto &loaded = std::get<WidgetBotChargeLoaded>(m_bloc->state());
    // Kept in a member because the button also works in the refused state, when the bloc holds no
    // Loaded value. A service price of 900000 gives 90000 Tomans a dollar.
    m_unitPrice = unitPriceOf(loaded.dollarPrice);
    QVBoxLayout *column = freshContent();
    QWidget *box = column->parentWidget();
    column->addWidget(new RemaningWidget(pickText("اعتبار باقیمانده", "Remaning Charge"),
                                         loaded.remaining + QLatin1Char('$'), m_dark, box));
    auto *more = filledButton(QStringLiteral("+ ") + pickText("افزایش اعتبار",
                                                              "AI Charge increase"),
                              theme::kSmallButtonWidth + 30, theme::kSmallButtonHeight, box);
    more->setObjectName(QStringLiteral("increaseButton"));
    connect(more, &QPushButton::clicked, this, [this] { increase(); });
    column->addWidget(more, 0, Qt::AlignTrailing);
    column->addSpacing(theme::kTileGap);
    addInvoiceList(column, loaded.invoices, m_dark, [this](const Invoice &invoice) { openInvoice(invoice); }, box);
    column->addStretch();
}

QCoro::Task<> WidgetBotCharge::increase()
{
    QPointer<WidgetBotCharge> self(this);
    auto *dialog = new MakeAiInvoiceScreen(this, m_dark, m_unitPrice, AppLocalizations::of(this));
    const auto result = co_await showPanel(dialog);
    // The page can be destroyed while the panel is open, so self is tested before m_bloc is
    // touched. A panel closed without an Invoice orders nothing.
    if (!self || !result || !result->canConvert<Invoice>())
        co_return;
    m_bloc->add(WidgetBotChargeAddInvoice{result->value<Invoice>()});
}

QCoro::Task<> WidgetBotCharge::offerOrderAgain(Invoice invoice)
{
    QPointer<WidgetBotCharge> self(this);
    const bool again = co_await reportRefusedInvoice(this, m_dark);
    if (self && again)
        m_bloc->add(WidgetBotChargeAddInvoice{invoice});
}

QCoro::Task<> WidgetBotCharge::openInvoice(Invoice invoice)
{
    co_await showPanel(new AiInvoiceDetailScreen(this, AppLocalizations::of(this), m_dark, std::move(invoice)));
}

}  // namespace lumeno
