/*
 * Turns hexadecimal text into an opaque colour, throwing for empty, overlong or non-hexadecimal
 * text.
 */
#include "ui/utils/widgets/colors.h"

#include "ui/utils/core/format_error.h"

namespace lumeno {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}  // namespace

QColor hexToColor(const QString &text)
{
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    // Sixteen digits are the most a 64-bit value holds, so the sum below can't overflow while it
    // is read.
    if (digits.isEmpty() || digits.size() > 16)
        throw FormatError("not a hexadecimal colour");
    quint64 value = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            throw FormatError("not a hexadecimal colour");
        value = value * 16 + quint64(d);
    }
    // For "#FF8000" the sum is 0xFF8000 + 0xFF000000 = 0xFFFF8000, with full alpha.
    return QColor::fromRgba(QRgb(quint32(value + 0xFF000000u)));
}

}  // namespace lumeno
