#pragma once

#include <QString>

#include <variant>

namespace lumeno {

// Idle, or the answer of the last send: "sent", "error" (refused) or
// "unreachable" (the server was not reached). Empty once the alert is closed.
struct GroupMessInitial {
    QString status;
};
// A send is on its way.
struct GroupMessSending {};

using GroupMessState = std::variant<GroupMessInitial, GroupMessSending>;

inline const QString kGroupMessSent = QStringLiteral("sent");
inline const QString kGroupMessError = QStringLiteral("error");
inline const QString kGroupMessUnreachable = QStringLiteral("unreachable");

}  // namespace lumeno
