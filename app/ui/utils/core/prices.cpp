#include "ui/utils/core/prices.h"

#include <cmath>

namespace lumeno {

QString priceToWords(qint64 price)
{
    if (price < 1000)
        return QString::number(price) + QStringLiteral(" تومان");
    if (price < 1000000)
        return QString::number(price / 1000) + QStringLiteral(" هزار تومان");
    QString words = QString::number(price / 1000000) + QStringLiteral(" میلیون");
    const qint64 thousands = (price % 1000000) / 1000;
    if (thousands > 0)
        words += QStringLiteral(" و ") + QString::number(thousands) + QStringLiteral(" هزار");
    return words + QStringLiteral(" تومان");
}

qint64 aiPriceCalculatore(int dollars, qint64 dollarPrice)
{
    double v = double(dollars);
    if (dollars < 20)
        v = v + 2;
    else if (dollars <= 1500)
        v = v + v * 0.12;
    else
        v = v + v * 0.1;
    const double t = v * double(dollarPrice);
    return qint64(std::trunc(t + t * 0.1));
}

}  // namespace lumeno
