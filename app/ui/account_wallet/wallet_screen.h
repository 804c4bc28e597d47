#pragma once

#include "data/invoice.h"
#include "data/operator.h"
#include "ui/utils/widgets/bar_page.h"

#include <QCoro/QCoroTask>

namespace lumeno {

class WalletBloc;

// The signed-in operator's billing page: the credit left on his plan, the
// upgrade to a bigger plan and his plan invoices.
class WalletScreen : public BarPage {
    Q_OBJECT
public:
    WalletScreen(bool dark, Operator op, QWidget *parent = nullptr);
    WalletBloc *bloc() const { return m_bloc; }

    QCoro::Task<> upgrade();
    QCoro::Task<> openInvoice(Invoice invoice);

protected:
    void retry() override;

private:
    void render();
    void showContent();
    QCoro::Task<> offerOrderAgain(Invoice invoice);

    WalletBloc *m_bloc = nullptr;
};

}  // namespace lumeno
