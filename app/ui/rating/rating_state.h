#pragma once

#include <QString>
#include <variant>

namespace lumeno {

struct RatingInitial {};
// The reload did not reach the server; a new RatingLoadRequest tries again.
struct RatingLoadFailed {};

// What became of the save this state answers; None on every other state.
enum class RatingOutcome { None, Saved, Refused, Failed };

// The values the server holds.
struct RatingLoaded {
    bool show = false;
    QString message;
    RatingOutcome outcome = RatingOutcome::None;
};

using RatingState = std::variant<RatingInitial, RatingLoadFailed, RatingLoaded>;

}  // namespace lumeno
