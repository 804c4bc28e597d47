#pragma once

#include <QString>

#include <variant>

namespace lumeno {

// What became of the last save a MailScreenLoaded answers.
enum class MailSaveOutcome {
    None,     // a load, or nothing answered yet
    Saved,
    Refused,  // the server answered no
    Failed,   // the server was not reached
};

struct MailScreenInitial {};

// The mail settings as the widget record holds them: after a save that did
// not go through, still the ones from before it.
struct MailScreenLoaded {
    bool flag = false;
    QString title;
    QString content;
    MailSaveOutcome outcome = MailSaveOutcome::None;
};

using MailScreenState = std::variant<MailScreenInitial, MailScreenLoaded>;

}  // namespace lumeno
