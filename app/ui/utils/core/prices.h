#pragma once

#include <QString>

namespace lumeno {

// An amount in Tomans as Persian words, Western digits: "25 هزار تومان".
QString priceToWords(qint64 price);

// The price in Tomans of `dollars` of AI-bot credit at `dollarPrice` Tomans a
// dollar. Computed in doubles, step by step, exactly as the server does; the
// build keeps the compiler from fusing the multiply-adds.
qint64 aiPriceCalculatore(int dollars, qint64 dollarPrice);

}  // namespace lumeno
