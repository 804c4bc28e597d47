/*
 * Requests a view hands the rating controller: reload the widget, or save both values.
 */
#pragma once

#include <QString>
#include <variant>

namespace lumeno {

struct RatingLoadRequest {};
struct RatingSet {
    bool show = false;
    QString message;
};

using RatingEvent = std::variant<RatingLoadRequest, RatingSet>;

}  // namespace lumeno
