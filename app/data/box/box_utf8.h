#pragma once

#include <QByteArrayView>
#include <QString>

namespace lumeno {

// Decodes UTF-8 and refuses what is not well formed: stray or missing
// continuation bytes, overlong forms, encoded surrogates, code points past
// U+10FFFF. A leading byte-order mark is kept as text. Opening a box decodes
// every text it holds, so this is the hot path of an open.
bool decodeStrictUtf8(QByteArrayView bytes, QString &out);

}  // namespace lumeno
