#pragma once

#include <QByteArray>

#include <optional>

namespace lumeno {

// The bytes a picked logo is uploaded as: a picture wider than 200 is scaled
// to exactly 200 wide (height in proportion, rounded) and sent as a JPEG of
// quality 100; a narrower one is sent unchanged. None when the bytes are not
// a picture.
std::optional<QByteArray> logoUploadBytes(const QByteArray &picked);

}  // namespace lumeno
