#pragma once

#include <QString>

#include <variant>

namespace lumeno {

// What the mail screen tells its controller.

struct MailScreenLoadRequest {};
// Saves the three mail settings as the operator left them.
struct MailScreenSet {
    bool flag = false;
    QString title;
    QString content;
};

using MailScreenEvent = std::variant<MailScreenLoadRequest, MailScreenSet>;

}  // namespace lumeno
