/*
 * Lets the user put a plan together and shows its price after each change. The sliders and the
 * switch write into m_plan, and reprice() then works out the whole price again from it and fills
 * the three labels. makeInvoice() closes the panel with an invoice built from the same m_plan,
 * which makePlanInvoiceDialog() awaits and unpacks. Nothing is sent to the service here; that is
 * left to the caller.
 */
#include "ui/account_wallet/make_invoice_screen.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/utils/core/prices.h"
#include "ui/utils/widgets/theme.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno {

MakeInvoiceScreen::MakeInvoiceScreen(QWidget *context, bool dark, const AppLocalizations &l10n)
    : CentredPanel(context, dark, PanelSize{0, theme::kDialogWideInset, theme::kPlanBuilderHeight, 0}, PanelFrame::Sheet), m_l10n(l10n)
{
    setObjectName(QStringLiteral("MakeInvoiceScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kPagePadding, theme::kDialogPadding / 2, theme::kPagePadding,
                               theme::kDialogPadding);
    addCloseRow(layout, QStringLiteral("closeButton"));

    // The discount row keeps its height when there is no discount.
    auto *discountRow = new QWidget(this);
    discountRow->setFixedHeight(theme::kSettingRowHeight);
    auto *dl = new QHBoxLayout(discountRow);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addStretch();
    m_total = new QLabel(discountRow);
    m_total->setObjectName(QStringLiteral("totalWords"));
    m_total->setFont(theme::font(theme::kBillingTitleSize));
    dl->addWidget(m_total);
    m_discountLabel = new QLabel(discountRow);
    m_discountLabel->setObjectName(QStringLiteral("discountText"));
    m_discountLabel->setFont(theme::font(theme::kBillingTitleSize, QFont::Bold));
    dl->addWidget(m_discountLabel);
    dl->addStretch();
    layout->addWidget(discountRow);

    m_payable = new QLabel(this);
    m_payable->setObjectName(QStringLiteral("payableWords"));
    m_payable->setAlignment(Qt::AlignCenter);
    m_payable->setFont(theme::font(theme::kPriceWordsSize, QFont::Bold));
    layout->addWidget(m_payable);

    // Each slider starts from the value in m_plan, so the handles and the first price agree. The
    // limits match the ranges noted in PlanChoice; planPrice() does not clamp, so a wider range
    // here reaches the tariff as it is.
    m_conversations = new ContinuousSliderRow(pickText(l10n, "مکالمه", "Conversations"),
                                              400, 10000, m_plan.conversations, dark, this);
    m_archive = new ContinuousSliderRow(QStringLiteral("ماه آرشیو"), 1, 24, m_plan.archive, dark, this);
    m_upload = new ContinuousSliderRow(QStringLiteral("مگ آپلود"), 4, 30, m_plan.upload, dark, this);
    for (auto [row, field] : {std::pair{m_conversations, &PlanChoice::conversations},
                              std::pair{m_archive, &PlanChoice::archive}, std::pair{m_upload, &PlanChoice::upload}}) {
        // The member pointer is copied into the lambda, so each row goes on writing its own field
        // of m_plan after the loop has ended.
        connect(row, &ContinuousSliderRow::valueChanged, this, [this, field = field](int v) {
            m_plan.*field = v;
            reprice();
        });
        layout->addWidget(row);
    }

    auto *switchRow = new QHBoxLayout;
    m_switchRow = switchRow;
    auto *switchText = new QLabel(QStringLiteral("حذف متن قدرت یافته از لومنو"), this);
    switchText->setFont(theme::font(theme::kBillingTitleSize));
    switchRow->addWidget(switchText);
    switchRow->addStretch();
    m_switch = new ToggleSwitch(false, this);
    m_switch->setObjectName(QStringLiteral("noBrandSwitch"));
    connect(m_switch, &ToggleSwitch::flipped, this, &MakeInvoiceScreen::setNoBrand);
    switchRow->addWidget(m_switch);
    layout->addLayout(switchRow);
    layout->addStretch();

    auto *make = filledButton(pickText(l10n, "ساخت صورتحساب", "Make Invoice"),
                              theme::kPrimaryButtonWidth, theme::kPrimaryButtonHeight, this);
    make->setObjectName(QStringLiteral("makeInvoice"));
    connect(make, &QPushButton::clicked, this, &MakeInvoiceScreen::makeInvoice);
    layout->addWidget(make, 0, Qt::AlignHCenter);
    // Comes last because it writes to all three labels, which must exist by then. It gives the
    // panel its first price, 16,000 for the default plan.
    reprice();
}

void MakeInvoiceScreen::setNoBrand(bool on)
{
    m_plan.noBrand = on;
    // The switch shows what it was given: build it again with the new value.
    auto *fresh = new ToggleSwitch(on, this);
    fresh->setObjectName(QStringLiteral("noBrandSwitch"));
    connect(fresh, &ToggleSwitch::flipped, this, &MakeInvoiceScreen::setNoBrand);
    m_switchRow->replaceWidget(m_switch, fresh);
    // This can run inside the old switch's own flipped signal, so that switch must outlive the
    // call; the event loop deletes it later.
    m_switch->deleteLater();
    m_switch = fresh;
    reprice();
}

// With 1,250 conversations and the other values at their least, the base is 50,000 and the
// discount 5, so the total and the per cent are shown. At 1,249 the base is 49,960 and both labels
// are cleared.
void MakeInvoiceScreen::reprice()
{
    const PlanPrice price = planPrice(m_plan);
    m_discount = price.discount;
    if (price.discount > 0) {
        m_total->setText(priceToWords(price.total));
        m_discountLabel->setText(QStringLiteral("  %1% تخفیف").arg(price.discount));
    } else {
        m_total->clear();
        m_discountLabel->clear();
    }
    m_payable->setText(priceToWords(price.payable));
}

QString MakeInvoiceScreen::discountText() const
{
    // Trimming takes off the two spaces that set the per cent apart from the total on screen.
    return m_discount > 0 ? m_total->text() + QLatin1Char('|') + m_discountLabel->text().trimmed() : QString();
}

QString MakeInvoiceScreen::payableText() const
{
    return m_payable->text();
}

void MakeInvoiceScreen::makeInvoice()
{
    finish(QVariant::fromValue(makePlanInvoice(m_plan)));
}

QCoro::Task<std::optional<Invoice>> makePlanInvoiceDialog(QWidget *context, bool dark)
{
    auto *dialog = new MakeInvoiceScreen(context, dark, AppLocalizations::of(context));
    const auto result = co_await showPanel(dialog);
    // A missing result and one that holds something other than an Invoice both end as nullopt, so
    // the caller has one case to test.
    if (!result || !result->canConvert<Invoice>())
        co_return std::nullopt;
    co_return result->value<Invoice>();
}

}  // namespace lumeno
