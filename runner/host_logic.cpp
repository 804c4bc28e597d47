/*
 * Plain conversions: DPI scaling of rectangles, a theme number turned into a dark-or-light choice,
 * UTF-16 into UTF-8, and argument lists without their first entry. Nothing here keeps state, so
 * calls may come in any order. argumentsFromWide sends its entries through wideToUtf8, which joins
 * surrogate pairs and leaves the byte layout to appendUtf8.
 */
#include "host_logic.h"

namespace lumeno::host {

namespace {

constexpr unsigned kBaseDpi = 96;

int scaled(int value, double scale)
{
    // The conversion truncates toward zero, which is the rule here.
    return static_cast<int>(value * scale);
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Checks nothing itself: the caller must pass no surrogate and nothing above 0x10FFFF. wideToUtf8
// ensures both before it calls.
void appendUtf8(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

}  // namespace

Rect scaledRect(int x, int y, int width, int height, unsigned dpi)
{
    // Divided as doubles, since whole numbers would lose the fraction: 120 DPI gives 1.25, so 10
    // becomes 12 and -10 becomes -12.
    const double scale = static_cast<double>(dpi) / kBaseDpi;
    return {scaled(x, scale), scaled(y, scale), scaled(width, scale), scaled(height, scale)};
}

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

std::string wideToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            const char16_t low = text[++i];
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (isLowSurrogate(unit)) {
            return {};
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::vector<std::string> collectArgs(int argc, char **argv)
{
    std::vector<std::string> args;
    if (!argv)
        return args;
    // A null entry becomes an empty argument, because a std::string must not be built from a null
    // pointer.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return args;
}

std::vector<std::string> argumentsFromWide(const std::vector<std::u16string> &argv)
{
    std::vector<std::string> args;
    // An entry with invalid UTF-16 stays in the list as an empty string, so the arguments after it
    // keep their positions.
    for (std::size_t i = 1; i < argv.size(); ++i)
        args.push_back(wideToUtf8(argv[i]));
    return args;
}

}  // namespace lumeno::host
