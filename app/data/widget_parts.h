#pragma once

#include "data/json.h"

#include <QString>

#include <array>
#include <cstddef>

// The parts of a widget's configuration: form fields, working hours,
// departments and assignment rules. Mutable: the editors change them in place.
namespace lumeno {

// One field of the pre-chat or offline form.
struct MField {
    QString title;
    // Which visitor datum it fills: "0" none, "1" name, "2" mail, "3" phone;
    // "-1" once the operator cleared the choice.
    QString as;
    bool required = false;

    static MField fromJson(const json::Json &map);
    json::Json toJson() const;
};

// Working hours: open and close minutes after midnight for Saturday to
// Friday (0 to 13, in pairs), the day switches (14 to 20) and the master
// switch (21), 1 for on.
struct WorkingHRange {
    static constexpr std::size_t kSize = 22;
    std::array<int, kSize> list{};

    int &operator[](std::size_t index) { return list[index]; }
    int operator[](std::size_t index) const { return list[index]; }
    bool operator==(const WorkingHRange &) const = default;

    // The first 22 elements, each a JSON integer.
    static WorkingHRange fromJson(const json::Json &list);
    json::Json toJson() const;
    // The JSON text of the list, as the configuration keeps it.
    QString toMyString() const;
};

// A department; its code names a branch of the conversation.
struct Team {
    QString code;
    QString image;    // an emoji
    QString title;
    QString content;
    json::Json partners = json::Json::array();  // operator aus; empty for all

    static Team fromJson(const json::Json &map);
    json::Json toJson() const;
};

// The department a widget has whenever its list would be empty.
Team defaultDepartment();

// An assignment rule; its tag names a branch of the conversation.
struct Asign {
    QString code;   // "contains" or "equals"
    QString tag;
    QString value;
    json::Json operators = json::Json::array();  // operator aus; empty for all

    static Asign fromJson(const json::Json &map);
    json::Json toJson() const;
};

}  // namespace lumeno
