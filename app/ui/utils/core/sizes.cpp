#include "ui/utils/core/sizes.h"

#include <array>
#include <cmath>

namespace lumeno {

QString getFileSizeString(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("0 b");
    static const std::array<QString, 5> units{QStringLiteral(" b"), QStringLiteral(" kb"), QStringLiteral(" mb"),
                                              QStringLiteral(" gb"), QStringLiteral(" tb")};
    const double count = std::fabs(double(bytes));
    const int i = std::min(int(std::floor(std::log(count) / std::log(1024.0))), int(units.size()) - 1);
    const double size = std::round(count / std::pow(1024.0, i));
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(qint64(size)) + units[size_t(i)];
}

}  // namespace lumeno
