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
// QueryPerformanceCounter and QueryPerformanceFrequency (ticks per second).
std::uint64_t query_performance_counter();
std::uint64_t query_performance_frequency();

}  // namespace platform
