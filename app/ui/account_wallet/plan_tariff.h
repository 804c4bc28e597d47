#pragma once

#include "data/invoice.h"

namespace lumeno {

// The plan an owner puts together in the plan builder.
struct PlanChoice {
    int conversations = 400;  // 400 .. 10,000
    int archive = 1;          // months, 1 .. 24
    int upload = 4;           // MB per file, 4 .. 30
    bool noBrand = false;     // drop the credit line that names the service
};

// All in Tomans, computed in doubles in the tariff's own order.
struct PlanPrice {
    qint64 base = 0;
    int discount = 0;  // per cent, chosen by the base alone
    qint64 surcharge = 0;
    qint64 total = 0;  // base + surcharge
    qint64 payable = 0;
};

PlanPrice planPrice(const PlanChoice &plan);

// The unpaid invoice of a plan; its account is a placeholder the wallet fills.
Invoice makePlanInvoice(const PlanChoice &plan);

}  // namespace lumeno
