// System information service.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr unsigned long kPlatformWin32s = 0;

// The platform id from GetVersionExA (OSVERSIONINFOA of 148 bytes). The
// call's own result is not looked at, as old systems fill the id regardless.
unsigned long get_version_platform_id();
// GetWindowsDirectoryA / GetSystemDirectoryA: the length written, 0 on failure.
unsigned get_windows_directory(char* out, std::size_t out_size);
unsigned get_system_directory(char* out, std::size_t out_size);
// The program's full command line, as GetCommandLineA gives it.
const char* get_command_line();
// Whether this process runs as the user whose shell shows the desktop
// (GetShellWindow's process, token users compared with EqualSid). `other`
// is a run elevated with another account's password over the user's
// shoulder; `unknown` where there is no shell window or its process or
// token may not be read.
enum class DesktopUser { same, other, unknown };
DesktopUser get_desktop_user();
// The user this process runs as, as the text of its SID ("S-1-5-21-..."):
// the same for every run of the user, on every machine that shares a
// folder with another user. False, `out` empty, when it cannot be read or
// does not fit.
bool get_own_user_sid(char* out, std::size_t out_size);
// QueryPerformanceCounter and QueryPerformanceFrequency (ticks per second).
std::uint64_t query_performance_counter();
std::uint64_t query_performance_frequency();

}  // namespace platform
