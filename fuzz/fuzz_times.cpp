// Server times: the quick reading of the plain form agrees with the general
// parser on every text, in zones with offset changes, also when the zone
// changes between two readings.
#include "data/clock.h"
#include "ui/utils/core/dates.h"

#include <QTimeZone>

#include <array>
#include <cstdint>
#include <cstdlib>

using namespace lumeno;

namespace {

const std::array<QTimeZone, 4> &zones()
{
    static const std::array<QTimeZone, 4> all{QTimeZone("Asia/Tehran"), QTimeZone("Europe/Berlin"),
                                              QTimeZone("Australia/Lord_Howe"), QTimeZone::utc()};
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    setClock(Clock{[] { return qint64(1700000000) * 1000000; }, zones()[data[0] % zones().size()]});
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::optional<qint64> quick = serverTimeMillis(text);
    const std::optional<QDateTime> parsed = parseServerTime(text);
    std::optional<qint64> general;
    if (parsed && parsed->isValid())
        general = parsed->toMSecsSinceEpoch();
    if (quick != general)
        std::abort();
    return 0;
}
