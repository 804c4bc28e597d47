#pragma once

// Host-program rules that do not depend on the window system, kept apart so
// that they are tested everywhere and shared by the Windows-only code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeno::host {

struct Rect {
    int x;
    int y;
    int width;
    int height;
    friend bool operator==(const Rect &, const Rect &) = default;
};

// Scales a rectangle given at 96 DPI to a monitor of `dpi`; each number is
// truncated toward zero, so 12.5 becomes 12.
Rect scaledRect(int x, int y, int width, int height, unsigned dpi);

// The title bar follows the system's app theme: the registry value
// "AppsUseLightTheme" 0 means dark. No value read means leave it alone.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

// Strict UTF-16 to UTF-8: any invalid sequence (a lone surrogate) gives an
// empty text rather than a replacement character.
std::string wideToUtf8(std::u16string_view text);

// The program's arguments without the program itself, in order.
std::vector<std::string> collectArgs(int argc, char **argv);

// The same for an argument vector already split from a wide command line.
std::vector<std::string> argumentsFromWide(const std::vector<std::u16string> &argv);

}  // namespace lumeno::host
