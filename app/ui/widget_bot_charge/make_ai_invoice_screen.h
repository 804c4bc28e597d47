#pragma once

#include "data/invoice.h"
#include "ui/utils/widgets/centred_panel.h"

class QLabel;

namespace lumeno {

class AppLocalizations;
class ContinuousSliderRow;

// The AI credit order: 5 to 100 dollars priced in Tomans; "Make Invoice"
// closes it with the new unpaid AI invoice.
class MakeAiInvoiceScreen : public CentredPanel {
    Q_OBJECT
public:
    MakeAiInvoiceScreen(QWidget *context, bool dark, qint64 unitPrice, const AppLocalizations &l10n);

    int dollars() const { return m_dollars; }
    qint64 price() const;
    QString priceText() const;
    QString noteText() const;
    ContinuousSliderRow *dollarsRow() const { return m_row; }
    void makeInvoice();

    // About how many answers the credit buys.
    static qint64 estimatedAnswers(int dollars);
    static Invoice makeAiInvoice(int dollars, qint64 price);

private:
    void reprice();

    const AppLocalizations &m_l10n;
    qint64 m_unitPrice;
    int m_dollars = 5;
    ContinuousSliderRow *m_row = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_note = nullptr;
};

// What an AI invoice bought and the amount to pay, with the payment button.
class AiInvoiceDetailScreen : public CentredPanel {
    Q_OBJECT
public:
    AiInvoiceDetailScreen(QWidget *context, const AppLocalizations &l10n, bool dark, Invoice invoice);
};

}  // namespace lumeno
