#ifdef _WIN32

#include "win32_host.h"

#include "host_logic.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace lumeno::host::win32 {

namespace {

// A handle the parent gave us (a pipe or a file) must keep the output.
bool isRedirected(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool reopenOnConsole(FILE *stream)
{
    FILE *reopened = nullptr;
    return freopen_s(&reopened, "CONOUT$", "w", stream) == 0;
}

}  // namespace

void attachConsole()
{
    const bool outRedirected = isRedirected(STD_OUTPUT_HANDLE);
    const bool errRedirected = isRedirected(STD_ERROR_HANDLE);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // A GUI program's standard streams point nowhere until reopened.
        if (!outRedirected)
            reopenOnConsole(stdout);
        if (!errRedirected)
            reopenOnConsole(stderr);
        std::ios::sync_with_stdio();
    } else if (IsDebuggerPresent()) {
        openDebugConsole();
    }
}

void openDebugConsole()
{
    if (!AllocConsole())
        return;
    if (!reopenOnConsole(stdout))
        _dup2(_fileno(stdout), 1);
    if (!reopenOnConsole(stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

void initCom()
{
    // Already initialised in another mode is no reason to stop.
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void uninitCom()
{
    CoUninitialize();
}

std::vector<std::string> collectProgramArguments()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::u16string> wide;
    wide.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    for (int i = 0; i < count; ++i)
        wide.emplace_back(reinterpret_cast<const char16_t *>(split[i]));
    LocalFree(split);
    return argumentsFromWide(wide);
}

}  // namespace lumeno::host::win32

#endif  // _WIN32
