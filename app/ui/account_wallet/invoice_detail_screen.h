#pragma once

#include "data/invoice.h"
#include "ui/utils/widgets/centred_panel.h"

namespace lumeno {

class AppLocalizations;

// What a plan invoice holds and the amount to pay; unless it is paid,
// "پرداخت" opens its payment page in the browser and the dialog stays.
class InvoiceDetailScreen : public CentredPanel {
    Q_OBJECT
public:
    InvoiceDetailScreen(QWidget *context, const AppLocalizations &l10n, bool dark, Invoice invoice);
    const Invoice &invoice() const { return m_invoice; }

private:
    Invoice m_invoice;
};

// The plan invoice's row values, in the dialog's order.
QList<std::pair<QString, QString>> planInvoiceRows(const AppLocalizations &l10n, const Invoice &invoice);

}  // namespace lumeno
