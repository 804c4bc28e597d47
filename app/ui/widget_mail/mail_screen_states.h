#pragma once

#include "ui/utils/core/document_uploads.h"

#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct MailScreenInitial {};

// The mail settings as the widget record holds them: after a save that did
// not go through, still the ones from before it.
struct MailScreenLoaded {
    bool flag = false;
    QString title;
    QString content;
    std::optional<UploadEnd> outcome;  // of the save this state answers; none after a load
};

using MailScreenState = std::variant<MailScreenInitial, MailScreenLoaded>;

}  // namespace lumeno
