#include "platform/system_info.h"

#include <windows.h>

namespace platform {

unsigned long get_version_platform_id() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    static_assert(sizeof(OSVERSIONINFOA) == 148);
    GetVersionExA(&info);
    return info.dwPlatformId;
}

unsigned get_windows_directory(char* out, std::size_t out_size) {
    return GetWindowsDirectoryA(out, static_cast<UINT>(out_size));
}

unsigned get_system_directory(char* out, std::size_t out_size) {
    return GetSystemDirectoryA(out, static_cast<UINT>(out_size));
}

const char* get_command_line() { return GetCommandLineA(); }

std::uint64_t query_performance_counter() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return std::uint64_t(count.QuadPart);
}

std::uint64_t query_performance_frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return std::uint64_t(frequency.QuadPart);
}

}  // namespace platform
