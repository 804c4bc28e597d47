/*
 * Prices a plan and turns it into an invoice that waits for payment; the invoice takes its price
 * from planPrice(), which also feeds the plan builder's labels.
 */
#include "ui/account_wallet/plan_tariff.h"

#include "data/clock.h"
#include "server/codes.h"

namespace lumeno {

// 10,000 conversations, 24 months and 4 MB give a base of 400,000 + 138,000 = 538,000, so the
// discount is 50. With noBrand 215,200 is added, and the discount covers that too: 753,200 becomes
// 376,600. Fractions are cut off, not rounded.
PlanPrice planPrice(const PlanChoice &plan)
{
    PlanPrice price;
    double t = plan.conversations * 0.2;
    t = (plan.archive - 1) * t;
    t = t * 3;
    const double sum = plan.conversations * 40.0 + t + (plan.upload - 4) * 500.0;
    price.base = qint64(sum);

    const qint64 b = price.base;
    price.discount = b < 50000 ? 0 : b < 100000 ? 5 : b < 200000 ? 10 : b < 300000 ? 20 : b < 500000 ? 35 : 50;
    if (plan.noBrand)
        price.surcharge = b < 100000 ? 60000 : qint64(double(b) * 0.4);
    price.total = b + price.surcharge;
    price.payable = qint64(double(price.total) * ((100 - price.discount) / 100.0));
    return price;
}

Invoice makePlanInvoice(const PlanChoice &plan)
{
    Invoice invoice;
    invoice.code = generateNumericCode(10);
    invoice.account = QStringLiteral("account");
    invoice.conversations = plan.conversations;
    invoice.operators = 1;
    invoice.archive = plan.archive;
    invoice.upload = plan.upload;
    invoice.modifyDate = nowMillis();
    invoice.price = planPrice(plan).payable;
    invoice.status = QStringLiteral("wait");
    invoice.noBrand = plan.noBrand;
    return invoice;
}

}  // namespace lumeno
