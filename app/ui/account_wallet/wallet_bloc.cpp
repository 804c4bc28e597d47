/*
 * Loads the operator's plan credit and invoices, and orders new invoices, publishing the outcome
 * as a state. When there is no plan record, loadAll() asks for the free plan and publishes
 * WalletInitial; the wallet screen answers that state with a new load event, which closes the
 * retry loop. m_freeRequests carries the count from one load to the next.
 */
#include "ui/account_wallet/wallet_bloc.h"

#include "data/repository/operator_repository.h"

#include <QDebug>
#include <QCoro/QCoroTimer>

#include <algorithm>

namespace lumeno {

WalletBloc::WalletBloc(OperatorRepository &repository, Operator op, QObject *parent)
    : Bloc(WalletInitial{}, parent), m_repository(repository), m_operator(std::move(op))
{
}

void WalletBloc::setFreePlanRetry(int attempts, std::chrono::milliseconds delay)
{
    m_freeAttempts = attempts;
    m_freeDelay = delay;
}

QCoro::Task<> WalletBloc::handle(WalletEvent event)
{
    if (std::holds_alternative<WalletEventLoadAll>(event))
        co_await loadAll();
    else
        co_await addInvoice(std::get<WalletEventAddInvoice>(std::move(event)).invoice);
}

QCoro::Task<> WalletBloc::loadAll()
{
    // The bloc can be destroyed while a request is pending, so this guard is tested after each
    // wait, before members are touched again.
    auto alive = this->alive();
    QList<Invoice> invoices;
    std::optional<Invoice> remaining;
    std::optional<Operator> op;
    try {
        invoices = co_await m_repository.getInvoices(m_operator.au);
        if (!alive)
            co_return;
        remaining = co_await m_repository.getRemaning(m_operator.au);
        if (!alive)
            co_return;
        invoices.removeIf([](const Invoice &i) { return i.price == 0; });
        m_invoices = invoices;
        op = co_await m_repository.getOp(m_operator.au);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : wallet load failed:" << e.what();
        if (alive)
            publish(WalletFailed{false});
        co_return;
    }
    if (!alive)
        co_return;
    if (!op) {
        publish(WalletFailed{false});
        co_return;
    }
    if (!remaining) {
        // No plan record yet: ask for the free plan and load again, a few times.
        if (m_freeRequests >= m_freeAttempts) {
            // Starts the count afresh, so a later retry gets its full number of requests.
            m_freeRequests = 0;
            publish(WalletFailed{true});
            co_return;
        }
        ++m_freeRequests;
        try {
            co_await m_repository.makeFree(m_operator.au);
        } catch (const std::exception &e) {
            qWarning().noquote() << "mylog : free plan request failed:" << e.what();
        }
        if (!alive)
            co_return;
        // With three attempts, the first request is followed by a new load at once, the second and
        // third by the pause, and the fourth load without a record gives up. A request that threw
        // counts as well.
        if (m_freeRequests > 1)
            co_await QCoro::sleepFor(m_freeDelay);
        if (!alive)
            co_return;
        publish(WalletInitial{});
        co_return;
    }
    m_freeRequests = 0;
    // A copy is reversed, so m_invoices keeps the server's order.
    QList<Invoice> shown = m_invoices;
    std::reverse(shown.begin(), shown.end());
    publish(WalletLoaded{*remaining, shown});
}

QCoro::Task<> WalletBloc::addInvoice(Invoice invoice)
{
    auto alive = this->alive();
    // Replaces the placeholder that makePlanInvoice() put there.
    invoice.account = m_operator.au;
    bool added = false;
    try {
        added = co_await m_repository.addInvoice(invoice);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : new invoice failed:" << e.what();
    }
    if (!alive)
        co_return;
    if (added)
        add(WalletEventLoadAll{});
    else
        publish(WalletInvoiceRefused{invoice});
}

}  // namespace lumeno
