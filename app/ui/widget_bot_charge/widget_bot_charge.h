#pragma once

#include "data/invoice.h"
#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"

#include <QCoro/QCoroTask>

namespace lumeno {

class WidgetBotChargeBloc;

// One widget's AI-bot credit: what is left in dollars, ordering more, and
// the widget's AI invoices.
class WidgetBotCharge : public BarPage {
    Q_OBJECT
public:
    WidgetBotCharge(MWidget widget, bool dark, QWidget *parent = nullptr);
    WidgetBotChargeBloc *bloc() const { return m_bloc; }

    QCoro::Task<> increase();
    QCoro::Task<> openInvoice(Invoice invoice);

protected:
    void retry() override;

private:
    void render();
    void showContent();
    QCoro::Task<> offerOrderAgain(Invoice invoice);

    qint64 m_unitPrice = 0;
    WidgetBotChargeBloc *m_bloc = nullptr;
};

}  // namespace lumeno
