#pragma once

#include "data/invoice.h"
#include "data/widget.h"
#include "ui/utils/core/bloc.h"

#include <QList>
#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

namespace lumeno {

class OperatorRepository;

struct WidgetBotChargeLoadAll {};
struct WidgetBotChargeAddInvoice {
    Invoice invoice;
};
using WidgetBotChargeEvent = std::variant<WidgetBotChargeLoadAll, WidgetBotChargeAddInvoice>;

struct WidgetBotChargeInitial {};
struct WidgetBotChargeLoaded {
    QString remaining;        // dollars, "12.0"
    QList<Invoice> invoices;  // AI invoices, the server's last first
    qint64 dollarPrice = 0;   // ten times the Tomans of one dollar
};
// The credit could not be shown: refused, unreachable, or no dollar price yet.
struct WidgetBotChargeFailed {};
// The service refused (or never answered) the new order; what was shown stays.
struct WidgetBotChargeOrderRefused {
    Invoice invoice;  // as ordered, to send again
};
using WidgetBotChargeState = std::variant<WidgetBotChargeInitial, WidgetBotChargeLoaded, WidgetBotChargeFailed,
                                          WidgetBotChargeOrderRefused>;

// A widget's AI-bot credit in dollars and its AI invoices.
class WidgetBotChargeBloc : public Bloc<WidgetBotChargeEvent, WidgetBotChargeState> {
    Q_OBJECT
public:
    WidgetBotChargeBloc(OperatorRepository &repository, MWidget widget, QObject *parent = nullptr);

    const QList<Invoice> &invoices() const { return m_invoices; }
    std::optional<qint64> dollarPrice() const { return m_dollarPrice; }
    double remaining() const { return m_remaining; }

protected:
    QCoro::Task<> handle(WidgetBotChargeEvent event) override;

private:
    QCoro::Task<> loadAll();
    QCoro::Task<> addInvoice(Invoice invoice);

    OperatorRepository &m_repository;
    MWidget m_widget;
    QList<Invoice> m_invoices;
    double m_remaining = 0;
    std::optional<qint64> m_dollarPrice;  // kept across loads once the service named one
};

// The Tomans of one dollar from the service's price.
inline qint64 unitPriceOf(qint64 dollarPrice) { return dollarPrice / 10; }

}  // namespace lumeno
