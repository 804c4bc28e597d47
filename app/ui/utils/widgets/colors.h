#pragma once

#include <QColor>
#include <QString>

namespace lumeno {

// "#RRGGBB" or "RRGGBB" as an opaque colour: the hexadecimal number plus
// FF000000, kept to 32 bits. Throws FormatError for a text that is not
// hexadecimal.
QColor hexToColor(const QString &text);

}  // namespace lumeno
