// Built by scripts/check-win32.sh with the cross compiler: linking it shows a
// symbol that the host's import libraries do not have. Run on Windows, it also
// holds the portable rules against the system's own.
#ifdef _WIN32

#include "host_logic.h"
#include "win32/win32_host.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// Counted, not acted on at once: the remaining checks still run, and main() turns the count into
// the exit code.
int failures = 0;

void check(bool ok, const char *what)
{
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "win32 smoke: wrong: %s\n", what);
    }
}

// The system's own conversion, shaped to compare with wideToUtf8(): text with a lone surrogate
// gives an empty string, because WC_ERR_INVALID_CHARS makes the call fail where it would otherwise
// put in a replacement character.
std::string systemUtf8(const std::u16string &text)
{
    const auto *wide = reinterpret_cast<const wchar_t *>(text.data());
    const int size = static_cast<int>(text.size());
    // The first call only measures. The size is passed, so no terminator is counted or written.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, size, out.data(), length, nullptr, nullptr) <= 0)
        return {};
    return out;
}

}  // namespace

int main()
{
    using namespace lumeno::host;

    int count = 0;
    wchar_t **split = CommandLineToArgvW(L"\"C:\\Program Files\\Lumeno\\lumeno.exe\" \"hello world\" second", &count);
    check(split != nullptr, "command line split");
    if (split) {
        std::vector<std::u16string> wide;
        for (int i = 0; i < count; ++i)
            wide.emplace_back(reinterpret_cast<const char16_t *>(split[i]));
        // The array and its strings are one block, freed in one call. The strings were copied into
        // wide before this.
        LocalFree(split);
        check(argumentsFromWide(wide) == std::vector<std::string>{"hello world", "second"}, "split arguments");
    }

    // Valid text, a surrogate pair and lone surrogates: both sides must agree on what they refuse
    // as well as on the bytes.
    for (const std::u16string &text : {std::u16string(u"ascii"), std::u16string(u"سلام لومنو"),
                                        std::u16string(u"a\xD83D\xDE00"), std::u16string(u"lone\xD800"),
                                        std::u16string(u"\xDC00")})
        check(wideToUtf8(text) == systemUtf8(text), "conversion agrees with the system");

    // This message carries the setting's name as a pointer in its last parameter, so the name is
    // passed as an integer.
    const auto settingName = reinterpret_cast<std::intptr_t>(L"ImmersiveColorSet");
    const auto otherName = reinterpret_cast<std::intptr_t>(L"intl");
    check(win32::isThemeChangeMessage(WM_SETTINGCHANGE, 0, settingName), "app theme setting");
    check(!win32::isThemeChangeMessage(WM_SETTINGCHANGE, 0, otherName), "other setting");
    check(!win32::isThemeChangeMessage(WM_SETTINGCHANGE, 0, 0), "setting without a name");
    check(win32::isThemeChangeMessage(WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), "colour change");

    win32::attachConsole();
    win32::initCom();
    win32::collectProgramArguments();
    // A null window: this call and the next have only to link and return, and nothing of their
    // effect is checked.
    win32::applySystemTheme(nullptr);
    win32::placeWindow(nullptr, 10, 10, 1280, 720);
    check(win32::applyWindowIcon(nullptr), "icon resource 101 linked and loadable");
    // Taking the address makes the linker resolve the function without opening a console.
    void (*debugConsole)() = &win32::openDebugConsole;
    check(debugConsole != nullptr, "debug console");
    win32::uninitCom();

    std::printf("win32 smoke: %s\n", failures ? "failed" : "ok");
    return failures ? 1 : 0;
}

#endif  // _WIN32
