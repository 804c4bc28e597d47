#pragma once

#include "data/visitor.h"

#include <QString>

#include <variant>

namespace lumeno {

// What the visitor panel tells its controller.

// The panel's first build, or a state of another visitor.
struct ChatInfoScreenPageInitial {
    VisitorPtr visitor;
};
// "View Statistics": visits, then location, then rating.
struct ChatInfoScreenLoadStatics {
    QString opAu;
};
// "Save Data". An empty name leaves the visitor without one.
struct ChatInfoScreenUpdateVisitorData {
    QString name;
    QString phone;
    QString mail;
};
struct ChatInfoScreenNewTag {
    QString tag;
};
struct ChatInfoScreenDeleteTag {
    QString tag;
};

using ChatInfoScreenEvent = std::variant<ChatInfoScreenPageInitial, ChatInfoScreenLoadStatics,
                                         ChatInfoScreenUpdateVisitorData, ChatInfoScreenNewTag,
                                         ChatInfoScreenDeleteTag>;

}  // namespace lumeno
