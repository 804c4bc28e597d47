/*
 * Loads a widget's invoices, AI credit and dollar price one after another, and places new AI
 * orders. The outcome is published once at the end of each task; a successful order publishes the
 * initial state, which the page answers with a new load. A repository call may outlast the bloc,
 * so alive is tested after each one before a member is touched.
 */
#include "ui/widget_bot_charge/widget_bot_charge_bloc.h"

#include "data/json.h"
#include "data/repository/operator_repository.h"

#include <QDebug>

namespace lumeno {

WidgetBotChargeBloc::WidgetBotChargeBloc(OperatorRepository &repository, MWidget widget, QObject *parent)
    : Bloc(WidgetBotChargeInitial{}, parent), m_repository(repository), m_widget(std::move(widget))
{
}

QCoro::Task<> WidgetBotChargeBloc::handle(WidgetBotChargeEvent event)
{
    if (std::holds_alternative<WidgetBotChargeLoadAll>(event))
        co_await loadAll();
    else
        co_await addInvoice(std::get<WidgetBotChargeAddInvoice>(std::move(event)).invoice);
}

QCoro::Task<> WidgetBotChargeBloc::loadAll()
{
    auto alive = this->alive();
    m_invoices.clear();
    QList<Invoice> all;
    std::optional<Invoice> remaining;
    qint64 price = 0;
    try {
        all = co_await m_repository.getInvoices(m_widget.au);
        if (!alive)
            co_return;
        remaining = co_await m_repository.getAIRemaning(m_widget.au);
        if (!alive)
            co_return;
        price = co_await m_repository.getDollarPrice();
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : AI credit load failed:" << e.what();
        if (alive)
            publish(WidgetBotChargeFailed{});
        co_return;
    }
    if (!alive)
        co_return;
    // A zero price leaves the one from an earlier load in use; with no earlier one the load ends
    // as failed below.
    if (price != 0)
        m_dollarPrice = price;
    if (!remaining || !m_dollarPrice) {
        publish(WidgetBotChargeFailed{});
        co_return;
    }
    // Built apart and set at once, so that overlapping loads cannot mix.
    QList<Invoice> ai;
    // Walked backwards to put the server's last first: A, B-aibot, C-aibot becomes C-aibot,
    // B-aibot.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->code.contains(QLatin1String("-aibot")))
            ai.append(*it);
    }
    m_invoices = ai;
    m_remaining = remaining->conversations;
    publish(WidgetBotChargeLoaded{QString::fromStdString(json::realText(m_remaining)), m_invoices, *m_dollarPrice});
}

QCoro::Task<> WidgetBotChargeBloc::addInvoice(Invoice invoice)
{
    auto alive = this->alive();
    // Set before sending, so that the refused state carries it too.
    invoice.account = m_widget.au;
    bool added = false;
    try {
        added = co_await m_repository.addInvoice(invoice);
    } catch (const std::exception &e) {
        // added stays false here, so a call that throws ends like a refusal.
        qWarning().noquote() << "mylog : AI order failed:" << e.what();
    }
    if (!alive)
        co_return;
    if (added)
        publish(WidgetBotChargeInitial{});
    else
        publish(WidgetBotChargeOrderRefused{invoice});
}

}  // namespace lumeno
