#pragma once

// Windows-only pieces of the host program. They need no Qt: the window is
// handed over as its native handle.

#include <cstdint>
#include <string>
#include <vector>

namespace lumeno::host::win32 {

// Joins the console of the program that started us, so that output shows
// there; under a debugger without one, opens a console of our own.
void attachConsole();
void openDebugConsole();

// The UI thread is a single-threaded COM apartment.
void initCom();
void uninitCom();

// The arguments after the program itself, split as the system splits them.
std::vector<std::string> collectProgramArguments();

// Makes the title bar dark or light as the system's apps are.
void applySystemTheme(void *hwnd);

// Whether a window message means that the system's app theme may have changed.
bool isThemeChangeMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// The executable's icon resource 101 as the window's title-bar and taskbar
// icon (the toolkit would look only for a resource named IDI_ICON1). False
// when the executable has no such resource.
constexpr int kAppIconResource = 101;
bool applyWindowIcon(void *hwnd);

// Moves and sizes the outer window to the given 96-DPI rectangle, scaled by the
// DPI of the monitor nearest to its origin.
void placeWindow(void *hwnd, int x, int y, int width, int height);

}  // namespace lumeno::host::win32
