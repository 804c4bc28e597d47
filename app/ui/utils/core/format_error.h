#pragma once

#include <stdexcept>

namespace lumeno {

// A text that does not have the form a helper reads (a colour, a time).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lumeno
