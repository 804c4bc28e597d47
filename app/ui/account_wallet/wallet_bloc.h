#pragma once

#include "data/invoice.h"
#include "data/operator.h"
#include "ui/utils/core/bloc.h"

#include <QList>
#include <QCoro/QCoroTask>

#include <chrono>
#include <variant>

namespace lumeno {

class OperatorRepository;

struct WalletEventLoadAll {};
struct WalletEventAddInvoice {
    Invoice invoice;
};
using WalletEvent = std::variant<WalletEventLoadAll, WalletEventAddInvoice>;

struct WalletInitial {};
struct WalletLoaded {
    Invoice remaining;
    QList<Invoice> invoices;  // the server's last first
};
// The wallet could not be loaded: a request failed, the operator was
// refused, or no plan record came even after asking for the free plan.
struct WalletFailed {
    bool gaveUp = false;  // the free plan never arrived
};
// The service refused (or never answered) the new invoice; what was shown stays.
struct WalletInvoiceRefused {
    Invoice invoice;  // as ordered, to send again
};
using WalletState = std::variant<WalletInitial, WalletLoaded, WalletFailed, WalletInvoiceRefused>;

// The signed-in operator's plan credit and plan invoices.
class WalletBloc : public Bloc<WalletEvent, WalletState> {
    Q_OBJECT
public:
    WalletBloc(OperatorRepository &repository, Operator op, QObject *parent = nullptr);

    const QList<Invoice> &invoices() const { return m_invoices; }
    // How often a load without a plan record asks for the free plan before
    // it gives up, and the pause before each new load.
    void setFreePlanRetry(int attempts, std::chrono::milliseconds delay);
    int freePlanRequests() const { return m_freeRequests; }

protected:
    QCoro::Task<> handle(WalletEvent event) override;

private:
    QCoro::Task<> loadAll();
    QCoro::Task<> addInvoice(Invoice invoice);

    OperatorRepository &m_repository;
    Operator m_operator;
    QList<Invoice> m_invoices;
    int m_freeAttempts = 3;
    std::chrono::milliseconds m_freeDelay{1500};
    int m_freeRequests = 0;  // since the last load that found a plan
};

}  // namespace lumeno
