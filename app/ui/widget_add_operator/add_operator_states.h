#pragma once

#include <variant>

namespace lumeno {

// Why the last request did not add anybody; the form stays as typed.
enum class AddOperatorFailure {
    None,
    CheckRefused,   // the mail could not be checked
    AddRefused,     // the existing account was not added
    CreateRefused,  // the new account was not made
    Connection,     // no answer
};

// The mail form.
struct AddOperatorInitial {
    bool busy = false;
    AddOperatorFailure failure = AddOperatorFailure::None;
};
// The form for a new account: mail, password and its repetition.
struct AddOperatorCreate {
    bool busy = false;
    AddOperatorFailure failure = AddOperatorFailure::None;
};
// Added; the screen closes.
struct AddOperatorOk {};

using AddOperatorState = std::variant<AddOperatorInitial, AddOperatorCreate, AddOperatorOk>;

}  // namespace lumeno
