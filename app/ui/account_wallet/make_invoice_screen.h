#pragma once

#include "ui/account_wallet/plan_tariff.h"
#include "ui/utils/widgets/centred_panel.h"

class QHBoxLayout;
class QLabel;
class QWidget;

namespace lumeno {

class AppLocalizations;
class ContinuousSliderRow;
class ToggleSwitch;

// The plan builder: three sliders and the no-brand switch, priced on the
// spot; "Make Invoice" closes it with the new unpaid invoice.
class MakeInvoiceScreen : public CentredPanel {
    Q_OBJECT
public:
    MakeInvoiceScreen(QWidget *context, bool dark, const AppLocalizations &l10n);

    const PlanChoice &plan() const { return m_plan; }
    int discount() const { return m_discount; }
    ContinuousSliderRow *conversationsRow() const { return m_conversations; }
    ContinuousSliderRow *archiveRow() const { return m_archive; }
    ContinuousSliderRow *uploadRow() const { return m_upload; }
    void setNoBrand(bool on);
    // What the dialog shows: the total before the discount and its per cent
    // ("" when there is no discount), and the amount to pay.
    QString discountText() const;
    QString payableText() const;
    void makeInvoice();

private:
    void reprice();

    const AppLocalizations &m_l10n;
    PlanChoice m_plan;
    int m_discount = 0;
    ContinuousSliderRow *m_conversations = nullptr;
    ContinuousSliderRow *m_archive = nullptr;
    ContinuousSliderRow *m_upload = nullptr;
    ToggleSwitch *m_switch = nullptr;
    QHBoxLayout *m_switchRow = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_discountLabel = nullptr;
    QLabel *m_payable = nullptr;
};

// Opens the plan builder; the new invoice, or nullopt when it was closed.
QCoro::Task<std::optional<Invoice>> makePlanInvoiceDialog(QWidget *context, bool dark);

}  // namespace lumeno
