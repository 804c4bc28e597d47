/*
 * Renders a key as text, quoting text keys so 7 and "7" differ.
 */
#include "data/box/box_key.h"

namespace lumeno {

QString BoxKey::toString() const
{
    return isInt() ? QString::number(intKey()) : QLatin1Char('"') + textKey() + QLatin1Char('"');
}

}  // namespace lumeno
