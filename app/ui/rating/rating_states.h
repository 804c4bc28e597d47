#pragma once

#include "ui/utils/core/document_uploads.h"

#include <QString>
#include <optional>
#include <variant>

namespace lumeno {

struct RatingInitial {};
// The reload did not reach the server; a new RatingLoadRequest tries again.
struct RatingLoadFailed {};

// The values the server holds.
struct RatingLoaded {
    bool show = false;
    QString message;
    std::optional<UploadEnd> outcome;  // of the save this state answers; none on every other state
};

using RatingState = std::variant<RatingInitial, RatingLoadFailed, RatingLoaded>;

}  // namespace lumeno
