#pragma once

#include <QString>

namespace lumeno {

// A byte count as "<n> <unit>" with the units b, kb, mb, gb and tb:
// 1536 gives "2 kb". Counts of 1024^5 and more stay in tb ("1024 tb");
// a negative count gives its magnitude's text with a minus sign.
QString getFileSizeString(qint64 bytes);

}  // namespace lumeno
