/*
 * Fits a native window to the Windows desktop: title bar theme, icon, and place on the monitor.
 * The theme comes from the user's registry setting and goes to the window manager through a DWM
 * attribute; isThemeChangeMessage tells the caller when to apply it again. Placement finds the
 * monitor first, then its DPI, then the scaled rectangle. With a null window handle nothing is
 * changed.
 */
#ifdef _WIN32

#include "win32_host.h"

#include "host_logic.h"

#include <windows.h>
#include <dwmapi.h>

#include <cwchar>
#include <optional>

namespace lumeno::host::win32 {

namespace {

constexpr DWORD kUseImmersiveDarkMode = 20;  // not named by every SDK
constexpr UINT kBaseDpi = 96;
constexpr int kEffectiveDpi = 0;             // MDT_EFFECTIVE_DPI

using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);

// Gives no answer when the value cannot be read, as on systems without the setting, or is not a
// DWORD.
std::optional<std::uint32_t> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Shcore has the per-monitor DPI only from Windows 8.1 on; before that every
// monitor has the system DPI.
UINT monitorDpi(HMONITOR monitor)
{
    // Searched for in the system folder only, so a file of that name beside the program is not
    // picked up.
    if (HMODULE shcore = LoadLibraryExW(L"Shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        // The detour through a plain function pointer keeps compilers from warning about the
        // mismatched signatures.
        const auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT dpiX = 0;
        UINT dpiY = 0;
        const bool ok = getDpi && SUCCEEDED(getDpi(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0;
        FreeLibrary(shcore);
        if (ok)
            return dpiX;
    }
    // Without a monitor value the screen's DPI is used, and 96 if that cannot be read either.
    UINT dpi = kBaseDpi;
    if (HDC screen = GetDC(nullptr)) {
        const int logPixels = GetDeviceCaps(screen, LOGPIXELSX);
        if (logPixels > 0)
            dpi = static_cast<UINT>(logPixels);
        ReleaseDC(nullptr, screen);
    }
    return dpi;
}

}  // namespace

void applySystemTheme(void *hwnd)
{
    const std::optional<bool> dark = darkTitleBarFor(appsUseLightTheme());
    // With no known theme the title bar stays as it is.
    if (!dark || !hwnd)
        return;
    const BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(static_cast<HWND>(hwnd), kUseImmersiveDarkMode, &value, sizeof(value));
}

bool isThemeChangeMessage(unsigned message, std::uintptr_t, std::intptr_t lParam)
{
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // A switch of the app theme usually comes as this setting change only.
    if (message == WM_SETTINGCHANGE && lParam)
        return std::wcscmp(reinterpret_cast<const wchar_t *>(lParam), L"ImmersiveColorSet") == 0;
    return false;
}

bool applyWindowIcon(void *hwnd)
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    const auto load = [&](int metricX, int metricY) {
        return static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kAppIconResource), IMAGE_ICON,
                                             GetSystemMetrics(metricX), GetSystemMetrics(metricY), LR_DEFAULTCOLOR));
    };
    // Loaded once and kept for the process: the window keeps using them.
    static const HICON bigIcon = load(SM_CXICON, SM_CYICON);
    static const HICON smallIcon = load(SM_CXSMICON, SM_CYSMICON);
    // A failed load is kept as well, so later calls return false without trying again.
    if (!bigIcon || !smallIcon)
        return false;
    // Without a window the call still tells whether both icons were found.
    if (hwnd) {
        SendMessageW(static_cast<HWND>(hwnd), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
        SendMessageW(static_cast<HWND>(hwnd), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    }
    return true;
}

void placeWindow(void *hwnd, int x, int y, int width, int height)
{
    if (!hwnd)
        return;
    const HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    const Rect r = scaledRect(x, y, width, height, monitorDpi(monitor));
    // SWP_NOZORDER makes the null second argument ignored, and the window is moved without being
    // activated.
    SetWindowPos(static_cast<HWND>(hwnd), nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace lumeno::host::win32

#endif  // _WIN32
