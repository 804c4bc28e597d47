#pragma once

#include <QString>

namespace lumeno {

// Random identifiers for new records, ids and file names. Identifiers, not
// secrets: one shared generator, seeded once by the system.
inline constexpr char kCodeAlphabet[] = "mqr75av9wbcijkl4utxyes8opzf36n1d2gh";

// Length of a new record's code.
inline constexpr int kCodeLength = 10;

// n characters of the code alphabet; "" when n <= 0.
QString generateCode(int n);
// n decimal digits; "" when n <= 0.
QString generateNumericCode(int n);

}  // namespace lumeno
