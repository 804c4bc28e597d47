/*
 * Shows one plan invoice as a column of title and value rows, followed by the amount to pay and
 * the payment button. planInvoiceRows() turns an invoice into those rows and stands apart from the
 * dialog because the wallet page lists the remaining credit with the same rows, there without an
 * amount.
 */
#include "ui/account_wallet/invoice_detail_screen.h"

#include "data/json.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/billing_parts.h"
#include "ui/utils/core/prices.h"
#include "ui/utils/widgets/theme.h"

#include <QVBoxLayout>

namespace lumeno {

// The operator row is a fixed text and does not read invoice.operators. The other three take their
// numbers from the invoice, so an archive of 3 reads as 3 months.
QList<std::pair<QString, QString>> planInvoiceRows(const AppLocalizations &l10n, const Invoice &invoice)
{
    return {
        {pickText(l10n, "تعداد مکالمات", "Converation"),
         QString::fromStdString(json::realText(invoice.conversations)) + QStringLiteral(" عدد")},
        {pickText(l10n, "مدت زمان آرشیو مکالمات", "Time to archive"),
         QString::number(invoice.archive) + QStringLiteral(" ماه")},
        {pickText(l10n, "حداکثر میزان آپلود در هر فایل", "Maximum Upload"),
         QStringLiteral("تا ") + QString::number(invoice.upload) + QStringLiteral(" MB")},
        {pickText(l10n, "تعداد اپراتور مجاز", "Operator Count"),
         QStringLiteral("نامحدود")},
    };
}

InvoiceDetailScreen::InvoiceDetailScreen(QWidget *context, const AppLocalizations &l10n, bool dark, Invoice invoice)
    : CentredPanel(context, dark, PanelSize{0, theme::kDialogWideInset, theme::kInvoiceDetailHeight, 0}, PanelFrame::Sheet), m_invoice(std::move(invoice))
{
    setObjectName(QStringLiteral("InvoiceDetailScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kPagePadding, theme::kDialogPadding / 2, theme::kPagePadding,
                               theme::kDialogPadding);
    addCloseRow(layout, QStringLiteral("closeButton"));
    // Reads m_invoice, since the parameter was moved from in the initialiser list.
    auto rows = planInvoiceRows(l10n, m_invoice);
    rows.append({QStringLiteral("مبلغ قابل پرداخت"), priceToWords(m_invoice.price)});
    for (const auto &[title, value] : rows)
        layout->addWidget(new RemaningWidget(title, value, dark, this));
    layout->addStretch();
    addPaymentButton(layout, m_invoice, this);
}

}  // namespace lumeno
