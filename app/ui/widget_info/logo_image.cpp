/*
 * Decodes a picked picture in memory and re-encodes it only when it is too wide; a failed encoding
 * also gives no bytes.
 */
#include "ui/widget_info/logo_image.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cmath>

namespace lumeno {

namespace {
constexpr int kLogoWidth = 200;
}

std::optional<QByteArray> logoUploadBytes(const QByteArray &picked)
{
    QBuffer source;
    source.setData(picked);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (image.width() <= kLogoWidth)
        return picked;
    // 600 by 301 becomes 200 by 100. For 1000 by 2 the height rounds to 0, which the max below
    // lifts to 1.
    const int height = int(std::lround(double(image.height()) * kLogoWidth / image.width()));
    const QImage scaled =
        image.scaled(kLogoWidth, std::max(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly);
    if (!scaled.save(&sink, "JPEG", 100))
        return std::nullopt;
    return out;
}

}  // namespace lumeno
